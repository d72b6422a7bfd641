/*
 * Turns the state of three features into local notifications, each with a category, a delay in
 * seconds and a text resolved up front. The collector builds the three sources anew on each fetch
 * and joins their lists. A source reads its managers when asked and returns an empty list when it
 * has nothing to announce, so no source holds state between fetches. Delays are worked out at the
 * moment of the fetch, so a list kept for later goes stale.
 */
#include "game/shell/notifications/app_local_notifications.h"

#include "base/numbers.h"
#include "client/context/user_info.h"
#include "client/models/app_strings.h"
#include "core/time/time_utils.h"
#include "features/economy/mystery_boxes/app_mystery_box.h"
#include "features/shop/bundle_packs/bundle_packs_info.h"
#include "game_data/app_constants.h"

namespace Tarnix::Game {

AppScheduledLocalNotification::AppScheduledLocalNotification(LocalNotificationCategory category,
                                                             int64_t timeRemaining,
                                                             std::string summaryText,
                                                             std::string_view stringKey,
                                                             std::span<const FormatArg> args)
    : _timeRemaining(timeRemaining),
      _category(category),
      _msg(Core::AppStrings::Instance()->FormatStringForKey(stringKey, args)),
      _summaryText(std::move(summaryText)) {}

int AppScheduledLocalNotification::TimeRemaining() const {
  // The delay is held in 64 bits and narrowed only here. Clamping keeps a long delay long:
  // 3,000,000,000 comes out as 2,147,483,647, where a bare cast would give a negative number.
  return static_cast<int>(Clamp<int64_t>(_timeRemaining, INT32_MIN, INT32_MAX));
}

std::string AppScheduledLocalNotification::Header() const {
  return Core::AppStrings::Instance()->StringForKey("LOCALNOTIF:HEADER");
}

LocalNotifications ScratcherNotifications::GetScheduledNotification() const {
  const auto scratcher =
      MysteryBox::MysteryBoxManagerFactory::GetManager(MysteryBox::AppMysteryBoxType::Scratcher);
  // A box whose free cards don't come round again has no next one to announce once its free
  // trials are played, whatever interval it names.
  if (!scratcher->IsMysteryBoxAvailable() || scratcher->IsFreePlayAvailable() ||
      !scratcher->SupportsPeriodicFreePlay())
    return {};
  return {New<AppScheduledLocalNotification>(LocalNotificationCategory::kScratchers,
                                             scratcher->TimeToNextFreePlay(), "",
                                             "LOCALNOTIF:CLAIM_FREE_SCRATCHER_TEXT")};
}

LocalNotifications BundlePackNotifications::GetScheduledNotification() const {
  const auto info = BundlePacks::BundlePacksInfo::Instance();
  const int64_t cooldown = info->RepeatableBundlePackNoPaymentCooldown();
  // A cooldown of zero turns this reminder off.
  if (cooldown == 0 || !Core::UserInfo::IsAvailable()) return {};
  const int64_t since =
      SaturatingSubtract(Core::TimeUtils::Now(), Core::UserInfo::Instance()->LastPurchaseTime());
  // Within the cooldown, the rest of it is the delay: 100 seconds with 30 gone gives 70. Past it,
  // a player without the pack waits for TimeLeft, while one who has bought it gets 100 - 150 =
  // -50, which the check below drops.
  const int64_t delay = !info->IsUserBundlePackPurchased() && since > cooldown
                            ? info->TimeLeft()
                            : SaturatingSubtract(cooldown, since);
  if (delay <= 0) return {};
  return {New<AppScheduledLocalNotification>(LocalNotificationCategory::kBundlePack, delay, "",
                                             "LOCALNOTIF:NEW_BUNDLE_MESSAGE")};
}

LocalNotifications AppLapsedNotifications::GetScheduledNotification() const {
  if (!AppConstants::IsAvailable()) return {};
  const std::vector<int64_t> delays = AppConstants::Instance()->LapseNotificationSchedule();
  const std::vector<std::string> keys = AppConstants::Instance()->LapseMessageNotifications();

  LocalNotifications reminders;
  // Delay and text pair up by position, and the shorter list sets the count: three delays and two
  // keys make two reminders.
  for (size_t i = 0; i < std::min(delays.size(), keys.size()); ++i)
    reminders.push_back(New<AppScheduledLocalNotification>(LocalNotificationCategory::kAppLapsed,
                                                           delays[i], "", keys[i]));
  return reminders;
}

REGISTER_TYPE(AppLocalNotificationCollector);

bool AppLocalNotificationCollector::TrackingEnabled() const {
  // Tracking counts as off until the constants are available; the order of the operands keeps
  // Instance from being asked before that.
  return AppConstants::IsAvailable() &&
         AppConstants::Instance()->LocalNotificationTrackingEnabled();
}

LocalNotifications AppLocalNotificationCollector::FetchScheduledLocalNotification() {
  const Ref<IAppNotificationDataSource> sources[] = {
      New<ScratcherNotifications>(), New<BundlePackNotifications>(), New<AppLapsedNotifications>()};
  LocalNotifications all;
  for (const auto& source : sources)
    std::ranges::move(source->GetScheduledNotification(), std::back_inserter(all));
  return all;
}

}  // namespace Tarnix::Game
