#pragma once

#include "base/ordered_map.h"
#include "game_data/currency/reward.h"

namespace Tarnix::Game {
class IRoom;
}

namespace Tarnix::Game::Bingo {

class CardCollection;

/// What a round pays. Where there is nothing to give, the answer is the null reward.
class IBingoGameRewardDataSource : public virtual Object {
 public:
  virtual Ref<Rewards::IReward> GetExperienceReward(const CardCollection& cardCollection) const = 0;
  virtual Ref<Rewards::IReward> GetCashReward(const CardCollection& cardCollection) const = 0;
  virtual Ref<Rewards::IReward> GetEnergyReward(const CardCollection& cardCollection) const = 0;
  virtual Rewards::RewardList GetCardCollectionRewards(
      const CardCollection& cardCollection) const = 0;
  /// How often each tier of the pay table was earned, by its key.
  virtual OrderedMap<int, int> GetEnergyBetPayoutCounts(
      const CardCollection& cardCollection) const = 0;
  virtual int GetChestCount() const = 0;
  virtual int GetExtraChestCount() const = 0;
  virtual int GetEventChestMultiplier() const = 0;
  virtual int GetGameRewardMultiplier() const = 0;
};

/// The reward `multiplier` times over: its experience or currency amounts at the end of their range
/// where the product would pass it, and any other reward as it is. The betting rules scale with it.
Ref<Rewards::IReward> MultipliedReward(const Ref<Rewards::IReward>& reward, int multiplier);

/// The rule of a room without bets, which the betting rules build on.
class BingoGameRewardDataSource final : public IBingoGameRewardDataSource {
 public:
  explicit BingoGameRewardDataSource(Ref<IRoom> room) : _room(std::move(room)) {}

  Ref<Rewards::IReward> GetExperienceReward(const CardCollection& cardCollection) const override;
  Ref<Rewards::IReward> GetCashReward(const CardCollection& cardCollection) const override;
  Ref<Rewards::IReward> GetEnergyReward(const CardCollection& cardCollection) const override;
  Rewards::RewardList GetCardCollectionRewards(const CardCollection& cardCollection) const override;
  OrderedMap<int, int> GetEnergyBetPayoutCounts(const CardCollection&) const override { return {}; }
  int GetChestCount() const override;
  int GetExtraChestCount() const override;
  int GetEventChestMultiplier() const override { return 1; }
  int GetGameRewardMultiplier() const override { return 1; }

 private:
  Ref<IRoom> _room;
};

}  // namespace Tarnix::Game::Bingo
