#include "features/economy/rewards/reward_manager.h"

#include "base/log.h"
#include "game_data/currency/currency_manager.h"

namespace Tarnix::Rewards {
namespace {

DescriptorList DescribeEach(const RewardGroup& group,
                            DescriptorList (*handle)(const RewardQuantity&)) {
  DescriptorList descriptors;
  for (const RewardQuantity& entry : group.RewardQuantities()) {
    for (auto& descriptor : handle(entry)) descriptors.push_back(std::move(descriptor));
  }
  if (IsValid(group.GetCurrencyReward())) {
    const auto currency = New<RewardDescriptor>();
    currency->SetCurrencyReward(group.GetCurrencyReward());
    descriptors.push_back(currency);
  }
  return descriptors;
}

/// An entry that fails as it is granted, a kind that this game can't pay, is logged and passed
/// over, as `Apply` does with a list of rewards: the entries after it and the group's currency are
/// still paid, and whatever pays the group goes on.
DescriptorList GrantGuarded(const RewardQuantity& rewardQuantity) {
  DescriptorList granted;
  Log::Guard("granting a reward", [&] { granted = RewardManager::GrantReward(rewardQuantity); });
  return granted;
}

}  // namespace

Ref<IRewardHandler> RewardManager::HandlerOf(const RewardQuantity& rewardQuantity) {
  return _rewardHandlers->GetOr(rewardQuantity.GetReward().GetRewardType());
}

void RewardManager::RegisterRewardHandler(RewardType rewardType, Ref<IRewardHandler> handler) {
  (*_rewardHandlers)[rewardType] = std::move(handler);
}

DescriptorList RewardManager::GrantReward(const RewardGroup& rewardGroup) {
  DescriptorList granted = DescribeEach(rewardGroup, GrantGuarded);
  if (const auto currency = rewardGroup.GetCurrencyReward(); IsValid(currency)) {
    Currency::CurrencyManagerFactory::GetCurrencyManager()->GainCurrency(*currency);
  }
  return granted;
}

DescriptorList RewardManager::GrantReward(const RewardQuantity& rewardQuantity) {
  const auto handler = HandlerOf(rewardQuantity);
  return handler ? handler->GrantReward(rewardQuantity) : DescriptorList();
}

DescriptorList RewardManager::GetRewardDescriptors(const RewardGroup& rewardGroup) {
  return DescribeEach(rewardGroup, GetRewardDescriptors);
}

DescriptorList RewardManager::GetRewardDescriptors(const RewardQuantity& rewardQuantity) {
  const auto handler = HandlerOf(rewardQuantity);
  return handler ? handler->GetRewardDescriptor(rewardQuantity) : DescriptorList();
}

}  // namespace Tarnix::Rewards
