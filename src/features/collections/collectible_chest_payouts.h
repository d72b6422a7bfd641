#pragma once

#include "base/ordered_map.h"
#include "core/rules/requirement_matcher.h"
#include "features/economy/chests/mystery_chest_payout.h"
#include "game_data/navigation/app_state_machine_behaviour.h"

// Where the collections reach other features: the chest pool, quests and the state graph.
namespace Tarnix::Game::Collectibles {

/// Gives a room's collectible payouts the weight that the game's data sets for the room's current
/// collection level. Without a weight of 1 or more the pool stays as it is.
class CollectibleMysteryChestPayoutPoolModifier final
    : public MysteryChest::IMysteryChestPayoutPoolModifier {
 public:
  CollectibleMysteryChestPayoutPoolModifier(
      int roomId, OrderedMap<int, int> mysteryChestCollectibleWeightOverrides)
      : _roomId(roomId),
        _mysteryChestCollectibleWeightOverrides(std::move(mysteryChestCollectibleWeightOverrides)) {
  }

  /// A new list when anything changed; the given one is never changed.
  MysteryChest::ChestPayouts ModifyPayoutPoolBeforeSelect(
      const MysteryChest::ChestPayouts& payouts) override;

 private:
  int _roomId;
  OrderedMap<int, int> _mysteryChestCollectibleWeightOverrides;
};

/// Matches while multiple collection levels are enabled, asked at each call.
class MultipleCollectionLevelsEnabledMatcher final : public Core::IRequirementMatcher {
 public:
  bool Matches() const override;
  bool Matches(const Core::IMatchable&) const override { return Matches(); }
};

/// Shows the collection levels intro, if it is due, whenever its state is entered.
class MultipleCollectionLevelsIntroStateMachineBehaviour final : public StateBehaviour {
 public:
  void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer) override;
};

}  // namespace Tarnix::Game::Collectibles
