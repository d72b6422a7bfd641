#pragma once

#include "client/context/game_context_model.h"
#include "protocol/messages/core/quests/quest_progress.gen.h"

namespace Tarnix::Core {

/// The player's progress in each started quest. Changes stay on the client, start the quest if need
/// be, and are dropped while there is no data.
class QuestProgressDictionary final
    : public SharedModel<SharedQuestProgressMapMessage, QuestProgressDictionary> {
 public:
  /// Empty for a quest that hasn't been started.
  Ref<QuestProgressMessage> GetProgressForQuest(int questId) const;
  Ref<QuestProgressMessage> operator[](int questId) const { return GetProgressForQuest(questId); }
  bool HasQuestIdBeenStarted(int questId) const { return GetProgressForQuest(questId) != nullptr; }

  /// Replaces any progress that the quest had.
  void StartQuest(int questId);
  /// Empty only without data.
  Ref<QuestProgressMessage> GetProgressForStartedQuest(int questId);
  void CompleteQuest(int questId);
  void SetExpired(int questId);

  // Quest tasks live on a higher layer, so these take anything that looks like one.
  void SetProgressForQuestTask(auto& questTask) {
    if (const auto progress = GetProgressForStartedQuest(questTask.QuestId())) {
      progress->SetProgressForTaskIndex(questTask.TaskIndex(), questTask.GetProgress());
    }
  }
  void SkipQuestTask(auto& questTask) {
    if (const auto progress = GetProgressForStartedQuest(questTask.QuestId())) {
      progress->skippedTaskIds.push_back(questTask.TaskIndex());
    }
  }
};

}  // namespace Tarnix::Core
