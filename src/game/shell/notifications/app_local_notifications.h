#pragma once

#include <string>
#include <vector>

#include "base/format.h"
#include "client/notifications/local_notification_manager.h"

namespace Tarnix::Game {

enum class LocalNotificationCategory { kUncategorized = -1, kScratchers, kAppLapsed, kBundlePack };

using LocalNotifications = std::vector<Ref<Core::ILocalNotification>>;

class AppScheduledLocalNotification final : public Core::ILocalNotification {
 public:
  /// `timeRemaining` is in seconds. The text is looked up now.
  AppScheduledLocalNotification(LocalNotificationCategory category, int64_t timeRemaining,
                                std::string summaryText, std::string_view stringKey,
                                std::span<const FormatArg> args = {});

  std::string NotificationMessage() const override { return _msg; }
  int TimeRemaining() const override;
  std::string Header() const override;
  int Type() const override { return 0; }
  int Category() const override { return static_cast<int>(_category); }
  std::string SummaryText() const override { return _summaryText; }
  std::string Name() const override { return _msg; }

 private:
  int64_t _timeRemaining;
  LocalNotificationCategory _category;
  std::string _msg;
  std::string _summaryText;
  /// No notification of the game is a reminder: it is never set.
  [[maybe_unused]] bool _isReminder = false;
};

/// A feature that has something to remind the player of.
class IAppNotificationDataSource : public virtual Object {
 public:
  virtual LocalNotifications GetScheduledNotification() const = 0;
};

/// The next free scratch card.
class ScratcherNotifications final : public IAppNotificationDataSource {
 public:
  LocalNotifications GetScheduledNotification() const override;
};

/// That a new bundle pack is on offer, for a player who hasn't paid for a while.
class BundlePackNotifications final : public IAppNotificationDataSource {
 public:
  LocalNotifications GetScheduledNotification() const override;
};

/// The server's schedule of reminders for a player who stays away.
class AppLapsedNotifications final : public IAppNotificationDataSource {
 public:
  LocalNotifications GetScheduledNotification() const override;
};

/// Gathers those three, in that order, for the `LocalNotificationManager`.
class AppLocalNotificationCollector final : public Core::ILocalNotificationCollector {
 public:
  bool TrackingEnabled() const override;
  LocalNotifications FetchScheduledLocalNotification() override;
};

}  // namespace Tarnix::Game
