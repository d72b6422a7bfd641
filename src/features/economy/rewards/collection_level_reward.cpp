/*
 * Keeps collection rewards in two levels of maps, first by a room and level key, then by sequence
 * number. Rebuild replaces the whole table on each update, and Get answers from it.
 */
#include "features/economy/rewards/collection_level_reward.h"

#include "base/format.h"
#include "protocol/messages/bingo/round/collectibles.gen.h"
#include "protocol/messages/bingo/round/game_data.gen.h"

namespace Tarnix::Game::Collectibles {

// The group reads _message, not the parameter that the move has emptied, so _message must stay
// declared before _rewardGroup. The message must not be null.
CollectionLevelReward::CollectionLevelReward(Ref<CollectionLevelRewardMessage> message)
    : _message(std::move(message)), _rewardGroup(_message->rewardGroupMessage) {}

int CollectionLevelReward::RoomId() const {
  return _message->roomId;
}

int CollectionLevelReward::Level() const {
  return _message->level;
}

int CollectionLevelReward::SequenceNumber() const {
  return _message->rewardSequenceNumber;
}

Ref<CollectionLevelRewardMessage> CollectionLevelReward::MakeRewardMessage() const {
  return _message->Clone();
}

std::string CollectionLevelRewardTable::GetMapKey(int roomId, int level) {
  // The dash keeps pairs apart: room 1, level 23 gives "1-23", room 12, level 3 gives "12-3".
  return Format(kRoomIdLevelKeyFormat, roomId, level);
}

void CollectionLevelRewardTable::Rebuild(const Ref<CollectionLevelRewardListMessage>& rewards) {
  _map.Clear();
  if (!rewards) return;
  for (const auto& message : rewards->values) {
    if (!message) continue;
    const auto reward = New<CollectionLevelReward>(message);
    // A later record with the same room, level and number replaces the earlier one.
    _map[GetMapKey(reward->RoomId(), reward->Level())][reward->SequenceNumber()] = reward;
  }
}

CollectionLevelRewards CollectionLevelRewardTable::Get(int roomId, int level) const {
  return _map.GetOr(GetMapKey(roomId, level));
}

void CollectionLevelRewardMap::HandleDataUpdated(const Ref<GameDataMessage>& data) {
  Rebuild(data ? data->collectionLevelRewards : nullptr);
}

}  // namespace Tarnix::Game::Collectibles
