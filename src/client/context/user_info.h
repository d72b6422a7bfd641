#pragma once

#include "base/subscription.h"
#include "client/context/game_context_model.h"
#include "core/events/qz_event.h"
#include "core/rules/user_info_data_source.h"
#include "protocol/messages/core/user/user_info.gen.h"

namespace Tarnix::Core {

/// The signed-in player. Setters edit the game context's own record and, but for the settings,
/// tell the server nothing. Without data, whatever doesn't say otherwise throws
/// `NullReferenceError`: ask `IsAvailable` first.
class UserInfo final : public SharedModel<IUserInfoMessage, UserInfo>, public IUserInfoDataSource {
 public:
  static constexpr char kGameContextKey[] = "UserInfo";

  enum class UserInfoKeyType {
    Default,  ///< The whole record came from the game context.
    Level,
    Experience,
    Notifications,
    Energy,
  };

  /// The setters of level, experience and energy raise it even when the value is the same.
  static QzEvent<UserInfoKeyType>& OnUserInfoChanged();

  UserInfo();

  bool HasData() const override { return Data() && Data()->UserInfo(); }
  /// Whether the record is the built-in one, which the server hasn't given an id yet.
  bool WasBootstrapped() const { return HasData() && Id() < 1; }

  int32_t Id() const override { return Record().id; }
  std::string MobId() const override { return Record().mobId; }
  std::string Name() const { return Record().name; }
  int32_t Source() const { return Record().source; }
  int64_t CreatedTime() const { return Record().createdTime; }
  int64_t LastLoginTime() const { return HasData() ? Record().lastLoginTime : 0; }
  bool IsTestingUser() const { return HasData() && Record().isTestingUser; }

  // Progress. A model that has lost its record, as a reset empties it while a screen still reads,
  // answers no level and no experience.
  int32_t Level() const override { return HasData() ? Record().level : 0; }
  void SetLevel(int32_t level);
  int64_t Experience() const { return HasData() ? Record().experience : 0; }
  void SetExperience(int64_t experience);
  int32_t Happiness() const { return Record().happiness; }
  const std::vector<std::string>& UnlockedItemIds() const { return Record().unlockedItemIds; }
  bool HasUnlockedItem(std::string_view key) const;
  void UnlockItem(std::string key);

  // Balances and purchases
  int32_t Cash() const { return HasData() ? Record().cash : 0; }
  void SetCash(int32_t cash) { Record().cash = cash; }
  int64_t CashLastCheckpoint() const { return Record().cashLastCheckpoint; }
  void SetCashLastCheckpoint(int64_t time) { Record().cashLastCheckpoint = time; }
  int32_t Energy() const { return Record().energy; }
  void SetEnergy(int32_t energy);
  int32_t FavorAmount() const { return Record().favorAmount; }
  void SetFavorAmount(int32_t amount) { Record().favorAmount = amount; }
  bool IsPayer() const override { return Record().isPayer; }
  double LifetimeRevenue() const { return Record().lifetimeRevenue; }
  int32_t LastPurchaseTime() const { return Record().lastPurchaseTime; }
  void SetLastPurchaseTime(int32_t time) { Record().lastPurchaseTime = time; }

  // Settings. Changing one of these three queues a change event.
  bool EffectsSoundEnabled() const;
  void SetEffectsSoundEnabled(bool enabled);
  bool MusicSoundEnabled() const;
  void SetMusicSoundEnabled(bool enabled);
  bool AllLocalNotificationEnabled() const;
  void SetAllLocalNotificationEnabled(bool enabled);

  /// Whether the screen turns with the device. Kept on the device, and needs no data.
  bool RotationEnabled() const;
  void SetRotationEnabled(bool enabled);

  // Outside accounts
  std::string FacebookId() const { return Record().facebookId; }
  void SetFacebookId(std::string id) { Record().facebookId = std::move(id); }
  bool ReceivedFbInitialLoginBonus() const { return Record().receivedFbInitialLoginBonus; }
  bool LoggedInToFbAtLeastOnce() const { return Record().loggedInToFbAtLeastOnce; }
  std::string AppleSignInId() const { return Record().appleSignInId; }
  void SetAppleSignInId(std::string id) { Record().appleSignInId = std::move(id); }

  // Pacing of interstitial ads
  int64_t InterstitialAdsNextAvailableTimestamp() const {
    return Record().interstitialAdsNextAvailableTimestamp;
  }
  void SetInterstitialAdsNextAvailableTimestamp(int64_t time) {
    Record().interstitialAdsNextAvailableTimestamp = time;
  }
  int64_t InterstitialAdsLastSeenDayTimestamp() const {
    return Record().interstitialAdsLastSeenDayTimestamp;
  }
  void SetInterstitialAdsLastSeenDayTimestamp(int64_t time) {
    Record().interstitialAdsLastSeenDayTimestamp = time;
  }
  int32_t InterstitialAdsViewCountToday() const { return Record().interstitialAdsViewCountToday; }
  void SetInterstitialAdsViewCountToday(int32_t count) {
    Record().interstitialAdsViewCountToday = count;
  }

 private:
  UserInfoMessage& Record() const { return *Data()->UserInfo(); }
  static void RaiseUserInfoChanged(UserInfoKeyType key);
  void ChangeSoundSetting(bool SoundSettingsMessage::* setting, bool enabled);
  void HandleGameContextUpdated(const GameContextData& gameContextData);
  void HandleOnDispose() override;

  static inline Static<QzEvent<UserInfoKeyType>> _onUserInfoChanged;
  Subscription _gameContextUpdated;
};

}  // namespace Tarnix::Core
