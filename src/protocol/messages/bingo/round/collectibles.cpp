/*
 * Deep-copies the two collection reward records field by field, leaving nested messages to the
 * cloning helpers, so a clone can be changed without touching its source. A field added to either
 * record must be added to its Clone too, or the copy keeps the default.
 */
#include "protocol/messages/bingo/round/collectibles.gen.h"
#include "protocol/messages/cloning.h"

namespace Tarnix {

Ref<CollectionLevelRewardMessage> CollectionLevelRewardMessage::Clone() const {
  auto clone = New<CollectionLevelRewardMessage>();
  clone->roomId = roomId;
  clone->level = level;
  clone->rewardSequenceNumber = rewardSequenceNumber;
  clone->rewardGroupMessage = CloneIfSet(rewardGroupMessage);
  clone->rewardedPowerUpQuantities = CloneEach(rewardedPowerUpQuantities);
  return clone;
}

Ref<CollectionRewardMessage> CollectionRewardMessage::Clone() const {
  auto clone = New<CollectionRewardMessage>();
  clone->roomId = roomId;
  clone->rewardSequenceNumber = rewardSequenceNumber;
  clone->currencyRewardAmountGroup = CloneIfSet(currencyRewardAmountGroup);
  clone->rewardedPowerUpAmount = rewardedPowerUpAmount;
  // Null entries keep their place, so both lists have the same length.
  clone->rewardedPowerUpQuantities = CloneEach(rewardedPowerUpQuantities);
  clone->isDailyReward = isDailyReward;
  return clone;
}

}  // namespace Tarnix
