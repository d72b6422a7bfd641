#pragma once

#include <string>
#include <vector>

#include "base/subscription.h"
#include "engine/scene/component.h"
#include "features/ads/interstitial_ads.h"
#include "features/ads/mediation.h"

namespace Tarnix {
class Button;
class Dropdown;
class Toggle;
namespace UI {
class CountdownLabel;
class FontController;
}  // namespace UI
}  // namespace Tarnix

// Views of the debug menu that try the game's services: the ads, the platform sign-in and the
// crash reporter.
namespace Tarnix::Core {

/// The ad network's state, the interstitial pacing and the rewarded-video limits, with buttons
/// that play a video or an interstitial and reset the interstitial wait.
class DebugAdsView final
    : public Behaviour,
      public Tarnix::RewardedVideoAds::IRewardedVideoAdsPlaybackManagerDelegate,
      public Tarnix::RewardedVideoAds::IInterstitialAdsManagerDelegate {
 public:
  static constexpr char kAdNetwork[] = "Mediation";
  static constexpr char kInterstitialString[] = "Interstitials Eligible";
  static constexpr char kInterstitialAvailableString[] = "Interstitial Available";
  static constexpr char kRewardedVideoInfoHeader[] = "RV Global Limiters: {0}";
  static constexpr char kRewardedVideoLimiterInfo[] = "{0}: {1}/{2}";
  static constexpr char kRewardedVideoPlacementInfo[] = "Placement: {0}";
  /// The game's own house network; "None" would be a build without ads.
  static constexpr char AdNetwork[] = "House";

  static void Describe(Fields<DebugAdsView>& fields);

  static bool AdsEnabled() { return std::string_view(AdNetwork) != "None"; }
  static bool InterstitialsEnabled();
  static bool InterstitialsAvailable();
  static void SetStatusLabel(UI::FontController& text, const std::string& prefix, bool enabled);
  static std::string TimeFormatter(int time);
  /// "TimerSpeedup" becomes "Timer Speedup"; a run of capitals stays together.
  static std::string PlacementDisplayName(
      Tarnix::RewardedVideoAds::RewardedVideoAdsPlacement placement);

  void TriggerAdsTestSuite();
  void PlayVideo();
  void PlayInterstitial();
  void ResetInterstitialTimeout();
  void OnRewardedVideoPlacementChanged();
  Tarnix::RewardedVideoAds::RewardedVideoAdsPlacement CurrentPlacement() const;

  void DidPlayVideo(bool result) override;
  void DidShowInterstitial(bool result) override;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void SetButtonsInteractable(bool interactable);
  void RefreshInterstitialAvailability();

  Ref<UI::FontController> _compilerStatusText;
  Ref<UI::FontController> _interstitialStatusText;
  Ref<UI::FontController> _interstitialAvailableText;
  Ref<UI::FontController> _rewardedVideoPlacementInfo;
  Ref<UI::CountdownLabel> _interstitialCountdown;
  std::vector<Ref<Button>> _testButtons;
  Ref<Dropdown> _rewardedVideoPlacementDropdown;
  std::vector<Tarnix::RewardedVideoAds::RewardedVideoAdsPlacement> _placementOptions;
  Subscription _placementChanged;
};

/// The platform sign-in's sign-out-on-next-switch flag. This platform's sign-in has none, so the
/// switch stays off and can't be used.
class DebugAppleSignInView final : public Behaviour {
 public:
  static void Describe(Fields<DebugAppleSignInView>& fields);

  void Refresh();
  void OnAppleSignInSuccess() { Refresh(); }
  void OnAppleSignInFailure(const std::string&, bool) { Refresh(); }
  void OnAppleSignOutSuccess() { Refresh(); }

  void OnEnable() override;
  void OnDisable() override;

 private:
  Ref<Toggle> _signOutOnNextMultitaskToggle;
  Subscriptions _signInEvents;
  Subscription _toggled;
};

/// Sends the crash reporter a test message.
class DebugCrashReporter final : public Behaviour {
 public:
  static void Describe(Fields<DebugCrashReporter>& fields);

  void HandleSendButtonPressed();
};

}  // namespace Tarnix::Core
