#pragma once

#include <string>
#include <vector>

#include "base/multicast.h"
#include "base/ordered_map.h"
#include "base/static.h"
#include "base/subscription.h"
#include "client/context/game_context_data.h"
#include "client/context/game_context_model.h"
#include "game_data/currency/currency_cost.h"
#include "protocol/messages/dormant/puzzle/gate.gen.h"

// Gates hold the player at a source id (a level, say) until passed with gems, friends' help, time
// or a currency cost. The game that uses them installs a `GateDelegate` with the rules that depend
// on it; without one nothing is locked, reached or passed.
namespace Tarnix::Gate {

class IGate : public virtual Object {
 public:
  virtual int SourceId() const = 0;
  virtual int RequiredGems() const = 0;
  virtual int RequiredFriends() const = 0;
  /// Seconds from reaching the gate until it opens by itself.
  virtual int MaturityTime() const = 0;
  /// Never missing: the null cost when the gate has none.
  virtual Ref<Currency::ICurrencyCost> CurrencyCost() const = 0;
};

class Gate final : public IGate {
 public:
  explicit Gate(Ref<GateMessage> message = nullptr);

  int SourceId() const override { return _message->sourceId; }
  int RequiredGems() const override { return _message->requiredGems; }
  int RequiredFriends() const override { return _message->requiredFriends; }
  int MaturityTime() const override { return _message->maturityTime; }
  Ref<Currency::ICurrencyCost> CurrencyCost() const override;
  std::string ToString() const override;

 private:
  Ref<GateMessage> _message;
  mutable Ref<Currency::ICurrencyCost> _currencyCost;
};

class IGateProgress : public virtual Object {
 public:
  virtual int SourceId() const = 0;
  /// Unix seconds; 0 while unreached.
  virtual int TimeReached() const = 0;
  virtual void SetTimeReached(int time) = 0;
  /// The record's own lists, edited in place.
  virtual std::vector<std::string>& FriendInvites() = 0;
  /// The network ids of the friends who helped.
  virtual std::vector<std::string>& ThirdPartyIds() = 0;
  virtual Ref<GateProgressMessage> Message() const = 0;
};

class GateProgress final : public IGateProgress {
 public:
  /// A fresh, unreached record for the gate.
  explicit GateProgress(int sourceId);
  explicit GateProgress(Ref<GateProgressMessage> message);

  int SourceId() const override { return _sourceId; }
  int TimeReached() const override { return _timeReached; }
  /// The message keeps the time it was made with.
  void SetTimeReached(int time) override { _timeReached = time; }
  std::vector<std::string>& FriendInvites() override { return _message->friendInvites; }
  std::vector<std::string>& ThirdPartyIds() override { return _message->thirdPartyIds; }
  Ref<GateProgressMessage> Message() const override { return _message; }

 private:
  int _sourceId = 0;
  int _timeReached = 0;
  // The friend invites and the helpers' ids are the message's own two lists, with no member here:
  // a record's lists are the ones its message sends, so that a friend added here travels with it.
  // A list is a value in the message, so a member of this class would be a copy, and what was
  // added to it would never reach the message. A message always has both lists, empty or not.
  Ref<GateProgressMessage> _message;
};

/// The rules that depend on the game.
class GateDelegate : public virtual Object {
 public:
  virtual void SetupGateChecker() = 0;
  virtual void DestroyGateChecker() = 0;
  virtual bool CanReachGate(const Ref<IGate>& gate) = 0;
  virtual bool HasPassedGate(const Ref<IGate>& gate) = 0;
  virtual bool IsLockedByGate(int sourceId) = 0;
  /// The gems that passing costs now; the gate's own price unless the game prorates it.
  virtual int ProratedCostForGate(const Ref<IGate>& gate) {
    return gate ? gate->RequiredGems() : 0;
  }
  virtual void NewsUpdated() {}
};

struct GatePassOptions {
  bool canPassWithGems = false;
  bool canPassWithTime = false;
  bool canPassWithFriends = false;
  bool canPassWithCurrencyCost = false;

