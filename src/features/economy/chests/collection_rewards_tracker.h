#pragma once

#include <vector>

#include "base/subscription.h"
#include "core/lifecycle/disposable.h"
#include "game_data/currency/reward.h"
#include "game_data/game_types/win_pattern.h"

namespace Tarnix {
class CollectionLevelRewardMessage;
class WinPatternMessage;
}  // namespace Tarnix

namespace Tarnix::Game::Collectibles {

class ICollectible;
class ICollectibleManager;
class ICollectionLevelReward;

/// One collection win pattern that paid a level reward. A record that never changes once made, but
/// an object held by reference rather than a plain value: the post-game screens that keep these
/// records name the class in their headers without including this one.
class WinPatternCompletionReward final : public Object {
 public:
  WinPatternCompletionReward(Bingo::WinPattern winPattern,
                             std::vector<Ref<ICollectible>> collectibles,
                             Ref<ICollectionLevelReward> collectionLevelReward,
                             Rewards::RewardList rewards, bool isCollectionCompletionReward)
      : _winPattern(std::move(winPattern)),
        _collectibles(std::move(collectibles)),
        _collectionLevelReward(std::move(collectionLevelReward)),
        _rewards(std::move(rewards)),
        _isCollectionCompletionReward(isCollectionCompletionReward) {}

  const Bingo::WinPattern& WinPattern() const { return _winPattern; }
  /// One per tile of the pattern, in the pattern's order.
  const std::vector<Ref<ICollectible>>& Collectibles() const { return _collectibles; }
  const Ref<ICollectionLevelReward>& CollectionLevelReward() const {
    return _collectionLevelReward;
  }
  const Rewards::RewardList& Rewards() const { return _rewards; }
  bool IsCollectionCompletionReward() const { return _isCollectionCompletionReward; }

 private:
  Bingo::WinPattern _winPattern;
  std::vector<Ref<ICollectible>> _collectibles;
  Ref<ICollectionLevelReward> _collectionLevelReward;
  Rewards::RewardList _rewards;
  bool _isCollectionCompletionReward;
};

/// Records, for one chest opening, the collection win patterns that paid a reward, and turns them
/// into what the opening's change event reports. Dispose of it when the opening is over.
class CollectionRewardsTracker final : public Core::IDisposable {
 public:
  /// Fails as the manager's factory does when none is installed.
  CollectionRewardsTracker();

  void Dispose() override;
  void HandleWinPatternCompleted(int roomId, int level, const Bingo::WinPattern& winPattern,
                                 const Ref<ICollectionLevelReward>& collectionLevelReward,
                                 const Rewards::RewardList& rewards, bool isCompletionReward);

  const std::vector<Ref<WinPatternCompletionReward>>& WinPatternCompletionRewards() const {
    return _winPatternCompletionRewards;
  }
  void SetWinPatternCompletionRewards(std::vector<Ref<WinPatternCompletionReward>> rewards) {
    _winPatternCompletionRewards = std::move(rewards);
  }
  std::vector<Ref<CollectionLevelRewardMessage>> GetCollectionLevelRewardMessages() const;
  std::vector<Ref<WinPatternMessage>> GetCompletedWinPatternMessages() const;

 private:
  Ref<ICollectibleManager> _manager;
  std::vector<Ref<WinPatternCompletionReward>> _winPatternCompletionRewards;
  Subscription _winPatternCompleted;
};

}  // namespace Tarnix::Game::Collectibles
