/*
 * Counts how often the notification controller asks the device to register for pushes. The test
 * server gets a one-step first tutorial, the client starts, and only then are the counting device
 * installed and the controller made. The tests then complete or cancel tutorials, or call the
 * controller's prompt, and compare the running count, disposing of each controller when done with
 * it.
 */
#include <gtest/gtest.h>

#include "client/notifications/device_notifications.h"
#include "features/tutorials/tutorial_manager.h"
#include "game/shell/notifications/app_notification_controller.h"
#include "game/shell/tutorials/ftue.h"
#include "game_data/app_constants.h"
#include "protocol/messages/bingo/app_constants.gen.h"
#include "protocol/messages/live_ops/tutorial.gen.h"
#include "tests/support/client/client_test.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;
using Tutorials::FTUE;
using Tutorials::TutorialManager;

/// A device that counts the game's asks to be registered for pushes.
class CountingDevice final : public Core::DeviceNotificationsDefault {
 public:
  void RegisterForRemoteNotification() override { ++registrations; }
  int registrations = 0;
};

/// The game asks for pushes only once the first-time tutorial is behind the player.
class PushRegistrationTest : public ClientTest {
 protected:
  void LoadModels(Core::GameContextController& context) override {
    AppConstants::Instance()->InitGameContextModel(context, "AppConstants",
                                                   Core::CacheDataType::System, false);
    TutorialManager::Instance()->InitGameContextModel(context);
  }

  /// The first tutorial is one step that ends at once.
  void SetUp() override {
    ClientTest::SetUp();
    // This is a reference into the server's own model, so the list is changed in place, before the
    // client starts.
    auto& tutorials = server.GameModel<TutorialListMessage>("Tutorials").values;
    const int id = FirstTutorial();
    // Whatever already has the first tutorial's id goes, so that the id names only the one-step
    // tutorial added below; the other tutorials stay.
    std::erase_if(tutorials, [id](const auto& tutorial) { return tutorial->tutorialId == id; });
    const auto first = New<TutorialMessage>();
    first->tutorialId = id;
    const auto step = New<TutorialStepMessage>();
    step->stepId = 1;
    first->steps = {step};
    tutorials.push_back(first);
  }

  void Start() {
    StartClient();
    Core::DeviceNotifications::SetInstance(device);
    controller = New<AppNotificationController>();
  }

  int FirstTutorial() {
    // Read from the server's model, not the client's AppConstants, because SetUp needs the id
    // before the client has started.
    return server.GameModel<AppConstantsMessage>("AppConstants").ftueTutorialId;
  }

  Ref<CountingDevice> device = New<CountingDevice>();
  Ref<AppNotificationController> controller;
};

TEST_F(PushRegistrationTest, ANewPlayerIsRegisteredOnCompletingOrDecliningTheFirstTutorial) {
  Start();
  controller->PromptPreAuthNotification();
  // Neither the prompt, while the first tutorial is still open, nor the end of a tutorial with
  // another id may register the player.
  TutorialManager::TutorialComplete()(FirstTutorial() + 1);
  EXPECT_EQ(device->registrations, 0);

  TutorialManager::TutorialComplete()(FirstTutorial());
  EXPECT_EQ(device->registrations, 1);
  // Declining asks on its own account, even after a completion: the count goes from 1 to 2.
  FTUE::OnCancelTutorial()();
  EXPECT_EQ(device->registrations, 2);

  // Ended with the application's controller, it hears neither any more.
  controller->Dispose();
  TutorialManager::TutorialComplete()(FirstTutorial());
  FTUE::OnCancelTutorial()();
  EXPECT_EQ(device->registrations, 2);
}

TEST_F(PushRegistrationTest, AReturningPlayerIsRegisteredWhenTheFirstScreenHasLoaded) {
  Start();
  ASSERT_TRUE(TutorialManager::Instance()->PlayTutorial(FirstTutorial()));
  ASSERT_TRUE(RunUntil([] { return !TutorialManager::Instance()->IsUserInTutorial(); }, 2));
  EXPECT_EQ(device->registrations, 1) << "at the moment it was completed";
  controller->Dispose();
  Flush();

  RestartClient();
  Core::DeviceNotifications::SetInstance(device);
  controller = New<AppNotificationController>();
  // The completion has to survive the restart, and is asserted first because the prompt registers
  // nobody while the tutorial is open. The same device is installed again, so its count goes on
  // from 1 to 2.
  ASSERT_TRUE(TutorialManager::Instance()->IsTutorialComplete(FirstTutorial()));
  controller->PromptPreAuthNotification();
  EXPECT_EQ(device->registrations, 2);
  controller->Dispose();
}

}  // namespace
}  // namespace Tarnix::Game
