#pragma once

#include "client/context/game_context_model.h"
#include "features/economy/payouts/payout.h"
#include "game_data/currency/currency_cost.h"

namespace Tarnix {
class IntToIntDictionaryMessage;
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

/// A box's rules, and word of each update of them. The models' events start with no handler: one
/// raised to nobody does nothing, so none needs a handler that does nothing to be raised safely.
class IMysteryBoxDataProvider : public virtual Object {
 public:
  virtual Multicast<void(IMysteryBoxDataProvider&)>& MysteryBoxDataUpdated() = 0;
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

/// The player's plays, and word of each record that comes (the plays counted here tell no one).
class IMysteryBoxUserDataProvider : public virtual Object {
 public:
  virtual Multicast<void(IMysteryBoxUserDataProvider&)>& MysteryBoxUserDataUpdated() = 0;
  virtual IMysteryBoxUserData& MysteryBoxUserData() = 0;
  virtual bool HasData() const = 0;
};

/// A script's map, or an empty one when the record has none.
ScriptedOutcomeMap ScriptedOutcomeOf(const Ref<IntToIntDictionaryMessage>& script);

// The two plain models serve a game that keeps a box's rules and the player's plays under two
// keys. Ours keeps both under one: see `AppMysteryBoxDataModel`.

/// A box's rules and pools.
class MysteryBoxDataModel final : public Core::GameContextModel<MysteryBoxDataMessage>,
                                  public IMysteryBoxData,
                                  public IMysteryBoxDataProvider {
 public:
  MysteryBoxDataModel();
  ~MysteryBoxDataModel() override;

  Multicast<void(IMysteryBoxDataProvider&)>& MysteryBoxDataUpdated() override {
    return _mysteryBoxDataUpdated;
  }
  IMysteryBoxData& MysteryBoxData() override { return *this; }
  bool HasData() const override { return GameContextModel::HasData(); }

  int MysteryBoxId() const override { return _mysteryBoxId; }
  int MinLevel() const override { return _minLevel; }
  int64_t TimeInterval() const override { return _timeInterval; }
  int NumFreeTrials() const override { return _numFreeTrials; }
  bool SupportsPeriodicFreePlay() const override { return _supportsPeriodicFreePlay; }
  Ref<Currency::ICurrencyCost> PlayCost() const override { return _playCost; }
  const Payouts::PayoutList& FreePayouts() const override { return _freePayouts; }
  const Payouts::PayoutList& PaidPayouts() const override { return _paidPayouts; }
  const ScriptedOutcomeMap& FreeScriptedOutcome() const override { return _freeScriptedOutcome; }
  const ScriptedOutcomeMap& PaidScriptedOutcome() const override { return _paidScriptedOutcome; }
  const ScriptedOutcomeMap& OverallScriptedOutcome() const override {
    return _overallScriptedOutcome;
  }

 private:
  /// No record leaves no rules of the last one.
  void HandleDataUpdated(const Ref<MysteryBoxDataMessage>& message) override;

  Multicast<void(IMysteryBoxDataProvider&)> _mysteryBoxDataUpdated;  // no handler at first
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
class MysteryBoxUserDataModel final : public Core::GameContextModel<MysteryBoxUserDataMessage>,
                                      public IMysteryBoxUserData,
                                      public IMysteryBoxUserDataProvider {
 public:
  MysteryBoxUserDataModel();
  ~MysteryBoxUserDataModel() override;

  Multicast<void(IMysteryBoxUserDataProvider&)>& MysteryBoxUserDataUpdated() override {
    return _mysteryBoxUserDataUpdated;
  }
  IMysteryBoxUserData& MysteryBoxUserData() override { return *this; }
  bool HasData() const override { return GameContextModel::HasData(); }

  int64_t LastFreePlay() const override { return _lastFreePlay; }
  void SetLastFreePlay(int64_t time) override;
  int NumFreeTimesPlayed() const override { return _numFreeTimesPlayed; }
  void SetNumFreeTimesPlayed(int count) override;
  int NumPaidTimesPlayed() const override { return _numPaidTimesPlayed; }
  void SetNumPaidTimesPlayed(int count) override;

 private:
  /// A record that comes replaces what was counted without one, and one that goes leaves nothing
  /// of it either: the next record may be another account's.
  void HandleDataUpdated(const Ref<MysteryBoxUserDataMessage>& message) override;

  Multicast<void(IMysteryBoxUserDataProvider&)> _mysteryBoxUserDataUpdated;  // no handler at first
  int _numFreeTimesPlayed = 0;
  int _numPaidTimesPlayed = 0;
  int64_t _lastFreePlay = 0;
};

}  // namespace Tarnix::MysteryBox
