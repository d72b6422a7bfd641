/*
 * Asks for push registration by two routes: the tutorial events subscribed to at construction, and
 * a check of the completion state made by PromptPreAuthNotification. Both end in RegisterForPush,
 * which keeps no record of earlier calls, so one session can set the device token more than once.
 */
#include "game/shell/notifications/app_notification_controller.h"

#include "client/notifications/push_notification_manager.h"
#include "features/tutorials/tutorial_manager.h"
#include "game/shell/tutorials/ftue.h"
#include "game_data/app_constants.h"

namespace Tarnix::Game {

using Tarnix::Tutorials::FTUE;
using Tarnix::Tutorials::TutorialManager;

AppNotificationController::AppNotificationController() {
  _tutorialEnds += TutorialManager::TutorialComplete().Subscribe(
      BindWeak(this, &AppNotificationController::HandleTutorialComplete));
  _tutorialEnds += FTUE::OnCancelTutorial().Subscribe(
      BindWeak(this, &AppNotificationController::HandleCancelTutorial));
}

void AppNotificationController::Dispose() {
  _tutorialEnds.Clear();
}

void AppNotificationController::PromptPreAuthNotification() {
  if (TutorialManager::Instance()->IsTutorialComplete(AppConstants::Instance()->FTUETutorialId()))
    RegisterForPush();
}

void AppNotificationController::HandleTutorialComplete(int tutorialId) {
  // The event carries a tutorial's id, and the comparison lets only the first-time one through.
  if (tutorialId == AppConstants::Instance()->FTUETutorialId()) RegisterForPush();
}

void AppNotificationController::RegisterForPush() {
  Core::PushNotificationManager::Instance()->SetDeviceToken();
}

}  // namespace Tarnix::Game
