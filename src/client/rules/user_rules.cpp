/*
 * Compares the user's current level with inclusive limits; a started quest passes the upper limit
 * at any level.
 */
#include "client/rules/user_rules.h"

#include "client/models/quest_progress_dictionary.h"

namespace Tarnix::Core {

bool MinLevelMatcher::Matches() const {
  return UserInfo::Instance()->Level() >= _minLevel;
}

bool MaxLevelMatcher::Matches() const {
  return QuestProgressDictionary::Instance()->HasQuestIdBeenStarted(_questId) ||
         UserInfo::Instance()->Level() <= _maxLevel;
}

}  // namespace Tarnix::Core
