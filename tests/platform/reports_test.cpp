#include <gmock/gmock.h>

#include "client/context/login_controller.h"
#include "client/notifications/device_notifications.h"
#include "client/notifications/local_notification_manager.h"
#include "client/notifications/push_notification_manager.h"
#include "core/lifecycle/application_lifecycle_utils.h"
#include "core/storage/player_prefs_x.h"
#include "core/time/time_utils.h"
#include "engine/storage/settings.h"
#include "platform/device/desktop_bridge.h"
#include "platform/diagnostics/load_failures.h"
#include "platform/tracking/failure_tracker.h"
#include "protocol/messages/change_events/account_events.gen.h"
#include "protocol/messages/core/api/requests.gen.h"
#include "tests/support/client/client_test.h"
#include "tests/support/client/shared_constants_editor.h"

namespace Tarnix::Core {
namespace {

using namespace Testing;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

class Reminder final : public ILocalNotification {
 public:
  Reminder(std::string name, int seconds, std::string message = "Come back!")
      : _name(std::move(name)), _seconds(seconds), _message(std::move(message)) {}

  std::string NotificationMessage() const override { return _message; }
  int TimeRemaining() const override { return _seconds; }
  std::string Header() const override { return {}; }
  int Type() const override { return 0; }
  int Category() const override { return 0; }
  std::string SummaryText() const override { return {}; }
  std::string Name() const override { return _name; }

 private:
  std::string _name;
  int _seconds;
  std::string _message;
};

class Reminders final : public ILocalNotificationCollector {
 public:
  Reminders() = default;
  explicit Reminders(std::vector<Ref<ILocalNotification>> reminders)
      : _reminders(std::move(reminders)) {}

  bool TrackingEnabled() const override { return true; }
  std::vector<Ref<ILocalNotification>> FetchScheduledLocalNotification() override {
    return _reminders;
  }

 private:
  std::vector<Ref<ILocalNotification>> _reminders{
      New<Reminder>("gift", 100), New<Reminder>("lapsed", 7200), New<Reminder>("gift", 300)};
};

class DeviceReportsTest : public ClientTest {
 protected:
  static void StartNotificationManager(Ref<Reminders> reminders = New<Reminders>()) {
    ApplicationLifecycleUtils::Initialize();
    const auto original = SceneObject::Create("Notifications");
    original->SetActive(false);
    original->AddComponent<LocalNotificationManager>()->SetCollector(reminders);
    original->SetActive(true);
  }

