/*
 * Serves the tuning values of the current game context as typed getters, with the game's own
 * limits on some of them. Nearly all of them go through Record(), which gives the delivered record
 * or a blank one, so callers need no null check before the first load. On the way out, PositiveOr
 * replaces zero and negative numbers, MapOf stands in for a dictionary that is null, and std::min
 * caps waits that the player sits through. The fonts flag is the exception: it is worked out when
 * the game context is updated and kept until the next update with data.
 */
#pragma once

#include <algorithm>

#include "base/subscription.h"
#include "client/context/game_context_model.h"
#include "platform/device/device_constants.h"
#include "protocol/messages/core/shared_constants.gen.h"
#include "protocol/messages/core/shared_constants_source.h"

namespace Tarnix::Core {

/// The constants that currencies and memberships read.
class ISharedConstantsDataSource : public virtual Object {
 public:
  virtual int FavorCurrencyId() const = 0;
  virtual bool IsMembershipPurchasingEnabled() const = 0;
  virtual int NumberOfActiveMemberships() const = 0;
  virtual std::string MembershipProductIdentifierTemplate() const = 0;
  // Returned by reference, so an implementer has to own the map beyond the call; one built on the
  // spot would dangle.
  virtual const OrderedMap<int, std::string>& MembershipProductIdentifierTemplateByType() const = 0;
};

/// The server's tuning values. Before they arrive, each reads as its default, or else as zero or
/// empty. Lists and maps are good until the next update of the game context.
class SharedConstants final : public SharedModel<ISharedConstants, SharedConstants>,
                              public ISharedConstantsDataSource,
                              public IDeviceConstants {
 public:
  // The name under which an update carries this model. RecordIn looks under no other, so it has to
  // stay the same as the key in the game context data.
  static constexpr char kGameContextKey[] = "AppConstants";
  // Stands in for a served time-out of zero or less, and so also applies while the record is blank
  // and its field is zero. It is an int64_t like the field and the cap below, which lets std::min
  // deduce one type.
  static constexpr int64_t kDefaultGlobalEventMatchmakerPollingTimeout = 30;
  /// The longest that a placement check polls before it gives up, in seconds: the player waits
  /// under its spinner all along, so a served time-out of days must not hold them there.
  static constexpr int64_t kLongestMatchmakerPollingTimeout = 120;
  /// The longest that a sign-in with the phone's game service waits for its answer, in seconds.
  static constexpr int kLongestSocialPlatformAuthenticateTimeOut = 120;

  /// The record that an update of the game context delivered, if it delivered one.
  static Ref<SharedConstantsMessage> RecordIn(const GameContextData& updated);

  // Subscribes to the updates of the game context through a weak binding, so the subscription
  // alone doesn't keep the model alive.
  SharedConstants();

  // Both steps are needed: the model's data can be there while the record inside it is still null.
  // Record() relies on this check before it dereferences the two.
  bool HasData() const override { return Data() && Data()->SharedConstants(); }

  /// Whether the device's language needs the system's fonts in place of the game's.
  bool IsFontsDowngradeRequired() const { return _isFontsDowngradeRequired; }

  // Presentation
  const OrderedMap<std::string, std::string>& AudioFileForAction() const {
    // The map belongs to the record, or is the shared empty one. Copy it if it has to outlast the
    // next update.
    return MapOf(Record().audioFileForAction);
  }
  // Strings are returned by value, unlike the lists and maps, so a caller can keep one across an
  // update.
  std::string HelpUrl() const { return Record().helpUrl; }
  std::string BackgroundPrefab() const { return Record().backgroundPrefab; }
  bool ShouldSnapshotUI() const { return Record().shouldSnapshotUI; }
  // One of the overrides that platform code reaches through IDeviceConstants, without knowing this
  // class.
  float DeviceRotationDelay() const override { return Record().deviceRotationDelay; }
  bool MatchReferenceResolution() const { return Record().matchReferenceResolution; }
  int ReferenceResolutionWidth() const { return Record().referenceResolutionWidth; }
  int ReferenceResolutionHeight() const { return Record().referenceResolutionHeight; }
  bool MatchToReferenceResolutionHeight() const {
    return Record().matchToReferenceResolutionHeight;
  }
  float MinDownsizePercentage() const { return Record().minDownsizePercentage; }

  // Fonts and text
  const std::vector<std::string>& FontsDowngradeLanguages() const {
    // CheckIfFontsDowngradeRequired searches the device's language code for each of these entries,
    // so a short entry covers all the regional codes that contain it.
    return Record().fontsDowngradeLanguages;
  }
  bool DowngradeFontsIfMissingCharacters() const {
    return Record().downgradeFontsIfMissingCharacters;
  }
  const OrderedMap<std::string, std::string>& LocalizationSystemFontMap() const {
    // The record's field says "device" where the getter says "system"; they are the same map.
    return MapOf(Record().localizationDeviceFontMap);
  }
  const std::vector<std::string>& AdditionalFontAssets() const {
    // Any entry here turns the fonts downgrade off, whatever the device's language. The flag
    // follows at the next update, not when this list is read.
    return Record().additionalFontAssets;
  }
  bool ShouldLoadAdditionalFontAssetsBeforeGameStart() const {
    return Record().shouldLoadAdditionalFontAssetsBeforeGameStart;
  }
  bool ShouldLNConvertUnicodePointToUTF8() const {
    return Record().shouldLNConvertUnicodePointToUTF8;
  }

  // Caches, assets and quality
  int CacheMaximumAvailableDiskSpace() const { return Record().cacheMaximumAvailableDiskSpace; }
  int CacheExpirationDelay() const { return Record().cacheExpirationDelay; }
  int64_t OfflineCacheExpirationTime() const {
    // Without a positive time the cache has no practical expiry. Compare against this value with
    // care: adding a present time to INT64_MAX would overflow.
    return PositiveOr(Record().offlineCacheExpirationTime, INT64_MAX);
  }
  int CacheVersion() const { return Record().cacheVersion; }
  int64_t ScheduledClientCacheResetTimestamp() const {
    return Record().scheduledClientCacheResetTimestamp;
  }
  bool UseAsyncLoading() const { return Record().useAsyncLoading; }
  int LoadAssetTrackingTimeout() const {
    // A served 0 or -1 reads as 150000, so this getter can't be used to switch the time-out off
    // with zero; a served 20000 stays 20000.
    return PositiveOr(Record().loadAssetTrackingTimeout, 150000);
  }
  const OrderedMap<std::string, std::string>& QualityTieredAssets() const {
    return MapOf(Record().qualityTieredAssets);
  }
  AssetQuality DeviceTier() const { return Record().deviceTier; }
  std::string DeviceLODTier() const { return Record().deviceLODTier; }
  bool UseAssetLODs() const { return Record().useAssetLODs; }
  // Passed on as served, with no lower or upper bound, so a platform caller gets zero if the
  // record says zero.
  int TargetFrameRate() const override { return Record().targetFrameRate; }
  int AntiAliasing() const { return Record().antiAliasing; }
  const std::vector<std::string>& AssetBundlesToUnload() const {
    return Record().assetBundlesToUnload;
  }
  bool AssetBundleLoadRetryEnabled() const { return Record().assetBundleLoadRetryEnabled; }
  int AssetBundleLoadMaxRetries() const { return Record().assetBundleLoadMaxRetries; }
  bool DestroyDecorationNodeSpecifierAfterNodeLoaded() const {
    return Record().destroyDecorationNodeSpecifierAfterNodeLoaded;
  }

  // Tracking and diagnostics
  int TotalPrefabLoadFailureTrackingThreshold() const override {
    return Record().totalPrefabLoadFailureTrackingThreshold;
  }
  int DistinctPrefabLoadFailureTrackingThreshold() const override {
    return Record().distinctPrefabLoadFailureTrackingThreshold;
  }
  bool ShouldTrackFailures() const override { return Record().shouldTrackFailures; }
  bool ShouldAlwaysTrackPrefabLoaderFailure() const override {
    return Record().shouldAlwaysTrackPrefabLoaderFailure;
  }
  bool IsPerformanceTrackingEnabled() const { return Record().performanceTrackingEnabled; }
  int DiskSpaceTrackingInterval() const { return Record().diskSpaceTrackingInterval; }
  int DrawCallTrackingInterval() const { return Record().drawCallTrackingInterval; }
  bool ShouldTrackMemoryWarnings() const override { return Record().shouldTrackMemoryWarnings; }
  bool trackUserApplicationQuitEnabled() const { return Record().trackUserApplicationQuitEnabled; }
  int trackUserApplicationQuitMovesLeft() const {
    // The fallback hangs on HasData() and not on the number, so that a served 0 stays 0.
    // PositiveOr would turn that 0 into 5. Before the record arrives the answer is 5.
    return HasData() ? Record().trackUserApplicationQuitMovesLeft : 5;
  }
  int PerformanceTrackerFlushInterval() const { return Record().performanceTrackerFlushInterval; }
  bool DisableLogOfflineCache() const { return Record().disableLogOfflineCache; }
  int MaxOfflineLogFiles() const { return Record().maxOfflineLogFiles; }
  Ref<TrackingPreferenceMessage> TrackingPreference() const { return Record().trackingPreference; }
  bool DisableCrashReport() const { return Record().disableCrashReport; }

  // Notifications and sharing
  bool ShouldUseNotificationPreauthorizationDialog() const {
    return Record().shouldUseNotificationPreauthorizationDialog;
  }
  bool ShouldAlwaysPromptForNotificationPermissions() const {
    return Record().shouldAlwaysPromptForNotificationPermissions;
  }
  int MinLevelForShareSheet() const { return Record().minLevelForShareSheet; }
  bool ShouldShowShareSheet() const { return Record().shouldShowShareSheet; }
  int MinLevelForReplayKit() const { return Record().minLevelForReplayKit; }

  // Facebook
  int FbInvitableFriendRefreshDelay() const { return Record().fbInvitableFriendRefreshDelay; }
  int FbFriendsPlayingGameRefreshDelay() const { return Record().fbFriendsPlayingGameRefreshDelay; }
  bool FacebookInitialLoginBonusEnabled() const {
    return Record().facebookInitialLoginBonusEnabled;
  }
  std::string FbAppInviteAppLinkUrl() const { return Record().fbAppInviteAppLinkUrl; }
  std::string FbAppInvitePreviewImageUrl() const { return Record().fbAppInvitePreviewImageUrl; }
  bool FbSetAdvertiserTrackingEnabled() const {
    // The record names this field the other way round from the getter. This one and the override
    // flag below are two separate values, and neither getter looks at the other.
    return Record().setFacebookAdvertiserTrackingEnabled;
  }
  bool FbOverrideAdvertiserTrackingEnabled() const {
    return Record().overrideFacebookAdvertiserTracking;
  }
  std::string FbPermissions() const { return Record().fbPermissions; }
  std::string FbFieldsRequested() const { return Record().fbFieldsRequested; }

  // Social sign-on
  bool SocialSignOnEnabled() const { return Record().socialSignOnEnabled; }
  bool ShouldSignOutOfAllNetworks() const { return Record().shouldSignoutOfAllNetworks; }
  const OrderedMap<std::string, int>& SocialSignOnSuppressMessages() const {
    return MapOf(Record().socialSignOnSuppressMessages);
  }
  // The field is named for Game Center, while the getter stands for whichever social platform the
  // device has.
  bool AutomaticLoginToSocialPlatform() const { return Record().automaticLoginToGameCenter; }
  const OrderedMap<std::string, std::string>& SocialSignOnNetworkDisplayNames() const {
    return MapOf(Record().socialSignOnNetworkDisplayNames);
  }
  /// A sign-in that the player asked for waits under the processing spinner until the service
  /// answers or this time has passed, so a served time-out of days must not hold it there.
  int SocialPlatformAuthenticateTimeOut() const {
    // The fallback is applied before the cap: a served 0 becomes 30, 45 stays 45 and 600 is cut to
    // 120. The cap is declared as int because std::min needs both arguments to have one type.
    return std::min(PositiveOr(Record().socialPlatformAuthenticateTimeOut, 30),
                    kLongestSocialPlatformAuthenticateTimeOut);
  }
  std::string SocialSignOnApiVersion() const { return Record().socialSignOnApiVersion; }
  bool AppleSignInEnabled() const { return Record().appleSignInEnabled; }

  // Login and news
  int TimedOutLoginDelay() const { return Record().timedOutLoginDelay; }
  int NewsPollingInterval() const { return Record().newsPollingInterval; }

  // Ads
  int RewardedVideoAdsRequestCooldown() const {
    // A served zero doesn't mean "no cooldown": 0 and -1 both read as 300, while 1 is the shortest
    // that the server can set.
    return PositiveOr(Record().rewardedVideoAdsRequestCooldown, 300);
  }
  int RewardedVideoAdsRequestTimeout() const {
    return PositiveOr(Record().rewardedVideoAdsRequestTimeout, 5);
  }
  int RewardedVideoAdsPlayTimeout() const {
    return PositiveOr(Record().rewardedVideoAdsPlayTimeout, 10);
  }
  int RewardedVideoAdsMultitaskTimeout() const {
    // The smallest fallback of the rewarded video times. As the number is an int, 1 is also the
    // least that this can return.
    return PositiveOr(Record().rewardedVideoAdsMultitaskTimeout, 1);
  }
  bool InterstitialAdsEnabled() const { return Record().interstitialAdsEnabled; }
  // Only reports the served flag. Whether the player has paid is for the caller to find out.
  bool InterstitialAdsForNonPayerOnly() const { return Record().onlyShowInterstitialToNonPayers; }
  int InterstitialAdsTimePeriod() const {
    // 86400 seconds is one day, the wait that holds until the record arrives. After that the
    // served number counts as it is, and a served 0 stays 0, since the test is on HasData() and
    // not on the value.
    return HasData() ? Record().minTimeUntilNextInterstitialAdInSeconds : 86400;
  }
  int InterstitialAdsPlayAttempts() const {
    // At least one attempt, so a loop that counts up to this number runs once even if the server
    // sends 0.
    return PositiveOr(Record().interstitialAdsPlayAttempts, 1);
  }
  int InterstitialAdsRequestTimeout() const {
    return PositiveOr(Record().interstitialAdsRequestTimeout, 5);
  }
  int InterstitialAdsRequestCooldown() const {
    // The same fallback as for rewarded videos, but a field of its own: changing one cooldown
    // leaves the other alone.
    return PositiveOr(Record().interstitialAdsRequestCooldown, 300);
  }
  int InterstitialAdsShowTimeout() const {
    return PositiveOr(Record().interstitialAdsShowTimeout, 5);
  }
  // A plain threshold without a fallback: with 0 in the record, a test for "level at least this"
  // lets every level pass.
  int MinLevelForInterstitialAds() const { return Record().minLevelForInterstitialAds; }
  int InterstitialAdsPlacement() const { return Record().interstitialAdsPlacement; }
  int InterstitialAdsSuppressDuration() const { return Record().interstitialAdsSuppressDuration; }
  int MinStoreProductPriceTierToRemoveIntersitialAds() const {
    return Record().minStoreProductPriceTierToRemoveInterstitialAds;
  }
  bool ShowNoAdsBanner() const { return Record().showNoAdsBanner; }
  int InterstitialAdsDayCap() const { return Record().interstitialAdsDayCap; }

  // Reward icons
  std::string QuestRewardIconCash() const { return Record().questRewardIconCash; }
  std::string QuestRewardIconCash2() const { return Record().questRewardIconCash2; }
  std::string QuestRewardIconExp() const { return Record().questRewardIconExp; }
  std::string QuestRewardIconFavor() const { return Record().questRewardIconFavor; }
  std::string QuestRewardIconFood() const { return Record().questRewardIconFood; }
  std::string QuestRewardIconStars() const { return Record().questRewardIconStars; }
  std::string QuestRewardIconEnergy() const { return Record().questRewardIconEnergy; }
  std::string QuestRewardIconExpansion() const { return Record().questRewardIconExpansion; }
  std::string InteractiveRewardIconCash() const { return Record().interactiveRewardIconCash; }
  std::string InteractiveRewardIconCash2() const { return Record().interactiveRewardIconCash2; }
  std::string InteractiveRewardIconExp() const { return Record().interactiveRewardIconExp; }
  std::string InteractiveRewardIconFavor() const { return Record().interactiveRewardIconFavor; }
  std::string CrossPromoQuestThumbnailImagePath() const {
    return Record().crossPromoQuestThumbnailImagePath;
  }

  // Economy
  int CashCurrencyId() const { return Record().cashCurrencyId; }
  // Overrides ISharedConstantsDataSource, so currency code can ask for this id without depending
  // on the whole class. The other currency ids are reached through this class alone.
  int FavorCurrencyId() const override { return Record().favorCurrencyId; }
  int Cash2CurrencyId() const { return Record().cash2CurrencyId; }
  int SocialPointsCurrencyId() const { return Record().socialPointsCurrencyId; }
  int FoodCurrencyId() const { return Record().foodCurrencyId; }
  int MaxDailyBonusCount() const { return Record().maxDailyBonusCount; }
  bool CheckStorageCapacityForLoot() const { return Record().checkStorageCapacityForLoot; }
  const OrderedMap<int, int>& ProratedFertilizeCostParameters() const {
    // A null dictionary and an empty one look the same to the caller, who must be ready for a key
    // that isn't there.
    return MapOf(Record().proratedFertilizeCostParameters);
  }
  bool UseCurvedProratedFertilizeCost() const { return Record().useCurvedProratedFertilizeCost; }
  const OrderedMap<int, std::string>& BoardPositionFinderMap() const {
    return MapOf(Record().boardPositionFinderMap);
  }

  // Store, cross-promotion and attribution
  std::string AndroidProjectId() const { return Record().androidProjectId; }
  // The field is named for Apple's in-app product sheet, and the getter passes it on under a name
  // that fits each platform's store.
  bool DisableNativeAppStore() const { return Record().disableSkStoreProductViewController; }
  bool XpromoDirectInstallEnabled() const { return Record().xpromoDirectInstallEnabled; }
  float XpromoGameLaunchCheckDelay() const {
    // The field is a float, and the 1 is converted to match it: 0 gives 1.0, while 0.5 is positive
    // and stays 0.5.
    return PositiveOr(Record().xpromoGameLaunchCheckDelay, 1);
  }
  std::string AdjustAppToken() const { return Record().adjustAppToken; }
  const OrderedMap<std::string, std::string>& AdjustEventsToTrack() const {
    return MapOf(Record().adjustEventsToTrack);
  }
  bool IsMembershipPurchasingEnabled() const override {
    return Record().isMembershipPurchasingEnabled;
  }
  int NumberOfActiveMemberships() const override { return Record().numberOfActiveMemberships; }
  std::string MembershipProductIdentifierTemplate() const override {
    return Record().membershipProductIdentifierTemplate;
  }
  const OrderedMap<int, std::string>& MembershipProductIdentifierTemplateByType() const override {
    // Takes the empty map when the dictionary is null, so the reference that the interface
    // promises is valid before the first load too.
    return MapOf(Record().membershipProductIdentifierTemplateByType);
  }

  // Events
  const std::vector<int>& GlobalEventLeaderboardUserPointDelimiters() const {
    return Record().globalEventLeaderboardUserPointDelimiters;
  }
  int64_t GlobalEventMatchmakerPollingTimeout() const {
    // The fallback comes first and then the cap: 0 gives 30, 90 stays 90, and a day of 86400
    // seconds is cut to 120. In the other order a served 0 would still give 30, but the fallback
    // itself would no longer be held to the cap.
    return std::min(PositiveOr(Record().globalEventMatchmakerPollingTimeout,
                               kDefaultGlobalEventMatchmakerPollingTimeout),
                    kLongestMatchmakerPollingTimeout);
  }
  int64_t GlobalEventLeaderboardMinRefreshInterval() const {
    return Record().globalEventLeaderboardMinRefreshInterval;
  }
  int GlobalEventMaxDisplayRank() const { return Record().globalEventMaxDisplayRank; }
  bool ShouldSkipRanksForTiesInGlobalEventLeaderboard() const {
    return Record().shouldSkipRanksForTiesInGlobalEventLeaderboard;
  }
  const OrderedMap<int, int>& ReplayEventDemotions() const {
    return MapOf(Record().replayEventDemotions);
  }
  const OrderedMap<int, int>& ReplayEventPromotions() const {
    return MapOf(Record().replayEventPromotions);
  }
  const std::vector<int>& KingOfTheHillLeaderboardPointDelimiters() const {
    return Record().kingOfTheHillLeaderboardPointDelimiters;
  }
  int KingOfTheHillMatchmakerPollingTimeout() const {
    // The field is an int and the cap an int64_t, so <int> is spelled out to give std::min one
    // type; 120 fits without loss. Only the upper end is bounded here: 600 becomes 120, and 0
    // stays 0, unlike in the global event's time-out.
    return std::min<int>(Record().kingOfTheHillMatchmakerPollingTimeout,
                         kLongestMatchmakerPollingTimeout);
  }
  int KingOfTheHillLeaderboardMinRefreshInterval() const {
    return Record().kingOfTheHillLeaderboardMinRefreshInterval;
  }
  int KingOfTheHillDethronementPollInterval() const {
    return Record().kingOfTheHillDethronementPollInterval;
  }
  int MinPointsRequiredForReceivingKingOfTheHillRewards() const {
    return Record().minPointsRequiredForReceivingKingOfTheHillRewards;
  }
  bool ShouldSkipRanksForTiesInKingOfTheHillLeaderboard() const {
    return Record().shouldSkipRanksForTiesInKingOfTheHillLeaderboard;
  }

  // Tracking-permission dialog
  bool ShouldShowAppleTrackingDialog() const { return Record().shouldShowAppleTrackingDialog; }
  bool DelayedAppleTrackingDialogEnabled() const {
    return Record().delayedAppleTrackingDialogEnabled;
  }
  bool ShouldShowPreAuthDialogForAppleTracking() const {
    return Record().shouldShowPreAuthDialogForAppleTracking;
  }
  std::string PreAuthDialogForAppleTrackingText() const {
    return Record().preAuthDialogForAppleTrackingText;
  }
  std::string PreAuthDialogForAppleTrackingHeader() const {
    return Record().preAuthDialogForAppleTrackingHeader;
  }

 private:
  // Number is deduced from the served value alone. type_identity_t keeps the fallback out of the
  // deduction, so a plain 1 can go with a float and 30 with an int64_t without a cast.
  template <class Number>
  static Number PositiveOr(Number value, std::type_identity_t<Number> fallback) {
    // Zero counts as "not served", the value that a number has when nobody set it. Use a HasData()
    // test instead where a served zero has a meaning of its own.
    return value > 0 ? value : fallback;
  }

  // Lets getters return a reference even when the record has no dictionary. The type comes from
  // the dictionary's own data member, so a new kind of map needs no change here.
  template <class Dictionary>
  static const decltype(Dictionary::data)& MapOf(const Ref<Dictionary>& dictionary) {
    // Static, because a local map would be gone when the reference is used. Each dictionary type
    // has one of its own, which is const and shared by all the getters of that type.
    static const decltype(Dictionary::data) kEmpty;
    return dictionary ? dictionary->data : kEmpty;
  }

  // Never null, and the one place that decides between served and blank values. A new getter
  // should read through it and not through Data().
  const SharedConstantsMessage& Record() const;
  void HandleGameContextUpdated(const GameContextData& gameContextData);
  void CheckIfFontsDowngradeRequired();
  void HandleOnDispose() override;

  // Made with the model and not written to by this class, so what is read before the first load
  // stays the same. References to its lists are good for as long as the model lives.
  Ref<SharedConstantsMessage> _blank = New<SharedConstantsMessage>();
  // False until an update with data says otherwise, so text drawn before that uses the game's own
  // fonts.
  bool _isFontsDowngradeRequired = false;
  // Held for as long as the model listens; HandleOnDispose resets it, so that no update reaches a
  // disposed model.
  Subscription _gameContextUpdated;
};

namespace TrackingPreferencesMessageExtensions {

// Tells a category that the server listed from one that it didn't, which the priority alone can't
// do: a listed category may itself carry the "not set" number.
bool HasPriorityForCategory(const TrackingPreferenceMessage& preferences,
                            const std::string& category);
/// 800, "not set", for a category that the server didn't name.
int GetPriorityForCategory(const TrackingPreferenceMessage& preferences,
                           const std::string& category);
bool HasRootPriority(const TrackingPreferenceMessage& preferences);
// Looks up "root" like any other category, so it too gives "not set" when the server left it out.
int GetRootPriority(const TrackingPreferenceMessage& preferences);

}  // namespace TrackingPreferencesMessageExtensions
}  // namespace Tarnix::Core
