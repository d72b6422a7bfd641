#include "client/notifications/device_notifications.h"

#include <algorithm>
#include <cstdint>

#include "base/log.h"
#include "base/numbers.h"
#include "base/static.h"
#include "base/utf8.h"
#include "client/i_change_event_controller.h"
#include "core/storage/player_prefs_x.h"
#include "core/time/time_utils.h"
#include "engine/runtime/engine.h"
#include "engine/storage/settings.h"
#include "platform/device/device_bridge.h"
#include "protocol/messages/change_events/account_events.gen.h"

namespace Tarnix::Core {
namespace {

constexpr char kCountKey[] = "androidNotificationCount";  // also the next id
constexpr char kTimesKey[] = "androidScheduledNotificationTimes";
constexpr char kNamesKey[] = "androidScheduledNotificationNames";
/// The longest text that a stored array takes.
constexpr int kMaxNameLength = 255;

/// How many reminders are scheduled, which is also the next id. Each schedule records one time and
/// one name beside the count, so a count that a damaged file set apart from them gives way to what
/// is recorded: past them, or below none, it would set how long the cancel loops, and the next id
/// past the end of an int; below them, it would leave the ids above it scheduled at the cancel, and
/// hand the next reminder the id of one still scheduled.
int ScheduledCount(size_t recorded) {
  const int stored = Settings::GetInt(kCountKey);
  const int kept = static_cast<int>(std::min<size_t>(recorded, INT32_MAX - 1));
  if (stored != kept)
    Log::Warning("The count of reminders, {0}, gives way to the {1} recorded.", stored, kept);
  return kept;
}

size_t Recorded() {
  return std::max(PlayerPrefsX::GetIntArray(kTimesKey).size(),
                  PlayerPrefsX::GetStringArray(kNamesKey).size());
}

void ReportCanceled() {
  const std::vector<int> times = PlayerPrefsX::GetIntArray(kTimesKey);
  const std::vector<std::string> names = PlayerPrefsX::GetStringArray(kNamesKey);
  const auto event = New<LocalNotificationsCanceledChangeEventMessage>();
  for (size_t i = 0; i < std::min(times.size(), names.size()); ++i) {
    event->notifications->data[names[i]] = times[i];
  }
  QueueEvent(event);
}

}  // namespace

std::string DeviceNotifications::ReportedName(const std::string& name) {
  return std::string(Utf8::Utf16Prefix(name, kMaxNameLength));
}

Ref<DeviceNotifications> DeviceNotifications::Instance() {
  if (!*_instance) *_instance = New<DeviceNotificationsAndroid>();
  return *_instance;
}

void DeviceNotifications::SetInstance(Ref<DeviceNotifications> service) {
  *_instance = std::move(service);
}

void DeviceNotificationsAndroid::ScheduleNotification(int seconds, const std::string& message,
                                                      const std::string& header, int category,
                                                      const std::string& summaryText,
                                                      const std::string& name) {
  const int id = ScheduledCount(Recorded());
  DeviceBridgeLocator::GetBridge().ScheduleNotification(
      {.id = id,
       .delaySeconds = seconds,
       .header = header.empty() ? Engine::Current().Options().title : header,
       .message = message,
       .category = category,
       .summary = summaryText});

  std::vector<int> times = PlayerPrefsX::GetIntArray(kTimesKey);
  std::vector<std::string> names = PlayerPrefsX::GetStringArray(kNamesKey);
  // Kept and reported as an int of seconds since 1970: a time past 2038 stops at its end.
  times.push_back(SaturateToInt(SaturatingAdd(TimeUtils::Now(), seconds)));
  names.emplace_back(ReportedName(name.empty() ? message : name));
  Settings::SetInt(kCountKey, id + 1);
  PlayerPrefsX::SetIntArray(kTimesKey, times);
  PlayerPrefsX::SetStringArray(kNamesKey, names);
}

void DeviceNotificationsAndroid::CancelAllLocalNotifications(bool trackingEnabled) {
  const int count = ScheduledCount(Recorded());
  if (count > 0 && trackingEnabled) ReportCanceled();
  for (int id = 0; id < count; ++id) DeviceBridgeLocator::GetBridge().CancelNotification(id);

  Settings::SetInt(kCountKey, 0);
  PlayerPrefsX::SetIntArray(kTimesKey, {});
  PlayerPrefsX::SetStringArray(kNamesKey, {});
}

void DeviceNotificationsAndroid::ClearAllRemoteNotifications() {
  DeviceBridgeLocator::GetBridge().CancelAllRemoteNotification();
}

}  // namespace Tarnix::Core
