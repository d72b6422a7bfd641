#pragma once

#include <string>
#include <vector>

#include "base/static.h"
#include "base/subscription.h"
#include "client/context/user_info.h"

namespace Tarnix {
class LocalNotificationsScheduledChangeEventMessage;
}  // namespace Tarnix

namespace Tarnix::Core {

/// A reminder that a feature wants shown while the player is away.
class ILocalNotification : public virtual Object {
 public:
  virtual std::string NotificationMessage() const = 0;
  /// Seconds from now.
  virtual int TimeRemaining() const = 0;
  virtual std::string Header() const = 0;
  virtual int Type() const = 0;
  virtual int Category() const = 0;
  virtual std::string SummaryText() const = 0;
  /// What the server knows it by.
  virtual std::string Name() const = 0;
};

class ILocalNotificationCollector : public virtual Object {
 public:
  /// Whether the server is told what was scheduled and cancelled.
  virtual bool TrackingEnabled() const = 0;
  virtual std::vector<Ref<ILocalNotification>> FetchScheduledLocalNotification() = 0;
};

enum class LocalNotificationAccelerationForDebug { Normal, Min2sec, Hour2sec, Day2sec };

/// Schedules the collector's notifications when the game pauses or quits, and withdraws them when
/// it starts or comes back. Content names the collector's class:
///
///     LocalNotificationManager: {notificationCollector: {type: MyCollector}}
class LocalNotificationManager final : public Behaviour {
 public:
  /// The most reminders that one pause schedules, the collector's first: a device keeps only so
  /// many of one game's, and each costs the pause a rewrite of the record of all before it.
  static constexpr int kMostScheduledNotifications = 64;

  static void Describe(Fields<LocalNotificationManager>& fields);

  /// Applies to testing users only.
  static inline Static<LocalNotificationAccelerationForDebug> notificationSpeedupForDebug;
  static int CalculateTimeRemainingForDebug(int timeRemaining,
                                            LocalNotificationAccelerationForDebug speedup);
  /// Each notification's name with its fire time, the unshortened one; of two with one name, the
  /// first.
  static Ref<LocalNotificationsScheduledChangeEventMessage>
  CreateLocalNotificationsScheduledChangeEventMessage(
      const std::vector<Ref<ILocalNotification>>& notifications);

  /// Before it wakes.
  void SetCollector(Ref<ILocalNotificationCollector> collector) {
    _cachedCollector = std::move(collector);
  }

  void OnWake() override;
  void OnDestroy() override;

 private:
  void HandleWillPause(bool paused);
  void HandleWillQuit() { HandleWillPause(true); }
  void OnNotificationSettingsChanged(UserInfo::UserInfoKeyType key);
  void WithdrawAll();
  void ScheduleLocalNotifications();

  /// Made from the class that content names under `notificationCollector`, as the scene loads:
  /// the engine keeps no class as a value, only the object it made of it, so there is no separate
  /// member for the class.
  Ref<ILocalNotificationCollector> _cachedCollector;
  Subscription _userInfoChanged;
};

}  // namespace Tarnix::Core
