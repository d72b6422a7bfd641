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

/// What both reward maps keep and how they key it: each map is one of these, so that the key
/// format, the table and its rebuilding are the map's own members.
class CollectionLevelRewardTable {
 public:
  /// The key of a room's rewards at a level: the room, then the level.
  static constexpr char kRoomIdLevelKeyFormat[] = "{0}-{1}";

  static std::string GetMapKey(int roomId, int level);

 protected:
  void Rebuild(const Ref<CollectionLevelRewardListMessage>& rewards);
  CollectionLevelRewards Get(int roomId, int level) const;

  /// Room and level key to the rewards by sequence number.
  OrderedMap<std::string, CollectionLevelRewards> _map;
};

/// The win-pattern rewards, which come with each round's game data ("BingoGameData").
class CollectionLevelRewardMap final : public Core::GameContextModel<GameDataMessage>,
                                       public ICollectionLevelRewardMap,
                                       public CollectionLevelRewardTable {
 public:
  static constexpr char kCollectionLevelRewardMapPropertyName[] = "BingoGameData";

  CollectionLevelRewards GetCollectionLevelRewards(int roomId, int level) const override {
    return Get(roomId, level);
  }
  void HandleDataUpdated(const Ref<GameDataMessage>& data) override;
};

/// Model "CompletionCollectionLevelReward": what completing a level pays.
class CompletionCollectionLevelRewardMap final
    : public Core::GameContextModel<CollectionLevelRewardListMessage>,
      public ICollectionLevelRewardMap,
      public CollectionLevelRewardTable {
 public:
  static constexpr char kCompletionCollectionLevelRewardMapPropertyName[] =
      "CompletionCollectionLevelReward";

  CollectionLevelRewards GetCollectionLevelRewards(int roomId, int level) const override {
    return Get(roomId, level);
  }
  void HandleDataUpdated(const Ref<CollectionLevelRewardListMessage>& data) override {
    Rebuild(data);
  }
};

}  // namespace Tarnix::Game::Collectibles
