#pragma once

#include "base/static.h"
#include "features/economy/rewards/reward_descriptor.h"
#include "game_data/currency/reward.h"

namespace Tarnix::Rewards {

/// Turns a descriptor into the rewards that it stands for. Nothing is merged or granted.
class IRewardFactory : public virtual Object {
 public:
  virtual RewardList MakeRewardsWithDescriptor(const IRewardDescriptor& descriptor) const = 0;
};

/// Makes the kinds of core_rewards.h.
class RewardFactory final : public IRewardFactory {
 public:
  RewardList MakeRewardsWithDescriptor(const IRewardDescriptor& descriptor) const override;

  /// An item that is loot becomes the plain amount that it is worth.
  Ref<IReward> RewardForItem(int itemId, int itemQuantity, bool applyItemReward,
                             bool checkStorageCapacity) const;
};

/// Makes only what the puzzle game knows: cash, experience, favor and energy.
class PuzzleRewardFactory final : public IRewardFactory {
 public:
  RewardList MakeRewardsWithDescriptor(const IRewardDescriptor& descriptor) const override;
};

class RewardFactoryManager final {
 public:
  RewardFactoryManager() = delete;

  /// The installed one; with none, the default one, which stays installed until another is set.
  static Ref<IRewardFactory> GetFactory();
  static Ref<IRewardFactory> GetDefaultFactory();
  static void SetFactory(Ref<IRewardFactory> factory);

 private:
  /// The installed one; none until installed.
  static inline Static<Ref<IRewardFactory>> _factoryInstance;
  /// A `RewardFactory`, made on first need.
  static inline Static<Ref<IRewardFactory>> _defaultFactory;
};

inline namespace IRewardFactoryExtensions {

RewardList MakeRewardsWithDescriptorList(const IRewardFactory& factory,
                                         const DescriptorList& descriptorList);

}  // namespace IRewardFactoryExtensions
}  // namespace Tarnix::Rewards
