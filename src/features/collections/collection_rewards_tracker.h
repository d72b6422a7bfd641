#pragma once

#include <vector>

#include "features/economy/rewards/reward.h"

// TODO(collections): listen to `WinPatternCompleted`. Until then no pattern is ever completed.

namespace Tarnix {
class CollectionLevelRewardMessage;
class WinPatternMessage;
}  // namespace Tarnix

namespace Tarnix::Game::Collectibles {

class WinPatternCompletionReward final : public Object {
 public:
  Tarnix::Rewards::RewardList Rewards() const { return {}; }
};

/// Records the win patterns that are completed while it lives.
class CollectionRewardsTracker final : public Object {
 public:
  std::vector<Ref<WinPatternCompletionReward>> WinPatternCompletionRewards() const { return {}; }
  std::vector<Ref<CollectionLevelRewardMessage>> GetCollectionLevelRewardMessages() const {
    return {};
  }
  std::vector<Ref<WinPatternMessage>> GetCompletedWinPatternMessages() const { return {}; }
};

}  // namespace Tarnix::Game::Collectibles
