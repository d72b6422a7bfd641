/*
 * Copies an event payout record field by field; a new field must be added here to be cloned.
 */
#include "protocol/messages/bingo/round/event_payout_rewards.gen.h"

namespace Tarnix {

Ref<BingoEventPayoutRewardsMessage> BingoEventPayoutRewardsMessage::Clone() const {
  auto clone = New<BingoEventPayoutRewardsMessage>();
  clone->eventId = eventId;
  clone->taskId = taskId;
  clone->payoutsEarned = payoutsEarned;
  return clone;
}

}  // namespace Tarnix
