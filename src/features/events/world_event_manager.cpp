/*
 * Tells whether a reward is the item that the active world event collects; a reward of another
 * kind, or no active event, gives false.
 */
#include "features/events/world_event_manager.h"

#include "features/economy/rewards/core_rewards.h"

namespace Tarnix::Rewards {
inline namespace IRewardExtensions {

bool IsWorldEventReward(const Ref<IReward>& reward) {
  const auto item = As<ItemReward>(reward);
  if (!item) return false;
  const auto event = WorldEvents::WorldEventManager::Instance()->ActiveWorldEvent();
  return event && event->ItemId() == item->ItemId();
}

}  // namespace IRewardExtensions
}  // namespace Tarnix::Rewards
