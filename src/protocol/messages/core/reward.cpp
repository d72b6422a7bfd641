/*
 * Copies rewards level by level, from group to quantity to reward, so that a changed copy leaves
 * the original alone.
 */
#include "protocol/messages/cloning.h"
#include "protocol/messages/core/reward.gen.h"

namespace Tarnix {

Ref<RewardMessage> RewardMessage::Clone() const {
  // The clone starts from defaults, so a field added to the record has to be copied here too.
  auto clone = New<RewardMessage>();
  clone->rewardType = rewardType;
  clone->value = value;
  return clone;
}

Ref<RewardQuantityMessage> RewardQuantityMessage::Clone() const {
  auto clone = New<RewardQuantityMessage>();
  clone->rewardMessage = CloneIfSet(rewardMessage);
  clone->quantity = quantity;
  return clone;
}

Ref<RewardGroupMessage> RewardGroupMessage::Clone() const {
  auto clone = New<RewardGroupMessage>();
  clone->quantities = CloneEach(quantities);
  clone->rewardedCurrency = CloneIfSet(rewardedCurrency);
  return clone;
}

}  // namespace Tarnix
