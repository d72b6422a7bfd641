#include "features/quests/quest_group_matcher.h"

#include <algorithm>

#include "client/models/quest_progress_dictionary.h"
#include "features/quests/quest_manager.h"

namespace Tarnix::Core {

bool MutuallyExclusiveQuestGroupMatcher::Matches() const {
  const auto isStarted = [](int questId) {
    return QuestProgressDictionary::Instance()->HasQuestIdBeenStarted(questId);
  };
  if (_groupId <= 0 || isStarted(_questId)) return true;
  return std::ranges::none_of(
      Quests::QuestManager::Instance()->GetQuestIdsForMutuallyExclusiveGroupId(_groupId),
      isStarted);
}

}  // namespace Tarnix::Core
