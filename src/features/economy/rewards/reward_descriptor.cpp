/*
 * Makes simple descriptors, hands out the shared empty one, and sums up or displays lists of
 * descriptors. The item and experience helpers read the descriptors' own fields, while the
 * display-value helpers first have the current factory turn each descriptor into rewards. List
 * entries are dereferenced unchecked, so none may be null.
 */
#include "features/economy/rewards/reward_descriptor.h"

#include <algorithm>

#include "base/numbers.h"
#include "features/economy/rewards/reward_factory.h"

namespace Tarnix::Rewards {
namespace {

RewardList RewardsOf(const IRewardDescriptor& descriptor) {
  return RewardFactoryManager::GetFactory()->MakeRewardsWithDescriptor(descriptor);
}

}  // namespace

Ref<RewardDescriptor> RewardDescriptor::MakeWithCash(int cash) {
  auto descriptor = New<RewardDescriptor>();
  descriptor->SetCash(cash);
  return descriptor;
}

Ref<RewardDescriptor> RewardDescriptor::MakeWithFavor(int favorPoints) {
  auto descriptor = New<RewardDescriptor>();
  descriptor->SetFavorPoints(favorPoints);
  return descriptor;
}

Ref<IRewardDescriptor> EmptyRewardDescriptor::Instance() {
  Core::QzDebug::LogMethod();
  // Made on first use, then shared: one object can serve all callers because its setters keep
  // nothing.
  if (!*_instance) *_instance = New<EmptyRewardDescriptor>();
  return *_instance;
}

inline namespace IRewardDescriptorExtensions {

std::vector<Items::ItemQuantity> GetRewardedItemQuantitites(const DescriptorList& descriptorList) {
  std::vector<Items::ItemQuantity> items;
  for (const auto& descriptor : descriptorList) {
    // A descriptor without an item is skipped; one item in two descriptors stays two entries.
    if (descriptor->ItemId() > 0)
      items.emplace_back(descriptor->ItemId(), descriptor->GetItemQuantity());
  }
  return items;
}

std::vector<Ref<ItemQuantityMessage>> GetRewardedItemMessages(
    const DescriptorList& descriptorList) {
  std::vector<Ref<ItemQuantityMessage>> messages;
  for (const auto& item : GetRewardedItemQuantitites(descriptorList)) {
    messages.push_back(item.MakeItemQuantityMessage());
  }
  return messages;
}

int GetRewardedExperience(const DescriptorList& descriptorList) {
  // The server's amounts: their sum stays at the end of the range rather than wrap round.
  int64_t experience = 0;
  for (const auto& descriptor : descriptorList) experience += descriptor->Experience();
  // Two amounts of 2,000,000,000 add up to 4,000,000,000 in 64 bits and come back as
  // 2,147,483,647.
  return SaturateToInt(experience);
}

bool HasItemId(const DescriptorList& descriptorList, int itemId) {
  // Compares raw ids, so asking for 0 also matches a descriptor that has no item.
  return std::ranges::any_of(
      descriptorList, [&](const auto& descriptor) { return descriptor->ItemId() == itemId; });
}

void AddToDisplayValue(const IRewardDescriptor& descriptor) {
  // The rewards are made only to move their counters. A field that the current factory makes no
  // reward for moves nothing, such as food under PuzzleRewardFactory.
  for (const auto& reward : RewardsOf(descriptor)) IRewardExtensions::AddToDisplayValue(*reward);
}

void RemoveFromDisplayValue(const IRewardDescriptor& descriptor) {
  for (const auto& reward : RewardsOf(descriptor))
    IRewardExtensions::RemoveFromDisplayValue(*reward);
}

void AddToDisplayValue(const DescriptorList& descriptorList) {
  for (const auto& descriptor : descriptorList) AddToDisplayValue(*descriptor);
}

void RemoveFromDisplayValue(const DescriptorList& descriptorList) {
  for (const auto& descriptor : descriptorList) RemoveFromDisplayValue(*descriptor);
}

}  // namespace IRewardDescriptorExtensions
}  // namespace Tarnix::Rewards
