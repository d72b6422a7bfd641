#pragma once

#include "base/object.h"
#include "base/subscription.h"

namespace Tarnix::Game {

/// Registers for push notifications once the first-time tutorial is behind the player, completed
/// or declined.
class AppNotificationController final : public Object {
 public:
  AppNotificationController();

  /// For a returning player, when the first screen has loaded.
  void PromptPreAuthNotification();
  /// Stops listening to the tutorials.
  void Dispose();

 private:
  void HandleTutorialComplete(int tutorialId);
  void HandleCancelTutorial() { RegisterForPush(); }
  void RegisterForPush();

  Subscriptions _tutorialEnds;
};

}  // namespace Tarnix::Game
