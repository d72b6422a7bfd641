/*
 * Fills event payloads: a currency reward becomes a list of ids, and puzzle results become key and
 * value pairs that matchers read through `Matchables`.
 */
#include "game_data/events/game_events.h"

#include "game_data/currency/currency_reward.h"

namespace Tarnix::Events {

UserCurrencyCapChangedEvent::UserCurrencyCapChangedEvent(const Currency::ICurrencyReward& reward) {
  // One id for each amount, in the reward's order; repeated currencies stay repeated.
  for (const auto& amount : reward.CurrencyAmounts()) CurrencyIds.push_back(amount->CurrencyId());
}

FinishPuzzleLevelEvent::FinishPuzzleLevelEvent(const std::string& levelId) {
  _matchables = {{kNameCriterionKey, levelId}};
}

CompletePuzzleLevelEvent::CompletePuzzleLevelEvent(const std::string& levelId, int stars) {
  _matchables = {{kNameCriterionKey, levelId}, {kRatingCriterionKey, stars}};
}

WorldCountEvent::WorldCountEvent(const std::string& worldId, int count) {
  _matchables = {{kNameCriterionKey, worldId}, {kExactCriterionKey, count}};
}

TilesEvent::TilesEvent(const std::string& levelId, int tileType, int amount) {
  // Level "L1", type 3 and amount 20 give name "L1", category 3 and exact 20.
  _matchables = {{kNameCriterionKey, levelId},
                 {kCategoryCriterionKey, tileType},
                 {kExactCriterionKey, amount}};
}

}  // namespace Tarnix::Events
