#pragma once

#include "core/lifecycle/managed_singleton.h"
#include "features/economy/rewards/reward.h"

namespace Tarnix::WorldEvents {

class IWorldEvent : public virtual Object {
 public:
  /// The item that players collect in it.
  virtual int ItemId() const = 0;
};

// TODO(world-event): the manager itself. Until then no world event runs.
class WorldEventManager final : public Core::ManagedSingleton<WorldEventManager> {
 public:
  Ref<IWorldEvent> ActiveWorldEvent() const { return nullptr; }
};

}  // namespace Tarnix::WorldEvents

namespace Tarnix::Rewards {
inline namespace IRewardExtensions {
/// Whether it is the item that the running world event collects.
bool IsWorldEventReward(const Ref<IReward>& reward);
}  // namespace IRewardExtensions
}  // namespace Tarnix::Rewards
