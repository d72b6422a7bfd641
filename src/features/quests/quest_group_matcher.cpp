#include "features/quests/quest_group_matcher.h"

#include "client/models/quest_progress_dictionary.h"
#include "features/quests/quest_manager.h"

namespace Tarnix::Core {

bool MutuallyExclusiveQuestGroupMatcher::Matches() const {
  if (_groupId <= 0 || QuestProgressDictionary::Instance()->HasQuestIdBeenStarted(_questId))
    return true;
  // The walk of the group's quests, in order, for a started one is the manager's: it remembers
  // the one it found, since every quest of a large group asks the same question. This quest is
  // not started here, so any started one is a rival.
  return !Quests::QuestManager::Instance()->IsQuestOfMutuallyExclusiveGroupStarted(_groupId);
}

}  // namespace Tarnix::Core
