/*
 * Deep-copies a chest payout, cloning its power-ups, currency group and event rewards instead of
 * sharing them with the source.
 */
#include "protocol/messages/bingo/round/mystery_chest.gen.h"
#include "protocol/messages/cloning.h"

namespace Tarnix {

Ref<MysteryChestPayoutRewardMessage> MysteryChestPayoutRewardMessage::Clone() const {
  auto clone = New<MysteryChestPayoutRewardMessage>();
  clone->rewardedPowerUps = CloneEach(rewardedPowerUps);
  clone->rewardedCurrencyGroupMessage = CloneIfSet(rewardedCurrencyGroupMessage);
  clone->rewardedExperience = rewardedExperience;
  clone->rewardedCollectibleQuantity = rewardedCollectibleQuantity;
  clone->rewardedCollectibleIds = rewardedCollectibleIds;
  // A chest without event rewards gives a clone without them.
  clone->eventRewards = CloneIfSet(eventRewards);
  return clone;
}

}  // namespace Tarnix
