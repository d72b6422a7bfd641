/*
 * Collects what the collectible manager raises while chests are being opened and later turns it
 * into two lists of messages. The constructor subscribes, so a tracker has to exist before the
 * payouts are applied; patterns completed earlier are missed. Each raise that carries a level
 * reward becomes one record, and both message methods walk those records in the same order.
 * Dispose ends the listening but keeps the records.
 */
#include "features/economy/chests/collection_rewards_tracker.h"

#include "features/economy/rewards/app_rewards.h"
#include "features/economy/rewards/collection_level_reward.h"
#include "game_data/collections/i_collectible_manager.h"
#include "protocol/messages/bingo/power_ups/power_up_quantity.gen.h"
#include "protocol/messages/bingo/round/collectibles.gen.h"
#include "protocol/messages/bingo/win_pattern.gen.h"

namespace Tarnix::Game::Collectibles {

CollectionRewardsTracker::CollectionRewardsTracker()
    : _manager(CollectibleManagerFactory::GetManager()) {
  // Bound weakly, so that the subscription held in this object doesn't in turn keep the object
  // alive.
  _winPatternCompleted = _manager->WinPatternCompleted().Subscribe(
      BindWeak(this, &CollectionRewardsTracker::HandleWinPatternCompleted));
}

void CollectionRewardsTracker::Dispose() {
  _winPatternCompleted.Reset();
}

void CollectionRewardsTracker::HandleWinPatternCompleted(
    int roomId, int, const Bingo::WinPattern& winPattern,
    const Ref<ICollectionLevelReward>& collectionLevelReward, const Rewards::RewardList& rewards,
    bool isCompletionReward) {
  if (!_winPatternCompleted.Active()) return;  // disposed during this raise
  const auto manager = CollectibleManagerFactory::GetManager();
  std::vector<Ref<ICollectible>> collectibles;
  for (const int tileIndex : winPattern.TileIndices())
    collectibles.push_back(manager->GetCollectibleAtIndex(roomId, tileIndex));
  // A pattern that paid no level reward leaves no record, so it is missing from the completed
  // patterns too, not just from the level rewards.
  if (!collectionLevelReward) return;
  _winPatternCompletionRewards.push_back(New<WinPatternCompletionReward>(
      winPattern, std::move(collectibles), collectionLevelReward, rewards, isCompletionReward));
}

std::vector<Ref<CollectionLevelRewardMessage>>
CollectionRewardsTracker::GetCollectionLevelRewardMessages() const {
  std::vector<Ref<CollectionLevelRewardMessage>> messages;
  for (const auto& record : _winPatternCompletionRewards) {
    auto message = record->CollectionLevelReward()->MakeRewardMessage();
    std::vector<Ref<PowerUpQuantityMessage>> quantities;
    for (const auto& reward : record->Rewards()) {
      // Other kinds of reward are passed over here. A record with a currency reward and a power-up
      // reward of two lines gives two quantities; one with no power-ups keeps the list that
      // MakeRewardMessage filled in.
      const auto powerUps = As<Rewards::PowerUpReward>(reward);
      if (!powerUps) continue;
      for (const auto& quantity : powerUps->PowerUps())
        quantities.push_back(quantity.MakeItemQuantityMessage());
    }
    // The client's own draws replace what the server listed.
    if (!quantities.empty()) message->rewardedPowerUpQuantities = std::move(quantities);
    messages.push_back(std::move(message));
  }
  return messages;
}

std::vector<Ref<WinPatternMessage>> CollectionRewardsTracker::GetCompletedWinPatternMessages()
    const {
  std::vector<Ref<WinPatternMessage>> messages;
  // One message per record, so entry i here belongs to entry i of
  // GetCollectionLevelRewardMessages.
  for (const auto& record : _winPatternCompletionRewards) {
    const auto message = New<WinPatternMessage>();
    message->winPatternId = record->WinPattern().WinPatternId();
    message->tileIndices = record->WinPattern().TileIndices();
    messages.push_back(message);
  }
  return messages;
}

}  // namespace Tarnix::Game::Collectibles
