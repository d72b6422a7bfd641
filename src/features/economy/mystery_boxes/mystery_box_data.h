#pragma once

#include "client/context/game_context_model.h"
#include "features/economy/payouts/payout.h"
#include "game_data/currency/currency_cost.h"

namespace Tarnix {
class MysteryBoxUserDataMessage;
}  // namespace Tarnix

namespace Tarnix::MysteryBox {

class MysteryBoxDataMessage;

/// Payout id by the number of a play, counted from 1.
using ScriptedOutcomeMap = OrderedMap<int, int>;

/// A box's rules and pools.
class IMysteryBoxData : public virtual Object {
 public:
  virtual int MysteryBoxId() const = 0;
  virtual int MinLevel() const = 0;
  /// Seconds between periodic free plays.
  virtual int64_t TimeInterval() const = 0;
  /// The first so many plays are free.
  virtual int NumFreeTrials() const = 0;
  virtual bool SupportsPeriodicFreePlay() const = 0;
  virtual Ref<Currency::ICurrencyCost> PlayCost() const = 0;
  virtual const Payouts::PayoutList& FreePayouts() const = 0;
  virtual const Payouts::PayoutList& PaidPayouts() const = 0;
  virtual const ScriptedOutcomeMap& FreeScriptedOutcome() const = 0;
  virtual const ScriptedOutcomeMap& PaidScriptedOutcome() const = 0;
  virtual const ScriptedOutcomeMap& OverallScriptedOutcome() const = 0;
};

class IMysteryBoxDataProvider : public virtual Object {
 public:
  Multicast<void(IMysteryBoxDataProvider&)> MysteryBoxDataUpdated;
  virtual IMysteryBoxData& MysteryBoxData() = 0;
  virtual bool HasData() const = 0;
};

/// The player's plays of one box.
class IMysteryBoxUserData : public virtual Object {
 public:
  /// Unix seconds.
  virtual int64_t LastFreePlay() const = 0;
  virtual void SetLastFreePlay(int64_t time) = 0;
  virtual int NumFreeTimesPlayed() const = 0;
  virtual void SetNumFreeTimesPlayed(int count) = 0;
  virtual int NumPaidTimesPlayed() const = 0;
  virtual void SetNumPaidTimesPlayed(int count) = 0;
};

class IMysteryBoxUserDataProvider : public virtual Object {
 public:
  Multicast<void(IMysteryBoxUserDataProvider&)> MysteryBoxUserDataUpdated;
  virtual IMysteryBoxUserData& MysteryBoxUserData() = 0;
  virtual bool HasData() const = 0;
};

/// A box's rules, read from either of the messages that carry them.
class MysteryBoxRules : public IMysteryBoxData, public IMysteryBoxDataProvider {
 public:
  IMysteryBoxData& MysteryBoxData() final { return *this; }

  int MysteryBoxId() const final { return _mysteryBoxId; }
  int MinLevel() const final { return _minLevel; }
  int64_t TimeInterval() const final { return _timeInterval; }
  int NumFreeTrials() const final { return _numFreeTrials; }
  bool SupportsPeriodicFreePlay() const final { return _supportsPeriodicFreePlay; }
  Ref<Currency::ICurrencyCost> PlayCost() const final { return _playCost; }
  const Payouts::PayoutList& FreePayouts() const final { return _freePayouts; }
  const Payouts::PayoutList& PaidPayouts() const final { return _paidPayouts; }
  const ScriptedOutcomeMap& FreeScriptedOutcome() const final { return _freeScriptedOutcome; }
  const ScriptedOutcomeMap& PaidScriptedOutcome() const final { return _paidScriptedOutcome; }
  const ScriptedOutcomeMap& OverallScriptedOutcome() const final { return _overallScriptedOutcome; }

 protected:
  /// Each payout is a `TPayout` of its record and `payoutArgs`.
  template <class TPayout, class Message, class... Args>
  void ReadRules(const Message& message, const Args&... payoutArgs) {
    const auto makePayouts = [&](const auto& records) {
      Payouts::PayoutList payouts;
      for (const auto& record : records) payouts.push_back(New<TPayout>(record, payoutArgs...));
      return payouts;
    };
    const auto mapOf = [](const auto& script) {
      return script ? script->data : ScriptedOutcomeMap();
    };

    _mysteryBoxId = message.mysteryBoxId;
    _minLevel = message.minLevel;
    _timeInterval = message.timeInterval;
    _numFreeTrials = message.numFreeTrials;
    _supportsPeriodicFreePlay = message.supportsPeriodicFreePlay;
    _playCost = Currency::GameCurrencyCost::CreateGameCurrencyCost(message.costGroupMessage);
    _freePayouts = makePayouts(message.freePayouts);
    _paidPayouts = makePayouts(message.paidPayouts);
    _freeScriptedOutcome = mapOf(message.freeScriptedOutcome);
    _paidScriptedOutcome = mapOf(message.paidScriptedOutcome);
    _overallScriptedOutcome = mapOf(message.overallScriptedOutcome);
  }

