#pragma once

#include "core/forward.h"
#include "features/economy/rewards/reward_manager.h"

// The handlers of the game's reward types. None of them queues an event: the server repeats the
// grant, random draws too, when it hears of what earned the reward.

namespace Tarnix::Rewards {

class PowerUpRewardHandler final : public IRewardHandler {
 public:
  DescriptorList GrantReward(const RewardQuantity& rewardQuantity) override;
  DescriptorList GetRewardDescriptor(const RewardQuantity& rewardQuantity) override;
};

/// Draws power-ups, all equally likely, and grants them through the power-up handler.
class RandomPowerUpRewardHandler : public IRewardHandler {
 public:
  /// Returns one descriptor for each power-up that came up.
  DescriptorList GrantReward(const RewardQuantity& rewardQuantity) override;
  DescriptorList GetRewardDescriptor(const RewardQuantity& rewardQuantity) override;

 protected:
  virtual Ref<Core::IHashProvider> GetHashProvider(const RewardQuantity& rewardQuantity) const;
};

/// The same, with the draw named by the play of the box that pays it.
class RandomMysteryBoxPowerUpRewardHandler final : public RandomPowerUpRewardHandler {
 private:
  Ref<Core::IHashProvider> GetHashProvider(const RewardQuantity& rewardQuantity) const override;
};

/// Only describes the increase: the daily bonus adds up the earned ones by itself.
class DailyBonusRewardHandler final : public IRewardHandler {
 public:
  DescriptorList GrantReward(const RewardQuantity& rewardQuantity) override {
    return GetRewardDescriptor(rewardQuantity);
  }
  DescriptorList GetRewardDescriptor(const RewardQuantity& rewardQuantity) override;
};

}  // namespace Tarnix::Rewards
