#pragma once

#include <string>

#include "base/ordered_map.h"
#include "client/context/game_context_model.h"
#include "features/economy/rewards/reward_group.h"
#include "protocol/messages/bingo/round/collectibles.gen.h"
#include "protocol/messages/bingo/round/game_data.gen.h"

// What a collection pays per room, level and sequence number: for each completed win pattern (with
// each round's game data) and for completing a level.
namespace Tarnix::Game::Collectibles {

class ICollectionLevelReward : public virtual Object {
 public:
  virtual int RoomId() const = 0;
  virtual int Level() const = 0;
  /// 1 for the first pattern completed at the level, 2 for the next, and so on.
  virtual int SequenceNumber() const = 0;
  virtual const Rewards::RewardGroup& GetRewardGroup() const = 0;
  /// A copy of the server's record, for the caller to change.
  virtual Ref<CollectionLevelRewardMessage> MakeRewardMessage() const = 0;
};

class CollectionLevelReward final : public ICollectionLevelReward {
 public:
  explicit CollectionLevelReward(Ref<CollectionLevelRewardMessage> message);

  int RoomId() const override;
  int Level() const override;
  int SequenceNumber() const override;
  const Rewards::RewardGroup& GetRewardGroup() const override { return _rewardGroup; }
  Ref<CollectionLevelRewardMessage> MakeRewardMessage() const override;

 private:
  Ref<CollectionLevelRewardMessage> _message;
  Rewards::RewardGroup _rewardGroup;
};

/// Sequence number to reward.
using CollectionLevelRewards = OrderedMap<int, Ref<ICollectionLevelReward>>;

class ICollectionLevelRewardMap : public virtual Object {
 public:
  /// Empty when the room has none at the level.
  virtual CollectionLevelRewards GetCollectionLevelRewards(int roomId, int level) const = 0;
};

/// The table shared by both reward maps.
class CollectionLevelRewardTable {
 public:
  /// The key of a room's rewards at a level: the room, then the level.
  static constexpr char kRoomIdLevelKeyFormat[] = "{0}-{1}";

  static std::string GetMapKey(int roomId, int level);

  void Rebuild(const Ref<CollectionLevelRewardListMessage>& rewards);
  CollectionLevelRewards Get(int roomId, int level) const;

 private:
  OrderedMap<std::string, CollectionLevelRewards> _map;
};

/// The win-pattern rewards, which come with each round's game data ("BingoGameData").
class CollectionLevelRewardMap final : public Core::GameContextModel<GameDataMessage>,
                                       public ICollectionLevelRewardMap {
 public:
  static constexpr char kCollectionLevelRewardMapPropertyName[] = "BingoGameData";

  static std::string GetMapKey(int roomId, int level) {
    return CollectionLevelRewardTable::GetMapKey(roomId, level);
  }
  CollectionLevelRewards GetCollectionLevelRewards(int roomId, int level) const override {
    return _table.Get(roomId, level);
  }
  void HandleDataUpdated(const Ref<GameDataMessage>& data) override;

 private:
  CollectionLevelRewardTable _table;
};

/// Model "CompletionCollectionLevelReward": what completing a level pays.
class CompletionCollectionLevelRewardMap final
    : public Core::GameContextModel<CollectionLevelRewardListMessage>,
      public ICollectionLevelRewardMap {
 public:
  static constexpr char kCompletionCollectionLevelRewardMapPropertyName[] =
      "CompletionCollectionLevelReward";

  static std::string GetMapKey(int roomId, int level) {
    return CollectionLevelRewardTable::GetMapKey(roomId, level);
  }
  CollectionLevelRewards GetCollectionLevelRewards(int roomId, int level) const override {
    return _table.Get(roomId, level);
  }
  void HandleDataUpdated(const Ref<CollectionLevelRewardListMessage>& data) override {
    _table.Rebuild(data);
  }

 private:
  CollectionLevelRewardTable _table;
};

}  // namespace Tarnix::Game::Collectibles
