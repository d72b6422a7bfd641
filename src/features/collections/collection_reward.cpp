/*
 * Turns collection reward records into rewards and files them by room. A record with a currency
 * group gives currencies; otherwise power-ups are drawn from the catalogue, each by a hash of
 * room, sequence number and draw number keyed by the user id. Both maps build their rewards when
 * data arrives, and lookups just copy the list for a room.
 */
#include "features/collections/collection_reward.h"

#include <algorithm>

#include "base/format.h"
#include "base/static.h"
#include "client/context/user_info.h"
#include "core/collections/list_extensions.h"
#include "core/random/seeded_hash.h"
#include "features/economy/rewards/app_rewards.h"
#include "features/economy/rewards/core_rewards.h"
#include "game_data/power_ups/power_up_manager.h"
#include "game_data/power_ups/random_power_up_generator.h"
#include "protocol/messages/bingo/power_ups/power_up_quantity.gen.h"

namespace Tarnix::Game::Collectibles {

// The user id is read once, before the body, because the draws below hash with it.
CollectionReward::CollectionReward(Ref<CollectionRewardMessage> message)
    : _message(std::move(message)), _baseHash(Core::UserInfo::Instance()->Id()) {
  if (_message->currencyRewardAmountGroup) {
    _rewards =
        Rewards::CurrencyRewardFactory::MakeCurrencyRewards(*_message->currencyRewardAmountGroup);
    // A currency record ends here, so its power-up quantities stay as they came.
    return;
  }
  const auto catalogue = PowerUps::PowerUpManager::Instance()->GetPowerUpList();
  std::vector<Ref<PowerUpQuantityMessage>> chosen;
  // An amount of zero or less draws nothing.
  const int draws = std::min(_message->rewardedPowerUpAmount, PowerUps::kMostRandomPowerUps);
  for (int powerUpNum = 0; powerUpNum < draws; ++powerUpNum) {
    const auto powerUp = Core::ListExtensions::Random(catalogue, ComputeHash(powerUpNum));
    if (!powerUp) break;
    _rewards.push_back(New<Rewards::PowerUpReward>(powerUp->PowerUpId(), 1));
    // Each draw adds its own entry of 1, so a power-up drawn twice is listed twice, not summed.
    chosen.push_back(New<PowerUpQuantityMessage>(powerUp->PowerUpId(), 1));
  }
  _message->rewardedPowerUpQuantities = std::move(chosen);
}

// Room 12, sequence 3, first draw hashes "12:3:0"; the draw number keeps the seed texts of one
// reward apart.
int CollectionReward::ComputeHash(int powerUpNum) const {
  return Core::MathUtils::ComputeHash(
      Format("{0}:{1}:{2}", _message->roomId, _message->rewardSequenceNumber, powerUpNum),
      _baseHash);
}

Ref<ICollectionReward> NullCollectionReward::Instance() {
  static Static<Ref<ICollectionReward>> instance;
  if (!*instance) *instance = New<NullCollectionReward>();
  return *instance;
}

CollectionRewards CollectionRewardMap::GetCollectionRewards(int roomId) const {
  return _map.GetOr(roomId);
}

void CollectionRewardMap::HandleDataUpdated(const Ref<GameDataMessage>& data) {
  // Cleared before the null check, so absent data empties this table, unlike the daily bonus map,
  // which returns first.
  _map.Clear();
  if (!data || !data->collectionRewards) return;
  for (const auto& message : data->collectionRewards->values) {
    if (message) _map[message->roomId].push_back(New<CollectionReward>(message));
  }
}

CollectionRewards DailyBonusCollectionRewardMap::GetCollectionRewards(int roomId) const {
  return _map.GetOr(roomId);
}

void DailyBonusCollectionRewardMap::HandleDataUpdated(
    const Ref<CollectionRewardListMessage>& data) {
  if (!data) return;
  _map.Clear();
  for (const auto& message : data->values) {
    if (message) _map[message->roomId] = {New<CollectionReward>(message)};
  }
}

}  // namespace Tarnix::Game::Collectibles
