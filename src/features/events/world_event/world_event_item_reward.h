#pragma once

#include <string>

#include "features/economy/rewards/reward_descriptor.h"

namespace Tarnix {
class WorldEventItemRewardMessage;
}  // namespace Tarnix

namespace Tarnix::WorldEvent {

/// One item reward of a world event, over its wire record. Rewards of one key are summed in the
/// player's record of what has been received.
class WorldEventItemReward final : public Object {
 public:
  static constexpr const char* kItemUnlockRewardKeyPrefix = "unlock:";

  /// An absent record gives a reward of zeros.
  explicit WorldEventItemReward(Ref<WorldEventItemRewardMessage> message);

  int ItemId() const;
  void SetItemId(int itemId);
  int ItemQuantity() const;
  void SetItemQuantity(int quantity);
  bool IsUnlock() const;
  /// "unlock:7" for an unlock of item 7, "7" for a quantity of it: the two never merge.
  std::string ItemRewardKey() const;
  const Ref<WorldEventItemRewardMessage>& Message() const { return _message; }

  Ref<Rewards::RewardDescriptor> GetReward() const;
  /// Adds the other's quantity when it has the same item and kind; false otherwise.
  bool Add(const Ref<WorldEventItemReward>& otherReward);
  /// Over a copy of the record.
  Ref<WorldEventItemReward> Clone() const;

 private:
  Ref<WorldEventItemRewardMessage> _message;
};

}  // namespace Tarnix::WorldEvent