  static std::vector<int> PendingIds() {
    return Cast<DesktopBridge>(&DeviceBridgeLocator::GetBridge())->PendingNotifications().Keys();
  }
};

TEST_F(DeviceReportsTest, PausingSchedulesNotificationsAndResumingCancelsThem) {
  StartClient();
  UserInfo::Instance()->SetAllLocalNotificationEnabled(true);
  StartNotificationManager();

  engine->SetPaused(true);
  EXPECT_THAT(PendingIds(), ElementsAre(0, 1, 2));
  engine->SetPaused(false);
  EXPECT_TRUE(PendingIds().empty());
  Flush();

  const auto scheduled = server.ReceivedEvents<LocalNotificationsScheduledChangeEventMessage>();
  const auto canceled = server.ReceivedEvents<LocalNotificationsCanceledChangeEventMessage>();
  ASSERT_EQ(scheduled.size(), 1u);
  ASSERT_EQ(canceled.size(), 1u);
  // Of two with one name, the first is reported as scheduled and the last as cancelled.
  EXPECT_EQ(
      canceled[0]->notifications->data.At("gift") - scheduled[0]->notifications->data.At("gift"),
      200);

  UserInfo::Instance()->SetAllLocalNotificationEnabled(false);
  engine->SetPaused(true);
  EXPECT_TRUE(PendingIds().empty());
}

// A count of reminders that a damaged file set at the end of an int's range took the next id past
// it, and the cancel then loop over no ids or billions of them.
TEST_F(DeviceReportsTest, ADamagedCountOfRemindersGivesWayToThoseRecorded) {
  StartClient();
  UserInfo::Instance()->SetAllLocalNotificationEnabled(true);
  StartNotificationManager();
  for (const int damaged : {INT32_MAX, -7}) {
    Settings::SetInt("androidNotificationCount", damaged);
    engine->SetPaused(true);
    EXPECT_THAT(PendingIds(), UnorderedElementsAre(0, 1, 2)) << damaged;
    Settings::SetInt("androidNotificationCount", damaged);
    engine->SetPaused(false);
    EXPECT_TRUE(PendingIds().empty()) << damaged;
  }
}

// A count that a damaged file set below the reminders recorded beside it left the ids above it
// scheduled at the cancel, to go off while the player plays, and gave the next reminder the id of
// one still scheduled.
TEST_F(DeviceReportsTest, ACountOfRemindersDamagedBelowThoseRecordedCancelsThemAll) {
  StartClient();
  UserInfo::Instance()->SetAllLocalNotificationEnabled(true);
  StartNotificationManager();
  engine->SetPaused(true);
  ASSERT_THAT(PendingIds(), ElementsAre(0, 1, 2));
  Settings::SetInt("androidNotificationCount", 1);
  engine->SetPaused(false);
  EXPECT_TRUE(PendingIds().empty());

  engine->SetPaused(true);
  Settings::SetInt("androidNotificationCount", 0);
  DeviceNotifications::Instance()->ScheduleNotification(60, "later", "");
  EXPECT_THAT(PendingIds(), UnorderedElementsAre(0, 1, 2, 3));
  engine->SetPaused(false);
}

TEST_F(DeviceReportsTest, ALongNameIsReportedCutAlikeWhenScheduledAndWhenCancelled) {
  StartClient();
  UserInfo::Instance()->SetAllLocalNotificationEnabled(true);
  // 300 units, the last 45 of them past what a stored array keeps; "é" is one unit in two bytes.
  const std::string name = std::string(250, 'a') + std::string(50, 'b') + "\u00e9";
  StartNotificationManager(
      New<Reminders>(std::vector<Ref<ILocalNotification>>{New<Reminder>(name, 100)}));

  engine->SetPaused(true);
  engine->SetPaused(false);
  Flush();
  const auto scheduled = server.ReceivedEvents<LocalNotificationsScheduledChangeEventMessage>();
  const auto canceled = server.ReceivedEvents<LocalNotificationsCanceledChangeEventMessage>();
  ASSERT_EQ(scheduled.size(), 1u);
  ASSERT_EQ(canceled.size(), 1u);
  const std::string kept = std::string(250, 'a') + std::string(5, 'b');
  EXPECT_THAT(scheduled[0]->notifications->data.Keys(), ElementsAre(kept));
  EXPECT_THAT(canceled[0]->notifications->data.Keys(), ElementsAre(kept));
}

// A reminder the most seconds away that an int holds falls past 2038: it is reported at the end of
// an int's seconds, scheduled and cancelled alike, where it wrapped to before 1970.
TEST_F(DeviceReportsTest, AReminderPast2038IsReportedAtTheEndOfAnIntsSeconds) {
  StartClient();
  UserInfo::Instance()->SetAllLocalNotificationEnabled(true);
  StartNotificationManager(
      New<Reminders>(std::vector<Ref<ILocalNotification>>{New<Reminder>("far", INT32_MAX)}));
  engine->SetPaused(true);
  engine->SetPaused(false);
  Flush();
  const auto scheduled = server.ReceivedEvents<LocalNotificationsScheduledChangeEventMessage>();
  const auto canceled = server.ReceivedEvents<LocalNotificationsCanceledChangeEventMessage>();
  ASSERT_EQ(scheduled.size(), 1u);
  ASSERT_EQ(canceled.size(), 1u);
  EXPECT_EQ(scheduled[0]->notifications->data.GetOr("far"), INT32_MAX);
  EXPECT_EQ(canceled[0]->notifications->data.GetOr("far"), INT32_MAX);
}

TEST_F(DeviceReportsTest, AWrittenCodePointThatNamesNoCharacterLeavesItsReminderAsWritten) {
  StartClient();
  UserInfo::Instance()->SetAllLocalNotificationEnabled(true);
  EditSharedConstants().shouldLNConvertUnicodePointToUTF8 = true;
  StartNotificationManager(New<Reminders>(
      std::vector<Ref<ILocalNotification>>{New<Reminder>("broken", 100, "Your gift U+D83D awaits"),
                                           New<Reminder>("smile", 200, "Come back U+1F600")}));

  engine->SetPaused(true);
  const auto& pending =
      Cast<DesktopBridge>(&DeviceBridgeLocator::GetBridge())->PendingNotifications();
  ASSERT_EQ(pending.size(), 2u);
  EXPECT_EQ(pending.Values()[0].notification.message, "Your gift U+D83D awaits");
  EXPECT_EQ(pending.Values()[1].notification.message, "Come back \U0001F600");
  engine->SetPaused(false);
}

TEST_F(DeviceReportsTest, ATestingUsersReminderComesSoonerButIsReportedAtItsOwnTime) {
  server.WithPlayer([](Server::Call& call) { call.User().isTestingUser = true; });
  StartClient();
  UserInfo::Instance()->SetAllLocalNotificationEnabled(true);
  *LocalNotificationManager::notificationSpeedupForDebug =
      LocalNotificationAccelerationForDebug::Hour2sec;
  StartNotificationManager(
      New<Reminders>(std::vector<Ref<ILocalNotification>>{New<Reminder>("lapsed", 7200)}));

  engine->SetPaused(true);
  const auto& pending =
      Cast<DesktopBridge>(&DeviceBridgeLocator::GetBridge())->PendingNotifications();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending.Values()[0].notification.delaySeconds, 2);
  engine->SetPaused(false);
  *LocalNotificationManager::notificationSpeedupForDebug =
      LocalNotificationAccelerationForDebug::Normal;
  Flush();
  const auto scheduled = server.ReceivedEvents<LocalNotificationsScheduledChangeEventMessage>();
  ASSERT_EQ(scheduled.size(), 1u);
  EXPECT_NEAR(scheduled[0]->notifications->data.At("lapsed"), TimeUtils::Now() + 7200, 5);
}

TEST_F(DeviceReportsTest, PausingBeforeThePlayerIsKnownSchedulesNothing) {
  StartNotificationManager();
  engine->SetPaused(true);
  EXPECT_TRUE(PendingIds().empty());
}

TEST_F(DeviceReportsTest, AGoneNotificationManagerNeitherHearsNorSchedules) {
  StartClient();
  UserInfo::Instance()->SetAllLocalNotificationEnabled(true);
  const size_t before = UserInfo::OnUserInfoChanged().HandlerCount();
  StartNotificationManager();
  EXPECT_EQ(UserInfo::OnUserInfoChanged().HandlerCount(), before + 1);
  DestroyImmediate(SceneObject::Find("Notifications"));
  EXPECT_EQ(UserInfo::OnUserInfoChanged().HandlerCount(), before);
  engine->SetPaused(true);
  EXPECT_TRUE(PendingIds().empty());
  engine->SetPaused(false);
}

TEST_F(DeviceReportsTest, ThePushTokenIsSentOnceARun) {
  StartClient();
  const auto manager = PushNotificationManager::Instance();
  EXPECT_FALSE(manager->SendTokenToServer());

  DeviceNotifications::SetInstance(New<DeviceNotificationsDefault>());
  manager->StartRoutine(manager->SendTokenToServerRoutine());
  manager->SendTokenToServer();
  RunFrames(10);
  EXPECT_EQ(server.CountCalls<SetDeviceTokenMessage>(), 1);
  EXPECT_TRUE(PushNotificationManager::DidAcceptDeviceNotifications());
}

// Marked as sent while on its way, a token whose call failed is sent again at the next chance.
TEST_F(DeviceReportsTest, APushTokenThatDidNotArriveIsSentAgain) {
  StartClient();
  DeviceNotifications::SetInstance(New<DeviceNotificationsDefault>());
  const auto manager = PushNotificationManager::Instance();
  server.FailNext<SetDeviceTokenMessage>(Fault::Refuse);
  ASSERT_TRUE(manager->SendTokenToServer());
  RunSeconds(1);
  ASSERT_TRUE(manager->SendTokenToServer());
  RunSeconds(1);
  ASSERT_TRUE(manager->SendTokenToServer());
  RunSeconds(1);
  EXPECT_EQ(server.CountCalls<SetDeviceTokenMessage>(), 2);
}

// A manager hears logins from its start until its object goes, and only once however often it is
// started.
TEST_F(DeviceReportsTest, APushManagerThatIsGoneHearsNoLogins) {
  const size_t before = LoginController::OnLoginSuccess().Size();
  const auto manager = PushNotificationManager::Instance();
  manager->Initialize();
  manager->Initialize();
  EXPECT_EQ(LoginController::OnLoginSuccess().Size(), before + 1);
  DestroyImmediate(manager->Owner());
  EXPECT_EQ(LoginController::OnLoginSuccess().Size(), before);
}

// The count of prompts is the settings file's: one that a damaged file sets at the top stays there.
TEST_F(DeviceReportsTest, ThePromptCountStartsAtOneAndStopsAtTheTopOfItsRange) {
  PushNotificationManager::IncrementDeviceNotificationPromptAttempts();
  EXPECT_EQ(PushNotificationManager::DeviceNotificationPromptAttempts(), 1);
  PlayerPrefsX::SetLong("SurfacedNotificationAttempts", std::numeric_limits<int64_t>::max());
  PushNotificationManager::IncrementDeviceNotificationPromptAttempts();
  EXPECT_EQ(PushNotificationManager::DeviceNotificationPromptAttempts(),
            std::numeric_limits<int64_t>::max());
}

TEST_F(DeviceReportsTest, TemplateFailuresAreReportedOnceOverAThreshold) {
  StartClient();
  EditSharedConstants().shouldTrackFailures = true;
  EditSharedConstants().distinctPrefabLoadFailureTrackingThreshold = 3;
  EditSharedConstants().totalPrefabLoadFailureTrackingThreshold = 10;
  const auto tracker = Spawn<FailureTracker>();
  for (const char* name : {"A", "A", "B", "C", "D", "E"}) tracker->TryTrackPrefabLoaderFail(name);
  Flush();

  EXPECT_THAT(server.TrackedValues("prefabLoaderFailure"), ElementsAre("D"));
}

// The tracker hears the loaders from its start to its end. It counts while the server doesn't ask,
// so the first failure after the server asks, once past a threshold, is reported; sprites one by
// one; and every template failure when the server asks for all of them.
TEST_F(DeviceReportsTest, TheTrackerHearsTheLoadersAndReportsWhatTheServerAsksFor) {
  StartClient();
  EditSharedConstants().distinctPrefabLoadFailureTrackingThreshold = 2;
  EditSharedConstants().totalPrefabLoadFailureTrackingThreshold = 10;
  const auto tracker = Spawn<FailureTracker>();
  RunFrames(1);
  const auto templateFails = [](const char* name) {
    LoadFailures::OfTemplates()(nullptr, PrefabLoaderFailureEventArgs{name});
  };
  const auto spriteFails = [](const char* report) { LoadFailures::OfSprites()(report); };

  templateFails("A");
  templateFails("B");
  spriteFails("cat|404");
  Flush();
  EXPECT_TRUE(server.TrackedValues("prefabLoaderFailure").empty()) << "not asked for";
  EXPECT_TRUE(server.TrackedValues("spriteBehaviorFailure").empty());

  EditSharedConstants().shouldTrackFailures = true;
  templateFails("C");
  templateFails("D");
  spriteFails("cat|404");
  spriteFails("dog|404");
  Flush();
  EXPECT_THAT(server.TrackedValues("prefabLoaderFailure"), ElementsAre("C"));
  EXPECT_THAT(server.TrackedValues("spriteBehaviorFailure"), ElementsAre("cat|404", "dog|404"));

  EditSharedConstants().shouldAlwaysTrackPrefabLoaderFailure = true;
  templateFails("E");
  templateFails("E");
  DestroyImmediate(tracker->Owner());
  templateFails("F");
  spriteFails("eel|404");
  Flush();
  EXPECT_THAT(server.TrackedValues("prefabLoaderFailure"), ElementsAre("C", "E", "E"));
  EXPECT_THAT(server.TrackedValues("spriteBehaviorFailure"), ElementsAre("cat|404", "dog|404"));
}

}  // namespace
// Each reminder scheduled rewrites the record of all those before it, so a list of reminders as
// long as a reply can carry held the pause for the square of its length: a few thousand took
// seconds. A device keeps only so many of one game's reminders anyway.
TEST_F(DeviceReportsTest, APauseSchedulesAtMostTheRemindersADeviceKeeps) {
  StartClient();
  UserInfo::Instance()->SetAllLocalNotificationEnabled(true);
  std::vector<Ref<ILocalNotification>> many;
  for (int i = 0; i < 1000; ++i) many.push_back(New<Reminder>(Format("away{0}", i), 100 + i));
  StartNotificationManager(New<Reminders>(many));

  engine->SetPaused(true);
  const int most = LocalNotificationManager::kMostScheduledNotifications;
  EXPECT_EQ(PendingIds().size(), size_t(most));
  engine->SetPaused(false);
  Flush();
  const auto scheduled = server.ReceivedEvents<LocalNotificationsScheduledChangeEventMessage>();
  ASSERT_EQ(scheduled.size(), 1u);
  EXPECT_EQ(scheduled[0]->notifications->data.size(), size_t(most));
  EXPECT_TRUE(scheduled[0]->notifications->data.Contains("away0"));
  EXPECT_FALSE(scheduled[0]->notifications->data.Contains(Format("away{0}", most)));
}

}  // namespace Tarnix::Core