  /// No record leaves no rules of the last one.
  void ForgetRules() {
    _mysteryBoxId = 0;
    _minLevel = 0;
    _timeInterval = 0;
    _numFreeTrials = 0;
    _supportsPeriodicFreePlay = false;
    _playCost = Currency::NullCurrencyCost::Instance();
    _freePayouts.clear();
    _paidPayouts.clear();
    _freeScriptedOutcome.Clear();
    _paidScriptedOutcome.Clear();
    _overallScriptedOutcome.Clear();
  }

 private:
  int _mysteryBoxId = 0;
  int _minLevel = 0;
  int64_t _timeInterval = 0;
  int _numFreeTrials = 0;
  bool _supportsPeriodicFreePlay = false;
  Ref<Currency::ICurrencyCost> _playCost = Currency::NullCurrencyCost::Instance();
  Payouts::PayoutList _freePayouts;
  Payouts::PayoutList _paidPayouts;
  ScriptedOutcomeMap _freeScriptedOutcome;
  ScriptedOutcomeMap _paidScriptedOutcome;
  ScriptedOutcomeMap _overallScriptedOutcome;
};

/// The player's plays, copied from the game context's record and written back into it, so that they
/// reach the offline cache.
template <class Message>
class MysteryBoxPlaysModel : public Core::GameContextModel<Message>,
                             public IMysteryBoxUserData,
                             public IMysteryBoxUserDataProvider {
 public:
  IMysteryBoxUserData& MysteryBoxUserData() final { return *this; }
  bool HasData() const override { return static_cast<bool>(this->Data()); }

  int64_t LastFreePlay() const final { return _lastFreePlay; }
  void SetLastFreePlay(int64_t time) final {
    _lastFreePlay = time;
    if (const auto& record = this->Data()) record->lastFreePlay = time;
  }
  int NumFreeTimesPlayed() const final { return _numFreeTimesPlayed; }
  void SetNumFreeTimesPlayed(int count) final {
    _numFreeTimesPlayed = count;
    if (const auto& record = this->Data()) record->numFreeTimesPlayed = count;
  }
  int NumPaidTimesPlayed() const final { return _numPaidTimesPlayed; }
  void SetNumPaidTimesPlayed(int count) final {
    _numPaidTimesPlayed = count;
    if (const auto& record = this->Data()) record->numPaidTimesPlayed = count;
  }

 protected:
  /// A record that comes replaces what was counted without one, and one that goes leaves nothing
  /// of it either: the next record may be another account's. A play counted meanwhile is written
  /// into the record too, so that it reaches the offline cache.
  void HandleDataUpdated(const Ref<Message>& message) override {
    _numFreeTimesPlayed = message ? message->numFreeTimesPlayed : 0;
    _numPaidTimesPlayed = message ? message->numPaidTimesPlayed : 0;
    _lastFreePlay = message ? message->lastFreePlay : 0;
    MysteryBoxUserDataUpdated(*this);
  }

 private:
  int _numFreeTimesPlayed = 0;
  int _numPaidTimesPlayed = 0;
  int64_t _lastFreePlay = 0;
};

// For a game that keeps the rules and the plays under two keys. Ours has both under one: see
// `AppMysteryBoxDataModel`.

class MysteryBoxDataModel final : public Core::GameContextModel<MysteryBoxDataMessage>,
                                  public MysteryBoxRules {
 public:
  MysteryBoxDataModel();
  ~MysteryBoxDataModel() override;

  bool HasData() const override { return static_cast<bool>(Data()); }

 private:
  void HandleDataUpdated(const Ref<MysteryBoxDataMessage>& message) override;
};

using MysteryBoxUserDataModel = MysteryBoxPlaysModel<MysteryBoxUserDataMessage>;

}  // namespace Tarnix::MysteryBox
