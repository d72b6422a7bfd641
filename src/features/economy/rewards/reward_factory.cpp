/*
 * Turns flat descriptors into lists of reward objects, skipping amounts and ids that are not above
 * zero. RewardFactory covers every kind of grant and may replace an item with the loot it stands
 * for, while PuzzleRewardFactory covers a few plain amounts. RewardFactoryManager keeps the
 * factory in use and falls back to a shared default when none is set.
 */
#include "features/economy/rewards/reward_factory.h"

#include "base/numbers.h"
#include "features/economy/rewards/core_rewards.h"
#include "game_data/items/item_factory.h"
#include "protocol/messages/core/item.gen.h"

namespace Tarnix::Rewards {
namespace {

// Kind must be constructible from a single int, be it an amount or an id.
template <class Kind>
void AddIfPositive(RewardList& rewards, int amountOrId) {
  if (amountOrId > 0) rewards.push_back(New<Kind>(amountOrId));
}

/// Empty for what is no loot.
Ref<IReward> LootReward(const RewardItemMessage& loot, int quantity) {
  using enum RewardItemMessage::ItemRewardType;
  // Stops at an int's ends: a large value times a large quantity is the most there is, never a
  // loss.
  const int amount = SaturateToInt(int64_t{loot.rewardValue} * quantity);
  // A loot value of 50 with a quantity of 3 gives one reward of 150, not three of 50.
  switch (loot.rewardType) {
    case ITEM_REWARD_TYPE_LOOT_CASH:
      return New<CashReward>(amount);
    case ITEM_REWARD_TYPE_LOOT_ENERGY:
      return New<EnergyReward>(amount);
    case ITEM_REWARD_TYPE_LOOT_FOOD:
      return New<FoodReward>(amount);
    case ITEM_REWARD_TYPE_LOOT_FAVOR:
      return New<FavorReward>(amount);
    case ITEM_REWARD_TYPE_LOOT_EXP:
      return New<ExperienceReward>(amount);
    default:
      // Null tells RewardForItem to grant the item itself instead.
      return nullptr;
  }
}

}  // namespace

RewardList RewardFactory::MakeRewardsWithDescriptor(const IRewardDescriptor& descriptor) const {
  RewardList rewards;
  AddIfPositive<CashReward>(rewards, descriptor.Cash());
  AddIfPositive<Cash2Reward>(rewards, descriptor.Cash2());
  // The currency reward may be empty, and one may convert to several rewards.
  if (const auto currency = descriptor.GetCurrencyReward()) {
    for (const auto& reward : ConvertToCurrencyRewards(*currency)) rewards.push_back(reward);
  }
  AddIfPositive<ExperienceReward>(rewards, descriptor.Experience());
  AddIfPositive<FavorReward>(rewards, descriptor.FavorPoints());
  AddIfPositive<FoodReward>(rewards, descriptor.Food());
  AddIfPositive<StarsReward>(rewards, descriptor.Stars());
  AddIfPositive<EnergyReward>(rewards, descriptor.Energy());
  AddIfPositive<UnlockItemReward>(rewards, descriptor.UnlockItemId());
  // Only the id decides whether there is an item; the quantity is passed on unchecked.
  if (descriptor.ItemId() > 0) {
    rewards.push_back(RewardForItem(descriptor.ItemId(), descriptor.GetItemQuantity(),
                                    descriptor.ApplyItemReward(),
                                    descriptor.CheckStorageCapacity()));
  }
  AddIfPositive<UnlockCraftReward>(rewards, descriptor.UnlockCraftId());
  AddIfPositive<UnlockExpansionReward>(rewards, descriptor.UnlockExpansionId());
  return rewards;
}

Ref<IReward> RewardFactory::RewardForItem(int itemId, int itemQuantity, bool applyItemReward,
                                          bool checkStorageCapacity) const {
  const auto item = Items::ItemFactory::LoadById<Items::ICellBoardItem>(itemId);
  // Loot needs an item that loads and has a reward entry. Failing either, the id still yields a
  // plain ItemReward.
  if (IsValid(item) && item->RewardItem()) {
    // Loot takes neither the apply flag nor the storage check; those go only to an ItemReward.
    if (auto loot = LootReward(*item->RewardItem(), itemQuantity)) return loot;
  }
  return New<ItemReward>(itemId, itemQuantity, applyItemReward, checkStorageCapacity);
}

// Leaves out currency rewards, food, stars, items and unlocks: a descriptor with 100 cash and 5
// food yields a single cash reward.
RewardList PuzzleRewardFactory::MakeRewardsWithDescriptor(
    const IRewardDescriptor& descriptor) const {
  RewardList rewards;
  AddIfPositive<CashReward>(rewards, descriptor.Cash());
  AddIfPositive<Cash2Reward>(rewards, descriptor.Cash2());
  AddIfPositive<ExperienceReward>(rewards, descriptor.Experience());
  AddIfPositive<FavorReward>(rewards, descriptor.FavorPoints());
  AddIfPositive<EnergyReward>(rewards, descriptor.Energy());
  return rewards;
}

Ref<IRewardFactory> RewardFactoryManager::GetFactory() {
  // The default is stored as the current factory, so it stays in use until SetFactory replaces it.
  if (!*_factoryInstance) *_factoryInstance = GetDefaultFactory();
  return *_factoryInstance;
}

// Held apart from the current factory, so the same default object can return after another has
// been set.
Ref<IRewardFactory> RewardFactoryManager::GetDefaultFactory() {
  if (!*_defaultFactory) *_defaultFactory = New<RewardFactory>();
  return *_defaultFactory;
}

// Affects only rewards made afterwards. Passing null brings the default back at the next
// GetFactory.
void RewardFactoryManager::SetFactory(Ref<IRewardFactory> factory) {
  *_factoryInstance = std::move(factory);
}

RewardList IRewardFactoryExtensions::MakeRewardsWithDescriptorList(
    const IRewardFactory& factory, const DescriptorList& descriptorList) {
  RewardList rewards;
  for (const auto& descriptor : descriptorList) {
    // The returned list is a temporary that lives until the loop ends, so its rewards can be moved
    // out rather than copied. Rewards stay grouped by descriptor, in list order.
    for (auto& reward : factory.MakeRewardsWithDescriptor(*descriptor))
      rewards.push_back(std::move(reward));
  }
  return rewards;
}

}  // namespace Tarnix::Rewards
