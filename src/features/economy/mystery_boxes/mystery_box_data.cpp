#include "features/economy/mystery_boxes/mystery_box_data.h"

#include "protocol/messages/core/collections.gen.h"
#include "protocol/messages/live_ops/mystery_box_definition.gen.h"

namespace Tarnix::MysteryBox {

ScriptedOutcomeMap ScriptedOutcomeOf(const Ref<IntToIntDictionaryMessage>& script) {
  return script ? script->data : ScriptedOutcomeMap();
}

MysteryBoxDataModel::MysteryBoxDataModel() = default;
MysteryBoxDataModel::~MysteryBoxDataModel() = default;

void MysteryBoxDataModel::HandleDataUpdated(const Ref<MysteryBoxDataMessage>& message) {
  const auto makePayouts = [](const auto& records) {
    Payouts::PayoutList payouts;
    for (const auto& record : records) payouts.push_back(New<Payouts::Payout>(record));
    return payouts;
  };
  if (message) {
    _mysteryBoxId = message->mysteryBoxId;
    _minLevel = message->minLevel;
    _timeInterval = message->timeInterval;
    _numFreeTrials = message->numFreeTrials;
    _supportsPeriodicFreePlay = message->supportsPeriodicFreePlay;
    _playCost = Currency::GameCurrencyCost::CreateGameCurrencyCost(message->costGroupMessage);
    _freePayouts = makePayouts(message->freePayouts);
    _paidPayouts = makePayouts(message->paidPayouts);
    _freeScriptedOutcome = ScriptedOutcomeOf(message->freeScriptedOutcome);
    _paidScriptedOutcome = ScriptedOutcomeOf(message->paidScriptedOutcome);
    _overallScriptedOutcome = ScriptedOutcomeOf(message->overallScriptedOutcome);
  } else {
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
  _mysteryBoxDataUpdated(*this);
}

MysteryBoxUserDataModel::MysteryBoxUserDataModel() = default;
MysteryBoxUserDataModel::~MysteryBoxUserDataModel() = default;

void MysteryBoxUserDataModel::HandleDataUpdated(const Ref<MysteryBoxUserDataMessage>& message) {
  _numFreeTimesPlayed = message ? message->numFreeTimesPlayed : 0;
  _numPaidTimesPlayed = message ? message->numPaidTimesPlayed : 0;
  _lastFreePlay = message ? message->lastFreePlay : 0;
  _mysteryBoxUserDataUpdated(*this);
}

void MysteryBoxUserDataModel::SetLastFreePlay(int64_t time) {
  _lastFreePlay = time;
  if (const auto& record = Data()) record->lastFreePlay = time;
}

void MysteryBoxUserDataModel::SetNumFreeTimesPlayed(int count) {
  _numFreeTimesPlayed = count;
  if (const auto& record = Data()) record->numFreeTimesPlayed = count;
}

void MysteryBoxUserDataModel::SetNumPaidTimesPlayed(int count) {
  _numPaidTimesPlayed = count;
  if (const auto& record = Data()) record->numPaidTimesPlayed = count;
}

}  // namespace Tarnix::MysteryBox
