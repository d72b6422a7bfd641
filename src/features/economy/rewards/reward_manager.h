#pragma once

#include "base/ordered_map.h"
#include "base/static.h"
#include "features/economy/rewards/reward_descriptor.h"
#include "features/economy/rewards/reward_group.h"

namespace Tarnix::Rewards {

/// Grants the rewards of one type.
class IRewardHandler : public virtual Object {
 public:
  /// Returns what was really granted.
  virtual DescriptorList GrantReward(const RewardQuantity& rewardQuantity) = 0;
  /// What would be granted, as far as can be told beforehand.
  virtual DescriptorList GetRewardDescriptor(const RewardQuantity& rewardQuantity) = 0;
};

/// Hands each reward to the handler of its type, and skips a type that has none. It tells the
/// server nothing. A group's currency is granted last, and described by the last descriptor.
class RewardManager final {
 public:
  RewardManager() = delete;

  static void RegisterRewardHandler(RewardType rewardType, Ref<IRewardHandler> handler);

  static DescriptorList GrantReward(const RewardGroup& rewardGroup);
  static DescriptorList GrantReward(const RewardQuantity& rewardQuantity);

  // The same, granting nothing.
  static DescriptorList GetRewardDescriptors(const RewardGroup& rewardGroup);
  static DescriptorList GetRewardDescriptors(const RewardQuantity& rewardQuantity);

 private:
  static Ref<IRewardHandler> HandlerOf(const RewardQuantity& rewardQuantity);

  /// By reward type; empty at first.
  static inline Static<OrderedMap<int, Ref<IRewardHandler>>> _rewardHandlers;
};
}  // namespace Tarnix::Rewards
