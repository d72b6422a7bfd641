/*
 * Reads and changes the player's record and tells the rest of the game about it. A setter writes
 * the record first and raises the change afterwards, so that a listener who reads back sees the
 * new value. Sound and notification settings are also queued as change events, and only when they
 * really change. Screen rotation stays out of the record: it lives in the device's preferences.
 */
#include "client/context/user_info.h"

#include "base/lists.h"
#include "base/log.h"
#include "client/context/game_context_controller.h"
#include "client/i_change_event_controller.h"
#include "core/storage/player_prefs_x.h"
#include "engine/storage/settings.h"
#include "platform/device/screen_rotation.h"
#include "platform/tracking/iap_tracker.h"
#include "protocol/messages/change_events/account_events.gen.h"

namespace Tarnix::Core {
namespace {

constexpr char kAutoRotationKey[] = "AutoRotatationSetting";  // devices have it stored this way
constexpr char kDefaultOrientationsKey[] = "DefaultOrientations";

// The store funnel's balance column is the favor that the legacy currency manager reports, and
// that manager keeps favor in this record; the game installs no other. The manager sits above the
// tracker and this model both, so the record answers for it.
const QzLog::QzLogIAPTracker::BalanceServed kServesTheBalance{[]() -> std::optional<int> {
  // No record gives no balance, which is different from a balance of zero.
  if (!UserInfo::IsAvailable()) return std::nullopt;
  return UserInfo::Instance()->FavorAmount();
}};

}  // namespace

QzEvent<UserInfo::UserInfoKeyType>& UserInfo::OnUserInfoChanged() {
  return *_onUserInfoChanged;
}

void UserInfo::RaiseUserInfoChanged(UserInfoKeyType key) {
  // Its listeners are the game's views and managers: one that throws is logged, and the others,
  // and the reward or update that changed the record, go on.
  OnUserInfoChanged().InvokeEach(
      [](const std::exception& error) { Log::Exception(error, "a listener of the user"); }, key);
}

UserInfo::UserInfo() {
  _gameContextUpdated = GameContextController::OnGameContextUpdated().Subscribe(
      BindWeak(this, &UserInfo::HandleGameContextUpdated));
}

void UserInfo::HandleOnDispose() {
  _gameContextUpdated.Reset();
}

void UserInfo::HandleGameContextUpdated(const GameContextData& gameContextData) {
  // Updates that don't carry this record raise nothing. Default stands for the record as a whole,
  // since any field may have changed.
  if (gameContextData.Contains(kGameContextKey)) RaiseUserInfoChanged(UserInfoKeyType::Default);
}

void UserInfo::SetLevel(int32_t level) {
  // Unlike the settings below, the level is raised even if it is the same as before.
  Record().level = level;
  RaiseUserInfoChanged(UserInfoKeyType::Level);
}

void UserInfo::SetExperience(int64_t experience) {
  Record().experience = experience;
  RaiseUserInfoChanged(UserInfoKeyType::Experience);
}

void UserInfo::SetEnergy(int32_t energy) {
  Record().energy = energy;
  RaiseUserInfoChanged(UserInfoKeyType::Energy);
}

bool UserInfo::HasUnlockedItem(std::string_view key) const {
  return Contains(UnlockedItemIds(), key);
}

void UserInfo::UnlockItem(std::string key) {
  // The check keeps each id in the list once, and it has to read the key before the move empties
  // it. No change is raised here.
  if (!HasUnlockedItem(key)) Record().unlockedItemIds.push_back(std::move(key));
}

bool UserInfo::EffectsSoundEnabled() const {
  return Record().settings->soundSettings->isEffectsSoundEnabled;
}

void UserInfo::SetEffectsSoundEnabled(bool enabled) {
  ChangeSoundSetting(&SoundSettingsMessage::isEffectsSoundEnabled, enabled);
}

bool UserInfo::MusicSoundEnabled() const {
  return Record().settings->soundSettings->isMusicSoundEnabled;
}

void UserInfo::SetMusicSoundEnabled(bool enabled) {
  ChangeSoundSetting(&SoundSettingsMessage::isMusicSoundEnabled, enabled);
}

// Shared by both sound switches; the member pointer picks the flag. The settings and their sound
// part have to be there already.
void UserInfo::ChangeSoundSetting(bool SoundSettingsMessage::* setting, bool enabled) {
  const Ref<SoundSettingsMessage> settings = Record().settings->soundSettings;
  if ((*settings).*setting == enabled) return;

  (*settings).*setting = enabled;
  // The event gets the same message that the record holds, already changed.
  QueueEvent(New<SoundSettingsChangeEventMessage>(settings));
}

bool UserInfo::AllLocalNotificationEnabled() const {
  const auto& settings = Record().settings->notificationSettings;
  // Settings that aren't there read as off.
  return settings && settings->isAllLocalNotificationEnabled;
}

void UserInfo::SetAllLocalNotificationEnabled(bool enabled) {
  // A reference to the record's own field, so that a message created on the next line is kept in
  // the record.
  auto& settings = Record().settings->notificationSettings;
  if (!settings) settings = New<NotificationSettingsMessage>();
  if (settings->isAllLocalNotificationEnabled == enabled) return;

  settings->isAllLocalNotificationEnabled = enabled;
  QueueEvent(New<NotificationSettingsChangeEventMessage>(settings));
  RaiseUserInfoChanged(UserInfoKeyType::Notifications);
}

bool UserInfo::RotationEnabled() const {
  return PlayerPrefsX::GetBool(kAutoRotationKey);
}

void UserInfo::SetRotationEnabled(bool enabled) {
  ScreenRotation& rotation = ScreenRotation::Current();
  // Saved only once, before the first change. A later call would find the player's own choice in
  // place and lose the defaults.
  if (!Settings::HasKey(kDefaultOrientationsKey)) {
    PlayerPrefsX::SetIntArray(kDefaultOrientationsKey,
                              {static_cast<int>(rotation.mode), rotation.allowPortrait,
                               rotation.allowLandscapeLeft, rotation.allowLandscapeRight});
  }

  // The order is that of the write above: mode, portrait, landscape left, landscape right.
  const std::vector<int> saved = PlayerPrefsX::GetIntArray(kDefaultOrientationsKey);
  if (enabled) {
    rotation = {.mode = ScreenRotation::Mode::AutoRotation, .allowPortrait = true};
  } else if (saved.size() == 4) {
    rotation = {.mode = static_cast<ScreenRotation::Mode>(saved[0]),
                .allowPortrait = saved[1] != 0,
                .allowLandscapeLeft = saved[2] != 0,
                .allowLandscapeRight = saved[3] != 0};
  } else {
    // A list of any other length can't be matched to the four fields, so the rotation goes back to
    // its initial values.
    rotation = {};
  }
  PlayerPrefsX::SetBool(kAutoRotationKey, enabled);
}

}  // namespace Tarnix::Core
