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

/// The answers of a box's rules and their reading from a record, written once over the fields that
/// each model keeps as its own (`_mysteryBoxId` to `_overallScriptedOutcome`): the plain model and
/// the game's, which keeps the plays in the same record, read the rules alike. A model names this
/// in the place of `IMysteryBoxData` among its bases and makes it its friend.
template <class Self>
class MysteryBoxRulesOf : public IMysteryBoxData {
 public:
  int MysteryBoxId() const final { return Model()._mysteryBoxId; }
  int MinLevel() const final { return Model()._minLevel; }
  int64_t TimeInterval() const final { return Model()._timeInterval; }
  int NumFreeTrials() const final { return Model()._numFreeTrials; }
  bool SupportsPeriodicFreePlay() const final { return Model()._supportsPeriodicFreePlay; }
  Ref<Currency::ICurrencyCost> PlayCost() const final { return Model()._playCost; }
  const Payouts::PayoutList& FreePayouts() const final { return Model()._freePayouts; }
  const Payouts::PayoutList& PaidPayouts() const final { return Model()._paidPayouts; }
  const ScriptedOutcomeMap& FreeScriptedOutcome() const final {
    return Model()._freeScriptedOutcome;
  }
  const ScriptedOutcomeMap& PaidScriptedOutcome() const final {
    return Model()._paidScriptedOutcome;
  }
  const ScriptedOutcomeMap& OverallScriptedOutcome() const final {
    return Model()._overallScriptedOutcome;
  }

 protected:
  /// Each payout is made by `makePayout` from its record. No record leaves no rules of the last.
  template <class Message, class MakePayout>
  void ReadRules(const Message* message, const MakePayout& makePayout) {
    Self& model = static_cast<Self&>(*this);
    const auto makePayouts = [&](const auto& records) {
      Payouts::PayoutList payouts;
      for (const auto& record : records) payouts.push_back(makePayout(record));
      return payouts;
    };
    model._mysteryBoxId = message ? message->mysteryBoxId : 0;
    model._minLevel = message ? message->minLevel : 0;
    model._timeInterval = message ? message->timeInterval : 0;
    model._numFreeTrials = message ? message->numFreeTrials : 0;
    model._supportsPeriodicFreePlay = message && message->supportsPeriodicFreePlay;
    model._playCost =
        message ? Currency::GameCurrencyCost::CreateGameCurrencyCost(message->costGroupMessage)
                : Currency::NullCurrencyCost::Instance();
    model._freePayouts = message ? makePayouts(message->freePayouts) : Payouts::PayoutList();
    model._paidPayouts = message ? makePayouts(message->paidPayouts) : Payouts::PayoutList();
    model._freeScriptedOutcome =
        message ? ScriptedOutcomeOf(message->freeScriptedOutcome) : ScriptedOutcomeMap();
    model._paidScriptedOutcome =
        message ? ScriptedOutcomeOf(message->paidScriptedOutcome) : ScriptedOutcomeMap();
    model._overallScriptedOutcome =
        message ? ScriptedOutcomeOf(message->overallScriptedOutcome) : ScriptedOutcomeMap();
  }

 private:
  const Self& Model() const { return static_cast<const Self&>(*this); }
};

/// The answers of the player's plays, their reading and their writing back into the record (so that
/// they reach the offline cache), written once over the three fields that each model keeps as its
/// own. A model names this in the place of `IMysteryBoxUserData` and makes it its friend.
template <class Self>
class MysteryBoxPlaysOf : public IMysteryBoxUserData {
 public:
  int64_t LastFreePlay() const final { return Model()._lastFreePlay; }
  void SetLastFreePlay(int64_t time) final {
    Self& model = static_cast<Self&>(*this);
    model._lastFreePlay = time;
    if (const auto& record = model.Data()) record->lastFreePlay = time;
  }
  int NumFreeTimesPlayed() const final { return Model()._numFreeTimesPlayed; }
  void SetNumFreeTimesPlayed(int count) final {
    Self& model = static_cast<Self&>(*this);
    model._numFreeTimesPlayed = count;
    if (const auto& record = model.Data()) record->numFreeTimesPlayed = count;
  }
  int NumPaidTimesPlayed() const final { return Model()._numPaidTimesPlayed; }
  void SetNumPaidTimesPlayed(int count) final {
    Self& model = static_cast<Self&>(*this);
    model._numPaidTimesPlayed = count;
    if (const auto& record = model.Data()) record->numPaidTimesPlayed = count;
  }

 protected:
  /// A record that comes replaces what was counted without one; one that goes leaves nothing.
  template <class Message>
  void ReadPlays(const Message* message) {
    Self& model = static_cast<Self&>(*this);
    model._numFreeTimesPlayed = message ? message->numFreeTimesPlayed : 0;
    model._numPaidTimesPlayed = message ? message->numPaidTimesPlayed : 0;
    model._lastFreePlay = message ? message->lastFreePlay : 0;
  }

 private:
  const Self& Model() const { return static_cast<const Self&>(*this); }
};

// The two plain models serve a game that keeps a box's rules and the player's plays under two
// keys. Ours keeps both under one: see `AppMysteryBoxDataModel`.

/// A box's rules and pools.
class MysteryBoxDataModel final : public Core::GameContextModel<MysteryBoxDataMessage>,
                                  public MysteryBoxRulesOf<MysteryBoxDataModel>,
                                  public IMysteryBoxDataProvider {
 public:
  MysteryBoxDataModel();
  ~MysteryBoxDataModel() override;

  Multicast<void(IMysteryBoxDataProvider&)>& MysteryBoxDataUpdated() override {
    return _mysteryBoxDataUpdated;
  }
  IMysteryBoxData& MysteryBoxData() override { return *this; }
  bool HasData() const override { return GameContextModel::HasData(); }

 private:
  friend MysteryBoxRulesOf<MysteryBoxDataModel>;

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
                                      public MysteryBoxPlaysOf<MysteryBoxUserDataModel>,
                                      public IMysteryBoxUserDataProvider {
 public:
  MysteryBoxUserDataModel();
  ~MysteryBoxUserDataModel() override;

  Multicast<void(IMysteryBoxUserDataProvider&)>& MysteryBoxUserDataUpdated() override {
    return _mysteryBoxUserDataUpdated;
  }
  IMysteryBoxUserData& MysteryBoxUserData() override { return *this; }
  bool HasData() const override { return GameContextModel::HasData(); }

 private:
  friend MysteryBoxPlaysOf<MysteryBoxUserDataModel>;

  /// A record that comes replaces what was counted without one, and one that goes leaves nothing
  /// of it either: the next record may be another account's.
  void HandleDataUpdated(const Ref<MysteryBoxUserDataMessage>& message) override;

  Multicast<void(IMysteryBoxUserDataProvider&)> _mysteryBoxUserDataUpdated;  // no handler at first
  int _numFreeTimesPlayed = 0;
  int _numPaidTimesPlayed = 0;
  int64_t _lastFreePlay = 0;
};

}  // namespace Tarnix::MysteryBox
