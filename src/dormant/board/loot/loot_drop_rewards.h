#pragma once

#include <vector>

#include "dormant/board/loot/loot_manager.h"

// What board loot grants, and how it shows: each drop's reward as a descriptor, shown as pickups
// at the action's place and applied as they appear.

namespace Tarnix::Loot {

/// Shows each reward, in order, as a pickup at the position, applied as soon as it shows.
class InteractiveRewardLootDropHandler final : public ILootDropHandler {
 public:
  void ApplyReward(const std::vector<Ref<Rewards::IRewardDescriptor>>& rewards,
                   Vector3 position) override;
};

class LootDropHandlerFactory final : public ILootDropHandlerFactory {
 public:
  void ApplyReward(const std::vector<Ref<Rewards::IRewardDescriptor>>& dropRewards,
                   const ILootDropChangeEvent& lootDropChangeEvent, int itemLootId) override;

 private:
  Ref<InteractiveRewardLootDropHandler> _handler;
};

/// Lets loot drops make their rewards. Once, at start-up.
void InstallLootDropRewards();

}  // namespace Tarnix::Loot
