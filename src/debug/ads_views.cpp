/*
 * Backs three debug menu pages and registers the menu items that tie each page's title to its
 * prefab. On enabling, the ads page builds the dropdown captions and _placementOptions side by
 * side, and afterwards the dropdown's index selects the placement for the limits text, playback
 * and reward. Playing an ad disables the test buttons and hands the view over as delegate; the
 * callback enables them again and redraws the figures. The sign-in page redraws on every sign-in
 * event it subscribes to while enabled, and the crash page forwards a button press.
 */
#include "debug/ads_views.h"

#include <regex>
#include <utility>

#include "base/format.h"
#include "base/log.h"
#include "base/numbers.h"
#include "core/time/time_utils.h"
#include "core/types/type_table.h"
#include "debug/debug_menu.h"
#include "engine/authoring/fields.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/dropdown.h"
#include "engine/ui/controls/toggle.h"
#include "features/ads/rewarded_video_config.h"
#include "features/social/apple_sign_in_manager.h"
#include "platform/ads/ad_network.h"
#include "platform/diagnostics/crash_reporter.h"
#include "ui/text/countdown_label.h"
#include "ui/text/font_controller.h"
#include "ui/widgets/buttons/toggle_extensions.h"

namespace Tarnix::Core {

namespace {

using namespace Tarnix::RewardedVideoAds;
using P = RewardedVideoAdsPlacement;

struct InGameDebugAdsIntegrationMenuItem final : InGameDebugMenuItem {
  static constexpr char kName[] = "Ads";
  static constexpr char kPrefabName[] = "DebugAdsView";
  std::string Name() const override { return kName; }
  std::string PrefabName() const override { return kPrefabName; }
};
// Naming InGameDebugMenuItem as a base is what lets a search of the type table by that interface
// find this item; the default constructor lets the table create it.
const TypeRegistration<InGameDebugAdsIntegrationMenuItem, InGameDebugMenuItem> kAdsItem;

struct InGameDebugAppleSignInMenuItem final : InGameDebugMenuItem {
  static constexpr char kName[] = "Apple Sign In";
  static constexpr char kPrefabName[] = "DebugAppleSignInView";
  std::string Name() const override { return kName; }
  std::string PrefabName() const override { return kPrefabName; }
};
const TypeRegistration<InGameDebugAppleSignInMenuItem, InGameDebugMenuItem> kSignInItem;

struct InGameDebugCrashReporterMenuItem final : InGameDebugMenuItem {
  std::string Name() const override { return "Debug Crash Reporter"; }
  std::string PrefabName() const override { return "DebugCrashReporter"; }
};
const TypeRegistration<InGameDebugCrashReporterMenuItem, InGameDebugMenuItem> kCrashItem;

/// Every placement in the order of its declaration, by the name it is declared with.
constexpr std::pair<RewardedVideoAdsPlacement, const char*> kPlacements[] = {
    {P::RewardedVideoAdsPlacementNone, "None"},
    {P::RewardedVideoAdsPlacementHUD, "HUD"},
    {P::RewardedVideoAdsPlacementTimerSpeedup, "TimerSpeedup"},
    {P::RewardedVideoAdsPlacementLevelSelect, "LevelSelect"},
    {P::RewardedVideoAdsPlacementLevelComplete, "LevelComplete"},
    {P::RewardedVideoAdsPlacementFreeDart, "FreeDart"},
    {P::RewardedVideoAdsPlacementCallHotAirBalloon, "CallHotAirBalloon"},
    {P::RewardedVideoAdsPlacementDailyBonus, "DailyBonus"},
    {P::RewardedVideoAdsPlacementGameLobbyHUD, "GameLobbyHUD"},
    {P::RewardedVideoAdsPlacementSpin, "Spin"},
    {P::RewardedVideoAdsPlacementBattleSpeedUp, "BattleSpeedUp"},
    {P::RewardedVideoAdsPlacementScratcher, "Scratcher"},
    {P::RewardedVideoAdsPlacementMoreEnergy, "MoreEnergy"},
    {P::RewardedVideoAdsPlacementMoreTime, "MoreTime"},
    {P::RewardedVideoAdsPlacementNoDoomPlusResources, "NoDoomPlusResources"},
    {P::RewardedVideoAdsPlacementAntiChocolatePlusResources, "AntiChocolatePlusResources"},
    {P::RewardedVideoAdsPlacementOutOfEnergy, "OutOfEnergy"},
    {P::RewardedVideoAdsPlacementOutOfMoves, "OutOfMoves"},
    {P::RewardedVideoAdsPlacementPostGameMoreKeys, "PostGameMoreKeys"},
    {P::RewardedVideoAdsPlacementAutoDaub, "AutoDaub"},
    {P::RewardedVideoAdsPlacementEnterTournament, "EnterTournament"},
    {P::RewardedVideoAdsPlacementReplayTournament, "ReplayTournament"},
    {P::RewardedVideoAdsPlacementCashMultiplierBoost, "CashMultiplierBoost"},
    {P::RewardedVideoAdsPlacementDoubleWelcomeBonus, "DoubleWelcomeBonus"},
    {P::RewardedVideoAdsPlacementLevelSelectMoreMoves, "LevelSelectMoreMoves"},
    {P::RewardedVideoAdsPlacementLevelSelectMoreChests, "LevelSelectMoreChests"},
    {P::RewardedVideoAdsPlacementLevelSelectPowerUp, "LevelSelectPowerUp"},
};

// May return null, so callers test the result before using it.
Ref<IInterstitialAdsManager> Interstitials() {
  return InterstitialAdsManagerFactory::GetInterstitialAdsManager();
}

}  // namespace

// Ads.

void DebugAdsView::Describe(Fields<DebugAdsView>& fields) {
  fields.Required("compilerStatusText", &DebugAdsView::_compilerStatusText);
  fields.Required("interstitialStatusText", &DebugAdsView::_interstitialStatusText);
  fields.Required("interstitialAvailableText", &DebugAdsView::_interstitialAvailableText);
  fields.Required("rewardedVideoPlacementInfo", &DebugAdsView::_rewardedVideoPlacementInfo);
  fields.Required("interstitialCountdown", &DebugAdsView::_interstitialCountdown);
  // Optional, so the list may be empty; SetButtonsInteractable then has nothing to do and also
  // skips null entries.
  fields.Optional("testButtons", &DebugAdsView::_testButtons);
  fields.Required("rewardedVideoPlacementDropdown", &DebugAdsView::_rewardedVideoPlacementDropdown);
  fields.Method("TriggerAdsTestSuite", &DebugAdsView::TriggerAdsTestSuite);
  fields.Method("PlayVideo", &DebugAdsView::PlayVideo);
  fields.Method("PlayInterstitial", &DebugAdsView::PlayInterstitial);
  fields.Method("ResetInterstitialTimeout", &DebugAdsView::ResetInterstitialTimeout);
}
REGISTER_TYPE(DebugAdsView);

// Eligibility concerns the user and is separate from the waiting time, which
// InterstitialsAvailable looks at; a user can be eligible and still have to wait.
bool DebugAdsView::InterstitialsEnabled() {
  const auto manager = Interstitials();
  return AdsEnabled() && manager && manager->IsUserEligibleForInterstitialAds();
}

bool DebugAdsView::InterstitialsAvailable() {
  const auto manager = Interstitials();
  return AdsEnabled() && InterstitialAdsConfig::TimeRemaining() >= 0 && manager &&
         manager->HasPassedTimePeriod();
}

// Writes the state as coloured rich text, for instance "Interstitials Eligible: " followed by a
// green TRUE.
void DebugAdsView::SetStatusLabel(UI::FontController& text, const std::string& prefix,
                                  bool enabled) {
  text.SetText(Format("{0}: {1}", prefix,
                      enabled ? "<color=green>TRUE</color>" : "<color=red>FALSE</color>"));
}

// Static and taking a plain int, so that it can serve the countdown as its formatter.
// RefreshInterstitialAvailability calls it for the first figure too, which keeps both writers of
// the label to one wording.
std::string DebugAdsView::TimeFormatter(int time) {
  return Format("{0}: <color=red>Unavailable</color> for {1}", kInterstitialAvailableString,
                TimeUtils::FormatDayOrHMSString(time));
}

std::string DebugAdsView::PlacementDisplayName(RewardedVideoAdsPlacement placement) {
  const auto found = std::ranges::find(kPlacements, placement, &std::pair<P, const char*>::first);
  // A placement that the table lacks gets an empty caption. A placement added to the enumeration
  // therefore needs a row in kPlacements, which is also the list OnEnable offers from.
  if (found == std::end(kPlacements)) return {};
  // Matches capitals inside a word that lead into a non-capital, and the replacement puts a space
  // before them. In "TimerSpeedup" the T is skipped because \B fails at the start, and the S
  // matches because "p" follows, giving "Timer Speedup". "HUD" stays whole, as no other character
  // follows its capitals. The pattern is static, so it is compiled once.
  static const std::regex kWordStart(R"re((\B[A-Z]+?(?=[A-Z][^A-Z])|\B[A-Z]+?(?=[^A-Z])))re");
  return std::regex_replace(std::string(found->second), kWordStart, " $1");
}

void DebugAdsView::OnEnable() {
  SetButtonsInteractable(AdsEnabled());
  RefreshInterstitialAvailability();
  // Reads "Mediation: House" with the constants as they stand.
  _compilerStatusText->SetText(Format("{0}: {1}", kAdNetwork, AdNetwork));
  SetStatusLabel(*_interstitialStatusText, kInterstitialString, InterstitialsEnabled());
  const auto mediation = MediationAdsManager::Instance();
  // The mediation manager is a shared instance that may already be running, and the page can be
  // enabled repeatedly, so it is initialised only when needed.
  if (!mediation->IsInitialized()) mediation->Initialize();

  // Emptied on each enabling; otherwise entries from the previous time would stay in front and
  // shift every index against the new captions.
  _placementOptions.clear();
  std::vector<std::string> options;
  const auto constants = MediationConstants::Instance();
  for (const auto& [placement, name] : kPlacements) {
    // Only placements that have a mediation name, and that the ad network knows under that name,
    // are offered.
    const auto placementName = constants->PlacementNameForPlacement(placement);
    if (!placementName || placementName->empty()) continue;
    if (!AdNetworkLocator::Get().GetPlacementInfo(*placementName)) continue;
    // The two lists must grow together, since CurrentPlacement uses the dropdown's index in
    // _placementOptions. If the first two rows of kPlacements are skipped, the third,
    // TimerSpeedup, gets index 0 in both.
    _placementOptions.push_back(placement);
    options.push_back(PlacementDisplayName(placement));
  }
  _rewardedVideoPlacementDropdown->SetOptions(std::move(options));
  _placementChanged = _rewardedVideoPlacementDropdown->onValueChanged.Subscribe(
      Bind(this, [this](int) { OnRewardedVideoPlacementChanged(); }));
  // Selects the first entry without raising the event, and the explicit call below then writes the
  // limits text. That call is also needed when the value was 0 already or the list is empty.
  _rewardedVideoPlacementDropdown->SetValueWithoutNotify(0);
  OnRewardedVideoPlacementChanged();
}

// Undoes what OnEnable started: the dropdown handler is dropped, so that enabling again leaves
// just one, and the countdown stops writing to its label.
void DebugAdsView::OnDisable() {
  _placementChanged.Reset();
  _interstitialCountdown->StopCountdown();
}

void DebugAdsView::SetButtonsInteractable(bool interactable) {
  for (const Ref<Button>& button : _testButtons) {
    if (button) button->SetInteractable(interactable);
  }
}

// Chooses who writes the availability label: a fixed TRUE, or the countdown with the time left. It
// has to run again after whatever changes the waiting time, which is why the interstitial handlers
// end with it.
void DebugAdsView::RefreshInterstitialAvailability() {
  if (InterstitialsAvailable()) {
    // Stopped before the label is written, or the next tick would replace TRUE with a remaining
    // time.
    _interstitialCountdown->StopCountdown();
    SetStatusLabel(*_interstitialAvailableText, kInterstitialAvailableString, true);
    return;
  }
  // The countdown writes only while it is enabled in an active object, and the label is its own:
  // the first figure is written here too, so that the label never keeps an earlier TRUE.
  _interstitialAvailableText->SetText(
      TimeFormatter(SaturateToInt(std::max<int64_t>(InterstitialAdsConfig::TimeRemaining(), 0))));
  _interstitialCountdown->SetupCountdown(InterstitialAdsConfig::TimeRemaining(),
                                         Delegate<std::string(int)>(&DebugAdsView::TimeFormatter),
                                         nullptr, nullptr);
}

RewardedVideoAdsPlacement DebugAdsView::CurrentPlacement() const {
  const int index = _rewardedVideoPlacementDropdown->Value();
  // Falls back to the None placement for an index outside the list. With no placements offered,
  // the dropdown's 0 is already out of range, because the list's size is 0.
  if (index < 0 || index >= std::ssize(_placementOptions)) return P::RewardedVideoAdsPlacementNone;
  return _placementOptions[index];
}

// Rebuilds the whole limits text from the current counts. One limiter of 3600 seconds with 2 of 5
// videos seen and a placement balance of 4 gives "RV Global Limiters: 3600: 2/5, Placement: 4".
// Missing config or views leave the limiters out.
void DebugAdsView::OnRewardedVideoPlacementChanged() {
  std::string limits;
  const auto config = RewardedVideoAdsConfigFactory::GetRewardedVideoAdsConfig();
  const auto views = RewardedVideoAdsUserViewsFactory::GetRewardedVideoAdsUserViews();
  if (config && views) {
    for (const auto& limiter : config->Limiter()) {
      if (!limiter) continue;
      if (!limits.empty()) limits += ", ";
      limits += Format(kRewardedVideoLimiterInfo, limiter->seconds,
                       views->VideosSeenInTimePeriod(limiter->seconds), limiter->videos);
    }
  }
  // The balance shows as 0 when there are no user views or none for this placement.
  const auto placementViews = views ? views->UserViewsForPlacement(CurrentPlacement()) : nullptr;
  limits +=
      ", " + Format(kRewardedVideoPlacementInfo, placementViews ? placementViews->balance : 0);
  _rewardedVideoPlacementInfo->SetText(Format(kRewardedVideoInfoHeader, limits));
}

void DebugAdsView::TriggerAdsTestSuite() {
  AdNetworkLocator::Get().ValidateIntegration();
}

void DebugAdsView::PlayVideo() {
  if (!AdsEnabled()) return;
  // Disabled before the request goes out: were the manager to answer within the call, disabling
  // afterwards would undo what DidPlayVideo had just enabled.
  SetButtonsInteractable(false);
  RewardedVideoAdsPlaybackManagerFactory::GetRewardedVideoAdsPlaybackManager()
      ->PlayVideoWithDelegate(CurrentPlacement(), this);
}

// Ends what PlayVideo began. Rewards are granted only after a successful playback and only when a
// config exists.
void DebugAdsView::DidPlayVideo(bool result) {
  if (result) {
    const auto config = RewardedVideoAdsConfigFactory::GetRewardedVideoAdsConfig();
    const auto factory = RewardedVideoAdsRewardsGranterFactoryLocator::GetFactory();
    if (config) {
      const auto reward = config->NextReward(CurrentPlacement());
      // The granter is null when there is no factory or no next reward; the config is still told
      // about the placement in that case.
      config->GrantRewardsForPlacement(
          CurrentPlacement(),
          factory && reward ? factory->MakeRewardedVideoAdsRewardsGranter(reward) : nullptr);
    }
  }
  // Runs after failures as well, so that an unsuccessful video doesn't leave the buttons disabled.
  // The limits are redrawn after the grant and so read the figures it leaves behind.
  SetButtonsInteractable(AdsEnabled());
  OnRewardedVideoPlacementChanged();
}

void DebugAdsView::PlayInterstitial() {
  if (!AdsEnabled()) return;
  SetButtonsInteractable(false);
  if (const auto manager = Interstitials()) {
    manager->ShowInterstitialAdWithDelegate(this,
                                            InterstitialAdsConfig::GetInterstitialAdsPlacement());
  }
  // Redraws the label at once, without waiting for the ad to close; DidShowInterstitial does it
  // again when the ad is over.
  RefreshInterstitialAvailability();
}

// The result is ignored because the buttons and label are brought up to date the same way for
// either outcome; the label is worked out from the pacing state.
void DebugAdsView::DidShowInterstitial(bool) {
  SetButtonsInteractable(AdsEnabled());
  RefreshInterstitialAvailability();
}

void DebugAdsView::ResetInterstitialTimeout() {
  if (!AdsEnabled()) return;
  InterstitialAdsConfig::ResetInterstitialAdsSeenTimestamp();
  // Has to follow the reset, since the label and countdown are computed from the remaining time at
  // this moment.
  RefreshInterstitialAvailability();
}

// Platform sign-in.

void DebugAppleSignInView::Describe(Fields<DebugAppleSignInView>& fields) {
  fields.Required("signOutOnNextMultitaskToggle",
                  &DebugAppleSignInView::_signOutOnNextMultitaskToggle);
}
REGISTER_TYPE(DebugAppleSignInView);

void DebugAppleSignInView::OnEnable() {
  using Social::AppleSignInManager;
  // Cleared first, so that an event never reaches the view twice through subscriptions left from
  // an earlier enabling.
  _signInEvents.Clear();
  _signInEvents += AppleSignInManager::OnSignInSuccess().Subscribe(
      BindWeak(this, &DebugAppleSignInView::OnAppleSignInSuccess));
  _signInEvents += AppleSignInManager::OnSignInFailure().Subscribe(
      BindWeak(this, &DebugAppleSignInView::OnAppleSignInFailure));
  _signInEvents += AppleSignInManager::OnSignOutSuccess().Subscribe(
      BindWeak(this, &DebugAppleSignInView::OnAppleSignOutSuccess));
  // Nothing to write: this platform's sign-in keeps no such flag.
  _toggled = _signOutOnNextMultitaskToggle->onValueChanged.Subscribe(Bind(this, [](bool) {}));
  Refresh();
}

void DebugAppleSignInView::OnDisable() {
  _signInEvents.Clear();
  _toggled.Reset();
}

// Puts the switch back to off and unusable. The three sign-in handlers lead here, so the same
// state holds after a success, a failure or a sign-out.
void DebugAppleSignInView::Refresh() {
  UI::ToggleExtensions::SetIsOn(*_signOutOnNextMultitaskToggle, false);
  _signOutOnNextMultitaskToggle->SetInteractable(false);
}

// Crash reporter.

void DebugCrashReporter::Describe(Fields<DebugCrashReporter>& fields) {
  fields.Method("HandleSendButtonPressed", &DebugCrashReporter::HandleSendButtonPressed);
}
REGISTER_TYPE(DebugCrashReporter);

// Needs no state of its own; the shared controller does the sending.
void DebugCrashReporter::HandleSendButtonPressed() {
  CrashReporterController::Instance()->SendTestMessage();
}

}  // namespace Tarnix::Core
