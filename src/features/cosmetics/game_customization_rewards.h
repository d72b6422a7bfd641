#pragma once

#include "features/economy/rewards/reward_manager.h"
#include "game_data/currency/reward.h"

// Winning cosmetic items.
namespace Tarnix::Rewards {

/// An item of the looks, for show: the reward handler below grants it.
class GameCustomizationReward final : public IReward {
 public:
  explicit GameCustomizationReward(int customizationId) : _customizationId(customizationId) {}

  void Apply() override {}
  std::string InteractiveSoundName() const override { return _interactiveSoundName; }
  void SetInteractiveSoundName(std::string name) override {
    _interactiveSoundName = std::move(name);
  }
  std::string DisplaySpriteName() const override;
  std::string DisplaySpriteNameLarge() const override { return _displaySpriteNameLarge; }
  void SetDisplaySpriteNameLarge(std::string name) override {
    _displaySpriteNameLarge = std::move(name);
  }
  std::string DisplayText() const override;
  int Count() const override { return 1; }
  RewardMergeKey MergeKey() const override { return RewardMergeKey::None(); }

 private:
  int _customizationId;
  std::string _interactiveSoundName;    // none until set
  std::string _displaySpriteNameLarge;  // none until set
};

}  // namespace Tarnix::Rewards

namespace Tarnix::Game::GameCustomization {

/// Grants reward type 6, whose value is an item id. While the feature is closed to the player it
/// grants and describes nothing.
class GameCustomizationRewardHandler final : public Rewards::IRewardHandler {
 public:
  Rewards::DescriptorList GrantReward(const Rewards::RewardQuantity& rewardQuantity) override;
  /// An owned item is described only when it was gained during a running event.
  Rewards::DescriptorList GetRewardDescriptor(
      const Rewards::RewardQuantity& rewardQuantity) override;
};

}  // namespace Tarnix::Game::GameCustomization