  /// All four false.
  static const GatePassOptions EmptyOptions;
};

inline constexpr GatePassOptions GatePassOptions::EmptyOptions{};

namespace GatePassOptionsMessageUtil {
Ref<GatePassOptionsMessage> MakeMessage(const GatePassOptions& options);
}

class IGateDictionary : public virtual Object {
 public:
  virtual Ref<IGate> LoadBySourceId(int sourceId) const = 0;
  /// In the catalogue's order.
  virtual std::vector<Ref<IGate>> Gates() const = 0;
};

class IGateProgressDictionary : public virtual Object {
 public:
  virtual Ref<IGateProgress> LoadBySourceId(int sourceId) const = 0;
  virtual Ref<IGateProgress> CreateNewGateProgressForSourceId(int sourceId) = 0;
};

/// The gate catalogue. Making one installs it as the current one.
class GateDictionary final : public Core::GameContextModel<GateListMessage>,
                             public IGateDictionary {
 public:
  GateDictionary();
  Ref<IGate> LoadBySourceId(int sourceId) const override;
  std::vector<Ref<IGate>> Gates() const override;
  /// Rebuilds the gates and has the next locked one found again.
  void HandleDataUpdated(const Ref<GateListMessage>& data) override;

 private:
  OrderedMap<int, Ref<IGate>> _gates;
};

/// The player's progress at each gate, under the game-context key "GateProgressDictionary".
class GateProgressDictionary final : public Core::GameContextModel<GateProgressListMessage>,
                                     public IGateProgressDictionary {
 public:
  static constexpr const char* kGameContextKey = "GateProgressDictionary";

  Ref<IGateProgress> LoadBySourceId(int sourceId) const override;
  /// The new record's message joins the model's data.
  Ref<IGateProgress> CreateNewGateProgressForSourceId(int sourceId) override;
  void HandleDataUpdated(const Ref<GateProgressListMessage>& data) override;

 private:
  OrderedMap<int, Ref<IGateProgress>> _progress;
  /// The data whose values were last made from the records, when nothing has changed them since.
  Ref<GateProgressListMessage> _valuesMadeFor;
};

class NullGateDictionary final : public IGateDictionary {
 public:
  void HandleGameContextUpdated(const Core::GameContextData&) {}
  void AssertListNotSet() {}
  Ref<IGate> LoadBySourceId(int) const override { return nullptr; }
  std::vector<Ref<IGate>> Gates() const override { return {}; }
  Ref<GateListMessage> GetGateList() const { return New<GateListMessage>(); }
};

class NullGateProgressDictionary final : public IGateProgressDictionary {
 public:
  void AssertListNotSet() {}
  Ref<IGateProgress> LoadBySourceId(int) const override { return nullptr; }
  Ref<IGateProgress> CreateNewGateProgressForSourceId(int) override { return nullptr; }
};

class GateDictionaryFactory final {
 public:
  /// The current one, else the null one.
  static Ref<IGateDictionary> GetGateDictionary();
  static void SetGateDictionary(Ref<IGateDictionary> dictionary);
  static Ref<IGateDictionary> GetDefaultGateDictionary();

 private:
  static inline Static<Ref<IGateDictionary>> _currentDictionary;
  /// Made on first use and kept.
  static inline Static<Ref<IGateDictionary>> _defaultDictionary;
};

class GateProgressDictionaryFactory final {
 public:
  /// The current one, else the null one.
  static Ref<IGateProgressDictionary> GetGateProgressDictionary();
  static void SetGateProgressDictionary(Ref<IGateProgressDictionary> dictionary);
  static Ref<IGateProgressDictionary> GetDefaultGateProgressDictionary();

