#pragma once

#include <functional>
#include <optional>

#include "base/multicast.h"
#include "base/ordered_map.h"
#include "base/static.h"
#include "base/subscription.h"
#include "client/forward.h"
#include "core/debug/method_trace.h"
#include "core/forward.h"
#include "core/lifecycle/disposable.h"
#include "core/random/seeded_hash.h"
#include "features/economy/payouts/payout.h"
#include "features/economy/rewards/reward_descriptor.h"
#include "game_data/currency/currency_cost.h"

namespace Tarnix {
class IChangeEvent;
}  // namespace Tarnix
namespace Tarnix::Currency {
class ICurrencyManager;
}

namespace Tarnix::MysteryBox {

class IMysteryBoxDataProvider;
class IMysteryBoxUserDataProvider;
namespace ChangeEvents {
class PlayMysteryBoxChangeEventMessage;
}
namespace Internal {
class MysteryBoxPayoutPoolManager;
enum class PayoutPoolType;
}  // namespace Internal

/// Names a box. It converts to and from its id; the game's are in `AppMysteryBoxType`.
class MysteryBoxType {
 public:
  static const MysteryBoxType Invalid;

  constexpr MysteryBoxType(int typeId) : _typeId(typeId) {}
  constexpr operator int() const { return _typeId; }

 private:
  int _typeId;
};

inline constexpr MysteryBoxType MysteryBoxType::Invalid = 0;

}  // namespace Tarnix::MysteryBox

/// A box type hashes as its id.
template <>
struct std::hash<Tarnix::MysteryBox::MysteryBoxType> {
  size_t operator()(Tarnix::MysteryBox::MysteryBoxType type) const {
    return std::hash<int>()(static_cast<int>(type));
  }
};

namespace Tarnix::MysteryBox {

struct PlayMysteryBoxResult {
  static PlayMysteryBoxResult MakeInvalidResult() { return {}; }

  PlayMysteryBoxResult() = default;
  PlayMysteryBoxResult(Ref<Payouts::IPayout> selectedPayout, Rewards::DescriptorList grantedRewards,
                       Payouts::PayoutList payoutPool, bool success)
      : success(success),
        selectedPayout(std::move(selectedPayout)),
        grantedRewards(std::move(grantedRewards)),
        payoutPool(std::move(payoutPool)) {}

  bool success = false;
  Ref<Payouts::IPayout> selectedPayout = Payouts::NullPayout::Instance();
  Rewards::DescriptorList grantedRewards;
  /// The pool that the play drew from.
  Payouts::PayoutList payoutPool;
};

/// Lets a game report a play in its own way.
class IMysteryBoxChangeEventModifier : public virtual Object {
 public:
  /// May edit `changeEventsSent`, which is what will be queued.
  virtual Ref<IChangeEvent> HandleChangeEventWillBeSent(
      const Rewards::DescriptorList& grantedRewards,
      const ChangeEvents::PlayMysteryBoxChangeEventMessage& playChangeEventMessage,
      std::vector<Ref<IChangeEvent>>& changeEventsSent) = 0;
};

/// A game of chance that is played for a price, or for free: a few trials, then once per interval.
/// As a hash provider it names the play that comes next.
class IMysteryBoxManager : public Core::IHashProvider {
 public:
  using LogData = std::optional<OrderedMap<std::string, std::string>>;

  /// `Get`, as a member is named where its name is also a type's (`MysteryBoxType` is one).
  virtual MysteryBoxType GetMysteryBoxType() const = 0;
  /// Raised after each play of this box. Each box has its own: shared, a play of the slots would
  /// tell the scratcher's screen that it was played. It starts with no handler, as an event raised
  /// to nobody does nothing.
  virtual Multicast<void()>& OnMysteryBoxPlayed() = 0;
  virtual int MinLevel() const = 0;
  virtual bool SupportsPeriodicFreePlay() const = 0;
  /// Seconds.
  virtual int64_t TimeToNextFreePlay() const = 0;
  /// Of the next play.
  virtual Ref<Currency::ICurrencyCost> PlayCost() const = 0;
  virtual bool IsFreePlayAvailable() const = 0;
  /// Its data has arrived, and the player's level is high enough.
  virtual bool IsMysteryBoxAvailable() const = 0;
  virtual Payouts::PayoutList PayoutsInCurrentPool() const = 0;

  /// Spends, draws, grants, counts and reports. A play that fails does none of that.
  virtual PlayMysteryBoxResult PlayMysteryBox(const LogData& additionalLogData = {}) = 0;
  virtual void AddChangeEventModifier(Ref<IMysteryBoxChangeEventModifier> modifier) = 0;
};

class MysteryBoxManager : public IMysteryBoxManager, public virtual Core::IDisposable {
 public:
  MysteryBoxManager(MysteryBoxType mysteryBoxType, Ref<IMysteryBoxDataProvider> dataProvider,
                    Ref<IMysteryBoxUserDataProvider> userDataProvider,
                    Ref<Core::IUserInfoDataSource> userInfoDataSource,
                    Ref<Core::ISharedConstantsDataSource> sharedConstantsDataSource,
                    Ref<Currency::ICurrencyManager> currencyManager,
                    Ref<Core::IChangeEventController> changeEventController);
  void Dispose() override;

