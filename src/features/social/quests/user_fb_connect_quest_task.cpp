/*
 * Completes a quest task once the player is connected to Facebook. `UpdateProgress` reads the
 * connection state itself, so it also counts a login made before the task began to listen, and the
 * login event merely prompts another look.
 */
#include "features/social/quests/user_fb_connect_quest_task.h"

#include "features/quests/quest_task_factory.h"
#include "features/social/facebook_manager.h"

namespace Tarnix::Quests {

UserFBConnectQuestTask::UserFBConnectQuestTask(Ref<QuestTaskMessage> message,
                                               const Ref<IQuest>& quest)
    : QuestTaskBase(std::move(message), quest, QuestTaskType::QuestTaskUserFBConnect,
                    SendQTChangeEventMode::SendOnCompletion) {}

void UserFBConnectQuestTask::AttachToEvents() {
  _attachedEvents += Social::FacebookManager::OnLoginSuccess().Subscribe(
      BindWeak(this, &UserFBConnectQuestTask::HandleLoginSuccess));
}

bool UserFBConnectQuestTask::UpdateProgress() {
  // A task already at 1 reports no change, since it made none.
  if (!Social::FacebookManager::Instance()->IsConnected() || GetProgress() == 1) return false;
  SetProgress(1);
  return true;
}

void UserFBConnectQuestTask::HandleLoginSuccess() {
  // Reports only a real change, so a second login after the task is done sends nothing.
  if (UpdateProgress()) OnTaskProgressUpdate();
}

REGISTER_QUEST_TASK(UserFBConnectQuestTask, QuestTaskType::QuestTaskUserFBConnect);

}  // namespace Tarnix::Quests