 private:
  static inline Static<Ref<IGateProgressDictionary>> _currentDictionary;
  /// Made on first use and kept.
  static inline Static<Ref<IGateProgressDictionary>> _defaultDictionary;
};

using GateProgressUpdateCallback = void();
/// The gate and the gems actually spent on it.
using GatePassedCallback = void(const Ref<IGate>& gate, int favorCost);

class GateManager final : public Object {
 public:
  /// Made on first use and never replaced.
  static Ref<GateManager> Instance();
  static Multicast<GateProgressUpdateCallback>& OnGateProgressUpdate();
  static Multicast<GatePassedCallback>& OnGatePassed();

  ~GateManager() override;

  void SetupWithDelegate(Ref<GateDelegate> gateDelegate);
  void SetupGateTimerIfNecessary();

  Ref<IGate> NextLockedGate();
  /// 0 when no gate is left locked.
  int CachedGateSourceId();
  void UpdateCachedGateSourceId();
  void DirtyCachedGateSourceId() { _cachedGateSourceId = 0; }
  void RefreshGates();
  Ref<IGate> GateForSourceId(int sourceId) const;

  bool IsLockedByGate(int sourceId) const;
  bool HasPassedGate(const Ref<IGate>& gate) const;
  /// Stamps and reports the first reach.
  bool CanReachGate(const Ref<IGate>& gate);
  bool CanReachCurrentGate() { return CanReachGate(NextLockedGate()); }
  bool HasReachedGate(const Ref<IGate>& gate);
  bool HasReachedCurrentGate() { return HasReachedGate(NextLockedGate()); }
  void ReachGateIfNecessary(const Ref<IGate>& gate);

  bool CanPassGate(const Ref<IGate>& gate, const GatePassOptions& options);
  bool CanPassCurrentGate(const GatePassOptions& options) {
    return CanPassGate(NextLockedGate(), options);
  }
  /// Spends by the flags given and reports the gems actually spent.
  bool PassGate(const Ref<IGate>& gate, const GatePassOptions& options);
  bool PassCurrentGate(const GatePassOptions& options) {
    return PassGate(NextLockedGate(), options);
  }

  bool CanAffordFavorCost(const Ref<IGate>& gate) const;
  int FavorCostToPassGate(const Ref<IGate>& gate) const;
  void AddFriend(const std::string& thirdPartyId, int sourceId);

  void HandleOnGameContextUpdated(const Core::GameContextData& updatedKeys);
  void GateProgressUpdated() { OnGateProgressUpdate()(); }
  void SendPassGateChangeEvent(const Ref<IGate>& gate, int favorCost,
                               const GatePassOptions& options);

 private:
  Ref<IGateProgress> ProgressFor(const Ref<IGate>& gate) const;

  Ref<GateDelegate> _delegate;
  int _cachedGateSourceId = 0;
  Subscription _gameContextUpdated;
  static inline Static<Ref<GateManager>> _instance;
  /// The class-wide events, which their accessors give. An event with no handler raises to nobody,
  /// so neither starts with a handler that does nothing. They are heard and raised on the main
  /// thread, as everything of the game's is: workers touch only bytes and wire messages, so their
  /// handler lists need no lock.
  static inline Static<Multicast<GateProgressUpdateCallback>> _onGateProgressUpdate;
  static inline Static<Multicast<GatePassedCallback>> _onGatePassed;
};

namespace GateUtils {
bool HasNoRequirements(const Ref<IGate>& gate);
bool CanPassGateWithFriends(const Ref<IGate>& gate);
/// A copy of the record's helpers: a reference into the record would outlive it once an update
/// of the player's progress replaces the records.
std::vector<std::string> FriendsCollectedForGate(int sourceId);
bool IsGateMature(const Ref<IGate>& gate);
int MaturityTimeRemaining(const Ref<IGate>& gate);
bool CanAffordCurrencyCost(const Ref<IGate>& gate);
}  // namespace GateUtils

}  // namespace Tarnix::Gate
