#include "features/quests/quest_group_matcher.h"

#include "client/models/quest_progress_dictionary.h"
#include "features/quests/quest_manager.h"

namespace Tarnix::Core {

bool MutuallyExclusiveQuestGroupMatcher::Matches() const {
  if (_groupId <= 0 || QuestProgressDictionary::Instance()->HasQuestIdBeenStarted(_questId))
    return true;
  return !Quests::QuestManager::Instance()->IsQuestOfMutuallyExclusiveGroupStarted(_groupId);
}

}  // namespace Tarnix::Core