  MysteryBoxType GetMysteryBoxType() const override { return _mysteryBoxType; }
  Multicast<void()>& OnMysteryBoxPlayed() override { return _onMysteryBoxPlayed; }
  int MinLevel() const override;
  bool SupportsPeriodicFreePlay() const override;
  int64_t TimeToNextFreePlay() const override;
  /// A subclass that prices its plays in its own way overrides this one (there is no second,
  /// as a virtual of the contract can itself be overridden).
  Ref<Currency::ICurrencyCost> PlayCost() const override;
  bool IsFreePlayAvailable() const override;
  bool IsMysteryBoxAvailable() const override;
  Payouts::PayoutList PayoutsInCurrentPool() const override;
  int64_t NumTimesPlayed() const;
  bool CanPlayMysteryBox() const;

  PlayMysteryBoxResult PlayMysteryBox(const LogData& additionalLogData = {}) override;
  void AddChangeEventModifier(Ref<IMysteryBoxChangeEventModifier> modifier) override;

  std::string BaseHash() const override;
  int RandomSeed() const override;

 protected:
  Ref<Currency::ICurrencyCost> FreeCost() const;
  bool CanAfford(const Currency::ICurrencyCost& cost) const;

 private:
  void HandleMysteryBoxDataUpdated(IMysteryBoxDataProvider& dataProvider);
  Internal::PayoutPoolType CurrentPoolType() const;
  void CountPlay(bool isFree);
  void ReportPlay(const PlayMysteryBoxResult& result, bool isFree,
                  const Ref<Currency::ICurrencyCost>& cost, const LogData& additionalLogData);

  Multicast<void()> _onMysteryBoxPlayed;
  Ref<Internal::MysteryBoxPayoutPoolManager> _payoutPoolManager;  // empty until the data arrives
  Ref<Core::IUserInfoDataSource> _userInfoDataSource;
  Ref<Currency::ICurrencyManager> _currencyManager;
  Ref<Core::IChangeEventController> _changeEventController;
  Ref<Core::ISharedConstantsDataSource> _sharedConstantsDataSource;
  std::vector<Ref<IMysteryBoxChangeEventModifier>> _changeEventModifiers;
  Ref<IMysteryBoxDataProvider> _dataProvider;
  Ref<IMysteryBoxUserDataProvider> _userDataProvider;
  MysteryBoxType _mysteryBoxType;
  mutable Ref<Currency::ICurrencyCost> _freeCost;  // the price of a free play, once asked for
  Subscription _dataUpdated;
};

class NullMysteryBoxManager final : public IMysteryBoxManager {
 public:
  static Ref<IMysteryBoxManager> Instance();

  NullMysteryBoxManager() { _onMysteryBoxPlayed.KeepNoHandlers(); }

  MysteryBoxType GetMysteryBoxType() const override {
    Core::QzDebug::LogMethod();
    return MysteryBoxType::Invalid;
  }
  /// Never raised, and it keeps no handler: what is added to it is dropped at once.
  Multicast<void()>& OnMysteryBoxPlayed() override {
    Core::QzDebug::LogMethod();
    return _onMysteryBoxPlayed;
  }
  int MinLevel() const override {
    Core::QzDebug::LogMethod();
    return 0;
  }
  bool SupportsPeriodicFreePlay() const override {
    Core::QzDebug::LogMethod();
    return false;
  }
  int64_t TimeToNextFreePlay() const override {
    Core::QzDebug::LogMethod();
    return 0;
  }
  Ref<Currency::ICurrencyCost> PlayCost() const override {
    Core::QzDebug::LogMethod();
    return Currency::NullCurrencyCost::Instance();
  }
  bool IsFreePlayAvailable() const override {
    Core::QzDebug::LogMethod();
    return false;
  }
  bool IsMysteryBoxAvailable() const override {
    Core::QzDebug::LogMethod();
    return false;
  }
  Payouts::PayoutList PayoutsInCurrentPool() const override {
    Core::QzDebug::LogMethod();
    return {};
  }
  PlayMysteryBoxResult PlayMysteryBox(const LogData& = {}) override {
    Core::QzDebug::LogMethod();
    return PlayMysteryBoxResult::MakeInvalidResult();
  }
  void AddChangeEventModifier(Ref<IMysteryBoxChangeEventModifier>) override {
    Core::QzDebug::LogMethod();
  }
  std::string BaseHash() const override {
    Core::QzDebug::LogMethod();
    return {};
  }
  int RandomSeed() const override {
    Core::QzDebug::LogMethod();
    return 0;
  }

 private:
  Multicast<void()> _onMysteryBoxPlayed;
};

class MysteryBoxManagerFactory final {
 public:
  MysteryBoxManagerFactory() = delete;

  /// The first one of a type stays.
  static void RegisterManager(Ref<IMysteryBoxManager> manager);
  /// The null manager for a type that has none.
  static Ref<IMysteryBoxManager> GetManager(MysteryBoxType mysteryBoxType);
  /// Forgets them all.
  static void Dispose();

 private:
  /// By type; empty at first.
  static inline Static<OrderedMap<int, Ref<IMysteryBoxManager>>> _managerMap;
};
}  // namespace Tarnix::MysteryBox
