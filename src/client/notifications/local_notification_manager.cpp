/*
 * Withdraws this game's reminders when the manager wakes and at each pause, return and quit, and
 * on pause or quit schedules a new set from the collector. Each set is built from nothing, so a
 * reminder whose reason has gone isn't carried over. Pause, return and quit share one handler,
 * while a change of the notification setting touches only remote registration. With tracking on,
 * the names and fire times of a scheduled set are also queued as an event.
 */
#include "client/notifications/local_notification_manager.h"

#include "base/log.h"
#include "base/numbers.h"
#include "client/context/shared_constants.h"
#include "client/i_change_event_controller.h"
#include "client/notifications/device_notifications.h"
#include "core/lifecycle/application_lifecycle_utils.h"
#include "core/text/string_utils.h"
#include "core/time/time_utils.h"
#include "protocol/messages/change_events/account_events.gen.h"

namespace Tarnix::Core {
namespace {

using Self = LocalNotificationManager;

std::string ForDisplay(const std::string& text) {
  if (!SharedConstants::Instance()->ShouldLNConvertUnicodePointToUTF8()) return text;
  try {
    return StringUtils::ConvertUnicodePointToUTF8(text);
  } catch (const ArgumentError& error) {
    // A written half of a surrogate pair names no character. The reminder goes out as it was
    // written rather than stopping every reminder after it, and the pause with them.
    Log::Warning("The reminder \"{0}\" is shown as written: {1}", text, error.what());
    return text;
  }
}

}  // namespace

REGISTER_TYPE(LocalNotificationManager);

void LocalNotificationManager::Describe(Fields<LocalNotificationManager>& fields) {
  fields.Required("notificationCollector", &Self::_cachedCollector);
}

Ref<LocalNotificationsScheduledChangeEventMessage>
LocalNotificationManager::CreateLocalNotificationsScheduledChangeEventMessage(
    const std::vector<Ref<ILocalNotification>>& notifications) {
  const auto event = New<LocalNotificationsScheduledChangeEventMessage>();
  event->notifications = New<StringToIntDictionaryMessage>();
  // Read once, so that reminders with equal time left get equal fire times: at 1000, one with 60
  // seconds left is entered as 1060.
  const int64_t now = TimeUtils::Now();
  for (const Ref<ILocalNotification>& each : notifications) {
    // An int of seconds since 1970, as the device's record keeps it: past 2038 it stops at its end.
    event->notifications->data.TryAdd(DeviceNotifications::ReportedName(each->Name()),
                                      SaturateToInt(SaturatingAdd(now, each->TimeRemaining())));
  }
  return event;
}

int LocalNotificationManager::CalculateTimeRemainingForDebug(
    int timeRemaining, LocalNotificationAccelerationForDebug speedup) {
  // Indexed by the enum's value, so the order must stay that of
  // `LocalNotificationAccelerationForDebug`. The division drops the remainder: 150 seconds with
  // `Min2sec` become 2, and 59 become 0.
  constexpr int kDivisors[] = {1, 60, TimeUtils::kSecondsInHour, TimeUtils::kSecondsInDay};
  return timeRemaining / kDivisors[static_cast<int>(speedup)];
}

void LocalNotificationManager::OnWake() {
  // This already asks the collector whether tracking is on, so the collector has to be in place
  // before the manager wakes.
  WithdrawAll();
  _userInfoChanged =
      UserInfo::OnUserInfoChanged().Subscribe(Bind(this, &Self::OnNotificationSettingsChanged));
  ApplicationLifecycleUtils::RegisterForApplicationWillPause(Bind(this, &Self::HandleWillPause));
  ApplicationLifecycleUtils::RegisterForApplicationWillQuit(Bind(this, &Self::HandleWillQuit));
}

void LocalNotificationManager::OnDestroy() {
  // The behaviour can outlive its destruction for a while; it hears nothing from here on.
  _userInfoChanged.Reset();
  ApplicationLifecycleUtils::UnregisterForApplicationWillPause(Bind(this, &Self::HandleWillPause));
  ApplicationLifecycleUtils::UnregisterForApplicationWillQuit(Bind(this, &Self::HandleWillQuit));
}

void LocalNotificationManager::HandleWillPause(bool paused) {
  // Runs in both directions. Before scheduling it keeps a quit that follows a pause from adding a
  // second set to the first; on the return it leaves none to fire during play.
  WithdrawAll();
  if (paused) ScheduleLocalNotifications();
}

void LocalNotificationManager::OnNotificationSettingsChanged(UserInfo::UserInfoKeyType key) {
  if (key != UserInfo::UserInfoKeyType::Notifications) return;

  // Scheduled reminders aren't touched here: the next pause reads the same setting again.
  if (UserInfo::Instance()->AllLocalNotificationEnabled()) {
    DeviceNotifications::Instance()->RegisterForRemoteNotification();
  } else {
    DeviceNotifications::Instance()->UnregisterForRemoteNotification();
  }
}

void LocalNotificationManager::WithdrawAll() {
  const Ref<DeviceNotifications> device = DeviceNotifications::Instance();
  // Cancelling is for reminders still waiting to fire, the two calls after it for notifications
  // already showing.
  device->CancelAllLocalNotifications(_cachedCollector->TrackingEnabled());
  device->ClearAllLocalNotifications();
  device->ClearAllRemoteNotifications();
}

void LocalNotificationManager::ScheduleLocalNotifications() {
  const Ref<DeviceNotifications> device = DeviceNotifications::Instance();
  const Ref<UserInfo> user = UserInfo::Instance();
  // The old set is withdrawn by now, so a player who has turned reminders off is left with none.
  if (!user->HasData() || !user->AllLocalNotificationEnabled()) return;
  if (!device->DeviceNotificationsEnabled()) return;

  auto notifications = _cachedCollector->FetchScheduledLocalNotification();
  // The list's length is the server's to set, through the reminders of a player who stays away.
  if (notifications.size() > kMostScheduledNotifications) {
    Log::Warning("Of {0} reminders, the first {1} are scheduled.", notifications.size(),
                 kMostScheduledNotifications);
    // Cut before the loop and before the event is built, so that the event names no reminder
    // beyond the cut.
    notifications.resize(kMostScheduledNotifications);
  }
  for (const Ref<ILocalNotification>& each : notifications) {
    int seconds = each->TimeRemaining();
    if (user->IsTestingUser())
      seconds = CalculateTimeRemainingForDebug(seconds, *notificationSpeedupForDebug);
    // The name goes as it is, without the display conversion, because the event is built from the
    // same unconverted name.
    device->ScheduleNotification(seconds, ForDisplay(each->NotificationMessage()), each->Header(),
                                 each->Category(), ForDisplay(each->SummaryText()), each->Name());
  }

  if (!notifications.empty() && _cachedCollector->TrackingEnabled()) {
    QueueEvent(CreateLocalNotificationsScheduledChangeEventMessage(notifications));
  }
}

}  // namespace Tarnix::Core
