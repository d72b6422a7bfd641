#pragma once

#include "core/random/chest_draws.h"
#include "core/random/weighted_selection.h"
#include "features/economy/chests/mystery_chest_payout_reward.h"

namespace Tarnix {
class MysteryChestPayoutMessage;
}  // namespace Tarnix

namespace Tarnix::Game::MysteryChest {

/// An entry of a round's chest pool.
class IMysteryChestPayout : public Core::IWeightedObject {
 public:
  virtual Ref<IMysteryChestPayoutReward> Reward() const = 0;
};

using ChestPayouts = std::vector<Ref<IMysteryChestPayout>>;

class MysteryChestPayout final : public IMysteryChestPayout {
 public:
  MysteryChestPayout(int weight, Ref<IMysteryChestPayoutReward> reward)
      : _weight(weight), _reward(std::move(reward)) {}
  explicit MysteryChestPayout(const MysteryChestPayoutMessage& message);

  int Weight() const override { return _weight; }
  void SetWeight(int weight) { _weight = weight; }
  Ref<IMysteryChestPayoutReward> Reward() const override { return _reward; }
  void SetReward(Ref<IMysteryChestPayoutReward> reward) { _reward = std::move(reward); }

 private:
  int _weight;
  Ref<IMysteryChestPayoutReward> _reward;
};

class IMysteryChestPayoutPoolModifier : public virtual Object {
 public:
  /// Returns the pool to draw from.
  virtual ChestPayouts ModifyPayoutPoolBeforeSelect(const ChestPayouts& payouts) = 0;
};

class IMysteryChestPayoutModifier : public virtual Object {
 public:
  /// Returns the payouts to apply. The chests opened are the round's from number `firstChest` on,
  /// and `round` seeds their draws.
  virtual ChestPayoutRewards ModifyPayoutsBeforeApply(int chestsOpened,
                                                      const ChestPayoutRewards& payouts,
                                                      const Core::ChestDraws::RoundChests& round,
                                                      int firstChest) = 0;
};

/// What a round's chests may hold. Each chest is drawn by a generator seeded with the round's deal
/// and the chest's number among the round's chests, so the server repeats the draw and takes only
/// the payouts that it gives.
class MysteryChestPayoutPool {
 public:
  explicit MysteryChestPayoutPool(ChestPayouts payouts);

  /// One payout for each chest, or fewer when no entry can pay any more; the first of them is the
  /// round's chest number `firstChest`, counted from 0 over all of its openings.
  ChestPayoutRewards SelectMysteryChestRewards(
      int chestsOpened, int roomId,
      const std::vector<Ref<IMysteryChestPayoutPoolModifier>>& modifiers,
      const Core::ChestDraws::RoundChests& round, int firstChest) const;

 private:
  ChestPayouts _payouts;
};

}  // namespace Tarnix::Game::MysteryChest
