#pragma once

#include <vector>

#include "base/ordered_map.h"
#include "client/context/game_context_model.h"
#include "game_data/currency/reward.h"
#include "protocol/messages/bingo/round/collectibles.gen.h"
#include "protocol/messages/bingo/round/game_data.gen.h"

// The older form of a collection's prize: currencies, or random power-ups drawn from a seed that
// the server can repeat. Nothing in the game registers these maps; they read a round's game data or
// a daily-bonus list when given one.
namespace Tarnix::Game::Collectibles {

class ICollectionReward : public virtual Object {
 public:
  virtual int RoomId() const = 0;
  virtual int SequenceNumber() const = 0;
  virtual bool IsDailyReward() const = 0;
  virtual Rewards::RewardList Rewards() const = 0;
  /// A copy of the record, listing the power-ups drawn; empty for the null reward.
  virtual Ref<CollectionRewardMessage> MakeRewardMessage() const = 0;
};

/// Draws its power-ups when it is made, and writes them into its record.
class CollectionReward final : public ICollectionReward {
 public:
  explicit CollectionReward(Ref<CollectionRewardMessage> message);

  int RoomId() const override { return _message->roomId; }
  int SequenceNumber() const override { return _message->rewardSequenceNumber; }
  bool IsDailyReward() const override { return _message->isDailyReward; }
  Rewards::RewardList Rewards() const override { return _rewards; }
  Ref<CollectionRewardMessage> MakeRewardMessage() const override { return _message->Clone(); }

  /// The seed of the draw of power-up `powerUpNum`: "room:sequence:n", keyed by the player.
  int ComputeHash(int powerUpNum) const;

 private:
  Rewards::RewardList _rewards;
  Ref<CollectionRewardMessage> _message;
  int _baseHash;
};

class NullCollectionReward final : public ICollectionReward {
 public:
  static Ref<ICollectionReward> Instance();

  int RoomId() const override { return 0; }
  int SequenceNumber() const override { return 0; }
  bool IsDailyReward() const override { return false; }
  Rewards::RewardList Rewards() const override { return {}; }
  Ref<CollectionRewardMessage> MakeRewardMessage() const override { return nullptr; }
};

using CollectionRewards = std::vector<Ref<ICollectionReward>>;

class ICollectionRewardMap : public virtual Object {
 public:
  /// Empty for a room without any. A copy: the next data rebuilds the table, and what was handed
  /// out before stays as it was.
  virtual CollectionRewards GetCollectionRewards(int roomId) const = 0;
};

/// The collection rewards of a round's game data, several per room in record order.
class CollectionRewardMap final : public Core::GameContextModel<GameDataMessage>,
                                  public ICollectionRewardMap {
 public:
  CollectionRewards GetCollectionRewards(int roomId) const override;
  void HandleDataUpdated(const Ref<GameDataMessage>& data) override;

 private:
  OrderedMap<int, CollectionRewards> _map;
};

/// The daily bonus's collection rewards: one per room, the last record of it. Absent data keeps
/// the rewards already known.
class DailyBonusCollectionRewardMap final
    : public Core::GameContextModel<CollectionRewardListMessage>,
      public ICollectionRewardMap {
 public:
  CollectionRewards GetCollectionRewards(int roomId) const override;
  void HandleDataUpdated(const Ref<CollectionRewardListMessage>& data) override;

 private:
  OrderedMap<int, CollectionRewards> _map;
};

}  // namespace Tarnix::Game::Collectibles
