/*
 * Reads and changes quest progress in the shared model's record. The changes to a quest's state go
 * through GetProgressForStartedQuest, which starts the quest on demand, so a null from it means
 * that there is no data.
 */
#include "client/models/quest_progress_dictionary.h"

#include "core/time/time_utils.h"

namespace Tarnix::Core {

Ref<QuestProgressMessage> QuestProgressDictionary::GetProgressForQuest(int questId) const {
  return HasData() ? Data()->data.GetOr(questId) : nullptr;
}

void QuestProgressDictionary::StartQuest(int questId) {
  if (!HasData()) return;
  const auto progress = New<QuestProgressMessage>();
  progress->startTime = TimeUtils::Now();
  Data()->data[questId] = progress;
}

Ref<QuestProgressMessage> QuestProgressDictionary::GetProgressForStartedQuest(int questId) {
  // Tested first because StartQuest would replace a record already there, losing its start time
  // and flags.
  if (!HasQuestIdBeenStarted(questId)) StartQuest(questId);
  return GetProgressForQuest(questId);
}

void QuestProgressDictionary::CompleteQuest(int questId) {
  if (const auto progress = GetProgressForStartedQuest(questId)) progress->isComplete = true;
}

void QuestProgressDictionary::SetExpired(int questId) {
  if (const auto progress = GetProgressForStartedQuest(questId)) progress->isExpired = true;
}

}  // namespace Tarnix::Core
