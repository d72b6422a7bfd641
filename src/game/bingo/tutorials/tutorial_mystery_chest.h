#pragma once

#include "features/economy/chests/mystery_chest_manager.h"

namespace Tarnix::Game::Bingo {

/// The tutorial chest's only payout: one collectible of the room, drawn among those the player
/// hasn't got yet.
class TutorialMysteryChestPayout final : public MysteryChest::IMysteryChestPayout {
 public:
  TutorialMysteryChestPayout();

  int Weight() const override { return 1; }
  Ref<MysteryChest::IMysteryChestPayoutReward> Reward() const override { return _reward; }

 private:
  Ref<MysteryChest::IMysteryChestPayoutReward> _reward;
};

/// The tutorial's chests, which keys open for nothing: the player sees the chest open without
/// spending the key that they hold.
class TutorialMysteryChestManager final : public MysteryChest::MysteryChestManager {
 public:
  using MysteryChestManager::MysteryChestManager;

  /// The practice round's one chest in that room, which the tutorial's purse opens for nothing.
  static Ref<TutorialMysteryChestManager> MakeTheFreeChest(int roomId);

  /// As many chests as the keys would open, at the price of none.
  MysteryChest::MysteryChestPackage GetKeysMysteryChestPackage() const override;
};

}  // namespace Tarnix::Game::Bingo
