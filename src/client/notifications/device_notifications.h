#pragma once

#include <string>

#include "base/object.h"
#include "base/static.h"

namespace Tarnix::Core {

/// The device's notification service. What a service doesn't offer does nothing.
class DeviceNotifications : public Object {
 public:
  /// A `DeviceNotificationsAndroid`, unless another was set.
  static Ref<DeviceNotifications> Instance();
  static void SetInstance(Ref<DeviceNotifications> service);

  virtual std::string NotificationToken() const = 0;
  /// A service that has a token delivers it later, to that method of that scene object.
  virtual void GetNotificationTokenAsync(const std::string& returnGameObject,
                                         const std::string& functionName) {}
  virtual void RegisterForRemoteNotification() {}
  virtual void UnregisterForRemoteNotification() {}
  virtual bool DeviceNotificationsEnabled() const = 0;
  /// An empty header is the game's name, and an empty name is the message.
  virtual void ScheduleNotification(int seconds, const std::string& message,
                                    const std::string& header, int category = -1,
                                    const std::string& summaryText = {},
                                    const std::string& name = {}) {}
  /// Withdraws all that were scheduled, in an earlier run too, and with tracking tells the server.
  virtual void CancelAllLocalNotifications(bool trackingEnabled) {}
  // These take down the notifications that are showing.
  virtual void ClearAllLocalNotifications() {}
  virtual void ClearAllRemoteNotifications() {}
  virtual std::string RegistrationError() const { return {}; }

  /// The name that a notification is kept and reported under, scheduled and cancelled alike: as
  /// much of it as a stored array takes, 255 UTF-16 units.
  static std::string ReportedName(const std::string& name);

 private:
  /// The installed service, else the device's own, made on first use.
  static inline Static<Ref<DeviceNotifications>> _instance;
};

/// A device without a notification service: nothing is scheduled, and the token is a stand-in.
class DeviceNotificationsDefault : public DeviceNotifications {
 public:
  bool DeviceNotificationsEnabled() const override { return false; }
  std::string NotificationToken() const override { return "DUMMY_VALUE_FOR_EDITOR_ONLY"; }
};

/// Schedules through the device bridge, and remembers what in the settings. It has no push token.
class DeviceNotificationsAndroid final : public DeviceNotifications {
 public:
  bool DeviceNotificationsEnabled() const override { return true; }
  void ScheduleNotification(int seconds, const std::string& message, const std::string& header,
                            int category, const std::string& summaryText,
                            const std::string& name) override;
  void CancelAllLocalNotifications(bool trackingEnabled) override;
  void ClearAllLocalNotifications() override { ClearAllRemoteNotifications(); }
  void ClearAllRemoteNotifications() override;
  std::string NotificationToken() const override { return {}; }
};

}  // namespace Tarnix::Core
