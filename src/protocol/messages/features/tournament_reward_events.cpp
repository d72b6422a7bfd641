/*
 * Writes paid-out rewards into three kinds of tournament reward event. Each `SetRewards` forwards
 * to one shared template, so the rule about the header and the order of the writes stay the same
 * for all three.
 */
#include "protocol/messages/features/tournament_reward_events.gen.h"

namespace Tarnix {

namespace {

// Works by field name: an event type needs `baseChangeEvent`, `currencyRewarded` and
// `powerUpsRewarded`, or the call won't compile.
template <typename Event>
void RecordRewards(Event& event, Ref<GameCurrencyAmountGroupMessage> currencies,
                   const OrderedMap<int32_t, int32_t>& powerUps, int64_t time) {
  // Only an event made for the queue has a header; a decoded one is left as it came.
  if (!event.baseChangeEvent) return;
  event.baseChangeEvent->time = time;
  event.currencyRewarded = std::move(currencies);
  // A new record is made from the map, so a second call replaces the earlier rewards rather than
  // adding to them.
  event.powerUpsRewarded = New<IntToIntDictionaryMessage>(powerUps);
}

}  // namespace

void CollectTournamentRewardChangeEventMessage::SetRewards(
    Ref<GameCurrencyAmountGroupMessage> currencies, const OrderedMap<int32_t, int32_t>& powerUps,
    int64_t time) {
  RecordRewards(*this, std::move(currencies), powerUps, time);
}

void CollectFlashTournamentRewardChangeEventMessage::SetRewards(
    Ref<GameCurrencyAmountGroupMessage> currencies, const OrderedMap<int32_t, int32_t>& powerUps,
    int64_t time) {
  RecordRewards(*this, std::move(currencies), powerUps, time);
}

void CollectSuperTournamentRewardChangeEventMessage::SetRewards(
    Ref<GameCurrencyAmountGroupMessage> currencies, const OrderedMap<int32_t, int32_t>& powerUps,
    int64_t time) {
  RecordRewards(*this, std::move(currencies), powerUps, time);
}

}  // namespace Tarnix
