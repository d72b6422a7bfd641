/*
 * Builds the rewards of loot drops and shows them on the board. InstallLootDropRewards fills the
 * hook that BaseLootDrop::GetReward calls, and the descriptors made there come back through
 * LootDropHandlerFactory, which passes them on with the action's position.
 */
#include "dormant/board/loot/loot_drop_rewards.h"

#include "base/listeners.h"
#include "client/context/shared_constants.h"
#include "dormant/board/loot/loot_drop_change_event.h"
#include "features/economy/rewards/interactive_reward.h"
#include "features/economy/rewards/reward_descriptor.h"
#include "game_data/currency/currency_reward.h"
#include "protocol/messages/dormant/board/loot.gen.h"

namespace Tarnix::Loot {
namespace {

/// An item drop may also carry currencies: the descriptor grants both.
Ref<Rewards::IRewardDescriptor> MakeLootDropReward(const BaseLootDropMessage& drop) {
  const bool hasItem = static_cast<bool>(drop.itemRewardMessage);
  const bool hasCurrencies = static_cast<bool>(drop.currencyGroupRewardMessage);
  // A drop that only chains to another pool ends here; the manager leaves empty rewards out.
  if (!hasItem && !hasCurrencies) return nullptr;

  const Ref<Rewards::RewardDescriptor> descriptor = New<Rewards::RewardDescriptor>();
  if (hasItem) {
    descriptor->SetItemId(drop.itemRewardMessage->itemId);
    descriptor->SetItemQuantity(drop.itemRewardMessage->itemQuantity);
    // The constant is read when the descriptor is made. The drop caches its descriptor, so a later
    // change reaches only rewards not yet made.
    descriptor->SetCheckStorageCapacity(
        Core::SharedConstants::Instance()->CheckStorageCapacityForLoot());
  }
  if (hasCurrencies) {
    descriptor->SetCurrencyReward(
        New<Currency::GameCurrencyReward>(drop.currencyGroupRewardMessage));
  }
  return descriptor;
}

}  // namespace

void InteractiveRewardLootDropHandler::ApplyReward(
    const std::vector<Ref<Rewards::IRewardDescriptor>>& rewards, Vector3 position) {
  // Each is granted as it shows, so one that fails to come leaves the rest to come.
  TellEach(rewards, [&](const Ref<Rewards::IRewardDescriptor>& reward) {
    Rewards::InteractiveRewardManager::Instance()->Show(
        *reward, position, Rewards::RewardApplyType::PRE_COLLECT, nullptr);
  });
}

void LootDropHandlerFactory::ApplyReward(
    const std::vector<Ref<Rewards::IRewardDescriptor>>& dropRewards,
    const ILootDropChangeEvent& lootDropChangeEvent, int) {
  // The handler is made on first use and reused, as it keeps no state between calls.
  if (!_handler) _handler = New<InteractiveRewardLootDropHandler>();
  _handler->ApplyReward(dropRewards, lootDropChangeEvent.DropPosition());
}

void InstallLootDropRewards() {
  // Drops made earlier get rewards too, since they ask the hook again while they have none.
  BaseLootDrop::RewardMakerHook() =
      Closure([](const BaseLootDropMessage& drop) { return MakeLootDropReward(drop); });
}

}  // namespace Tarnix::Loot
