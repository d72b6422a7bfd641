/*
 * Fills the tier tables of both reward models from their records, turns a tier's value into a list
 * of rewards, and holds the model that callers look up. HandleDataUpdated hands BuildTables a
 * function that converts one map value; Pay later takes the converted value whenever a tier's
 * rewards are asked for.
 */
#include "features/events/global/global_event_rewards.h"

#include "features/economy/rewards/reward_factory.h"
#include "features/economy/rewards/reward_manager.h"
#include "features/events/global/global_event_manager.h"
#include "protocol/messages/live_ops/events/global_event.gen.h"

namespace Tarnix::LimitedTimeEvents::GlobalEvents {

void GlobalEventRewardsV2::HandleDataUpdated(const Ref<GlobalEventRewardsV2Message>& data) {
  BuildTables(data,
              [](const Ref<RewardGroupMessage>& message) { return Rewards::RewardGroup(message); });
}

Rewards::RewardList GlobalEventRewardsV2::Pay(const Rewards::RewardGroup& group) const {
  return Rewards::MakeRewardsWithDescriptorList(
      *Rewards::RewardFactoryManager::GetFactory(),
      Rewards::RewardManager::GetRewardDescriptors(group));
}

// The item lists go into the tables as they are, so a key with a null list still counts as a tier.
void GlobalEventRewards::HandleDataUpdated(const Ref<GlobalEventRewardsMessage>& data) {
  BuildTables(data, [](const Ref<ItemQuantityListMessage>& message) { return message; });
}

Rewards::RewardList GlobalEventRewards::Pay(const Ref<ItemQuantityListMessage>& items) const {
  // An absent result becomes an empty list, so the caller can't tell it from a tier that pays
  // nothing.
  return GlobalEventManager::Instance()
      ->CreateItemRewardList(items, true, {})
      .value_or(Rewards::RewardList{});
}

Ref<IGlobalEventRewards> NullGlobalEventRewards::Instance() {
  static Static<Ref<IGlobalEventRewards>> instance;
  if (!*instance) *instance = New<NullGlobalEventRewards>();
  return *instance;
}

// The fallback is chosen at each call, so setting an empty Ref brings the null model back.
Ref<IGlobalEventRewards> GlobalEventRewardsLocator::GetGlobalEventRewards() {
  return *_globalEventRewards ? *_globalEventRewards : NullGlobalEventRewards::Instance();
}

void GlobalEventRewardsLocator::SetGlobalEventRewards(Ref<IGlobalEventRewards> globalEventRewards) {
  *_globalEventRewards = std::move(globalEventRewards);
}

}  // namespace Tarnix::LimitedTimeEvents::GlobalEvents
