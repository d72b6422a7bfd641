#pragma once

#include <vector>

#include "core/lifecycle/managed_singleton.h"

namespace Tarnix::Quests {

// TODO(quests): the manager itself. Until then there are no quests.
class QuestManager final : public Core::ManagedSingleton<QuestManager> {
 public:
  void Initialize() {}
  std::vector<int> GetQuestIdsForMutuallyExclusiveGroupId(int groupId) const { return {}; }
};

}  // namespace Tarnix::Quests
