#include "features/ads/interstitial_ads.h"

#include <algorithm>

#include "base/format.h"
#include "base/log.h"
#include "base/numbers.h"
#include "client/context/shared_constants.h"
#include "client/context/user_info.h"
#include "client/i_change_event_controller.h"
#include "core/storage/player_prefs_x.h"
#include "core/time/time_utils.h"
#include "engine/scene/routine.h"
#include "engine/storage/settings.h"
#include "features/ads/ad_tracking.h"
#include "features/ads/mediation.h"
#include "platform/ads/ad_network.h"
#include "protocol/messages/change_events/ad_events.gen.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/dialogs/processing_dialog.h"

namespace Tarnix::RewardedVideoAds {
namespace {

using AdNetworkLocator = Core::AdNetworkLocator;
namespace PlayerPrefsX = Core::PlayerPrefsX;

constexpr int64_t kDay = 86400;

Ref<Core::UserInfo> User() {
  return Core::UserInfo::Instance();
}

/// The wait holds its manager weakly: a manager let go goes with its last holder, and its wait
/// then acts on nothing.
Routine AfterSeconds(float seconds, Delegate<void()> action) {
  co_await WaitSeconds(seconds);
  action();
}

/// The asker's answer is its own: one that throws still leaves the end of the ad told to those who
/// listen for it (the music, muted for the ad, among them).
void Answer(const Ref<IInterstitialAdsManagerDelegate>& delegate, bool shown) {
  if (delegate)
    Log::Guard("an interstitial's asker", [&] { delegate->DidShowInterstitial(shown); });
}

}  // namespace

// Pacing

bool InterstitialAdsConfig::Enabled() {
  const auto constants = Core::SharedConstants::Instance();
  return constants->HasData() && constants->InterstitialAdsEnabled();
}
int InterstitialAdsConfig::MinLevel() {
  return Core::SharedConstants::Instance()->MinLevelForInterstitialAds();
}
bool InterstitialAdsConfig::NonPayerOnly() {
  const auto constants = Core::SharedConstants::Instance();
  return constants->HasData() && constants->InterstitialAdsForNonPayerOnly();
}
Tarnix::RewardedVideoAds::InterstitialAdsPlacement
InterstitialAdsConfig::GetInterstitialAdsPlacement() {
  return static_cast<Tarnix::RewardedVideoAds::InterstitialAdsPlacement>(
      Core::SharedConstants::Instance()->InterstitialAdsPlacement());
}
int InterstitialAdsConfig::TimePeriod() {
  return Core::SharedConstants::Instance()->InterstitialAdsTimePeriod();
}
int InterstitialAdsConfig::DayCap() {
  return Core::SharedConstants::Instance()->InterstitialAdsDayCap();
}

int64_t InterstitialAdsConfig::TimeRemaining() {
  const int64_t next = User()->InterstitialAdsNextAvailableTimestamp();
  if (next < 0) return next;
  return std::max<int64_t>(SaturatingSubtract(next, Core::TimeUtils::Now()), 0);
}

void InterstitialAdsConfig::UpdateInterstitialLastSeenTimestamp(int64_t seenTime) {
  Core::QueueEvent(New<InterstitialAdsSeenChangeEventMessage>(seenTime));
  const auto user = User();
  // The seen time may come from a setting an earlier version kept, and the count from the
  // server's record: neither carries the other round to the far end of its range.
  user->SetInterstitialAdsNextAvailableTimestamp(SaturatingAdd(seenTime, TimePeriod()));
  if (DayCap() <= 0) return;
  const int64_t day = Core::TimeUtils::UTCDateTimestamp(seenTime);
  int32_t count = user->InterstitialAdsViewCountToday();
  if (day != user->InterstitialAdsLastSeenDayTimestamp()) {
    user->SetInterstitialAdsLastSeenDayTimestamp(day);
    count = 1;
  } else if (count = SaturateToInt(int64_t{count} + 1); count >= DayCap()) {
    user->SetInterstitialAdsNextAvailableTimestamp(day + kDay);
    user->SetInterstitialAdsLastSeenDayTimestamp(day + kDay);
    count = 0;
  }
  user->SetInterstitialAdsViewCountToday(count);
}

void InterstitialAdsConfig::LoadLegacyLastSeenTimestamp() {
  const int64_t legacy = PlayerPrefsX::GetLong(kLegacyLastSeenKey, -1);
  if (legacy < 0) return;
  UpdateInterstitialLastSeenTimestamp(legacy);
  // Under the key's two halves, as it was written: the time is applied once, not at every login.
  PlayerPrefsX::UnsetLong(kLegacyLastSeenKey);
}

void InterstitialAdsConfig::PostLoginSetup() {
  LoadLegacyLastSeenTimestamp();
  if (!PlayerPrefsX::GetBool(kPendingKey)) return;
  SuppressInterstitialAds();
  PlayerPrefsX::SetBool(kPendingKey, false);
}

void InterstitialAdsConfig::SuppressInterstitialAds() {
  const int placement =
      Settings::HasKey(kPendingPlacementKey) ? PlayerPrefsX::GetInt(kPendingPlacementKey) : 0;
  const auto event = New<SuppressInterstitialAdsChangeEventMessage>(placement);
  Core::QueueEvent(event);
  User()->SetInterstitialAdsNextAvailableTimestamp(
      event->changeEventMessage->time +
      Core::SharedConstants::Instance()->InterstitialAdsSuppressDuration());
}

void InterstitialAdsConfig::ResetInterstitialAdsSeenTimestamp() {
  Core::QueueEvent(New<ResetInterstitialAdsSeenChangeEventMessage>());
  const auto user = User();
  user->SetInterstitialAdsNextAvailableTimestamp(0);
  user->SetInterstitialAdsLastSeenDayTimestamp(0);
  user->SetInterstitialAdsViewCountToday(0);
}

void InterstitialAdsConfig::OnInterstitialFlowStartForPlacement(
    InterstitialAdsPlacement placement) {
  PlayerPrefsX::SetBool(kPendingKey, true);
  PlayerPrefsX::SetInt(kPendingPlacementKey, static_cast<int>(placement));
}

void InterstitialAdsConfig::OnInterstitialFlowEnd() {
  PlayerPrefsX::SetBool(kPendingKey, false);
}

// Without an ad service

bool EditorInterstitialAdsManager::IsUserEligibleForInterstitialAds() const {
  if (!InterstitialAdsConfig::Enabled()) return false;
  const auto user = User();
  if (InterstitialAdsConfig::MinLevel() > 0 && user->Level() < InterstitialAdsConfig::MinLevel())
    return false;
  if (user->IsPayer() && InterstitialAdsConfig::NonPayerOnly()) return false;
  return InterstitialAdsConfig::TimeRemaining() >= 0;
}

bool EditorInterstitialAdsManager::IsInterstitialAdsAvailableForPlacement(
    InterstitialAdsPlacement placement) {
  return placement == InterstitialAdsPlacement::Generic ||
         placement == InterstitialAdsConfig::GetInterstitialAdsPlacement();
}

bool EditorInterstitialAdsManager::HasPassedTimePeriod() const {
  return InterstitialAdsConfig::TimeRemaining() == 0;
}

bool EditorInterstitialAdsManager::RequestInterstitialAd() {
  return IsUserEligibleForInterstitialAds() && InterstitialAdsConfig::TimeRemaining() == 0;
}

void EditorInterstitialAdsManager::ShowInterstitialAdWithDelegate(
    const Ref<IInterstitialAdsManagerDelegate>& delegate, InterstitialAdsPlacement placement) {
  // The ad on screen keeps its own asker: only the one who asks now hears no.
  if (_showing) {
    if (delegate) delegate->DidShowInterstitial(false);
    return;
  }
  _delegate = delegate;
  ShowInterstitialAd(placement);
}

void EditorInterstitialAdsManager::ShowInterstitialAd(InterstitialAdsPlacement placement) {
  if (_showing) return;
  if (!IsInterstitialAdsAvailableForPlacement(placement) ||
      InterstitialAdsConfig::TimeRemaining() != 0) {
    return Report(false);
  }
  InterstitialAdsConfig::OnInterstitialFlowStartForPlacement(placement);
  InterstitialAdsConfig::UpdateInterstitialLastSeenTimestamp(Core::TimeUtils::Now());
  _willShow();
  InterstitialAdsConfig::OnInterstitialFlowEnd();
  _showing = true;
  UI::MessageViewController::Present(
      {.header = kDebugHeader,
       .message = kDebugMessage,
       .confirmPositiveCallback = BindWeak(this, [this] { Report(true); }),
       // An ad that never showed is one that failed, and the room goes on.
       .unaskedCallback = BindWeak(this, [this] { Report(false); }),
       .showCloseButton = false,
       .autoAssignAndroidBackButton = true,
       .shouldSnapshot = true});
}

void EditorInterstitialAdsManager::Report(bool shown) {
  _showing = false;
  Answer(std::exchange(_delegate, nullptr), shown);
  _didShow(shown);
}

// The manager

MediationInterstitialAdsManager::MediationInterstitialAdsManager() {
  const auto constants = Core::SharedConstants::Instance();
  _requestTimeout = BoundedAdServiceWait(constants->InterstitialAdsRequestTimeout());
  _showTimeout = BoundedAdServiceWait(constants->InterstitialAdsShowTimeout());
  _requestCooldown = constants->InterstitialAdsRequestCooldown();
  if (!MediationAdsManager::Instance()->IsInitialized())
    MediationAdsManager::Instance()->Initialize();
  Subscribe();
}

MediationInterstitialAdsManager::~MediationInterstitialAdsManager() {
  _spinner.Hide();
}

// Weakly: the ad service lasts as long as the game, and a manager let go goes with its last holder.
void MediationInterstitialAdsManager::Subscribe() {
  Core::IAdNetwork& network = AdNetworkLocator::Get();
  _networkEvents += network.InterstitialReady.Subscribe(
      BindWeak(this, &MediationInterstitialAdsManager::HandleLoadAnswered));
  _networkEvents += network.InterstitialClosed.Subscribe(
      BindWeak(this, &MediationInterstitialAdsManager::HandleClosed));
  _networkEvents += network.InterstitialOpened.Subscribe(
      BindWeak(this, &MediationInterstitialAdsManager::HandleOpened));
  _networkEvents += network.InterstitialClicked.Subscribe(
      BindWeak(this, &MediationInterstitialAdsManager::HandleClicked));
  _networkEvents += network.InterstitialLoadFailed.Subscribe(
      BindWeak(this, &MediationInterstitialAdsManager::HandleLoadFailed));
  _networkEvents += network.InterstitialShowFailed.Subscribe(
      BindWeak(this, &MediationInterstitialAdsManager::HandleShowFailed));
}

void MediationInterstitialAdsManager::Dispose() {
  StopTimer();
  _networkEvents.Clear();
  // An ad awaited or showing ends with the manager: its asker hears that none showed, and those
  // who muted the music for it give it back.
  const bool unanswered = _showPending || _showAsked || _showing;
  _requestPending = false;
  if (!unanswered) return;
  WindDown();
  Answer(std::exchange(_delegate, nullptr), false);
  _didShow(false);
}

bool MediationInterstitialAdsManager::IsUserEligibleForInterstitialAds() const {
  if (!MediationAdsManager::Instance()->IsInitialized()) return false;
  if (!InterstitialAdsConfig::Enabled()) return false;
  const auto user = User();
  if (InterstitialAdsConfig::MinLevel() > 0 && user->Level() < InterstitialAdsConfig::MinLevel())
    return false;
  return !user->IsPayer() || !InterstitialAdsConfig::NonPayerOnly();
}

bool MediationInterstitialAdsManager::IsAvailableNow() const {
  return IsUserEligibleForInterstitialAds() && InterstitialAdsConfig::TimeRemaining() == 0;
}

bool MediationInterstitialAdsManager::HasPassedTimePeriod() const {
  return InterstitialAdsConfig::TimeRemaining() == 0;
}

bool MediationInterstitialAdsManager::IsInterstitialAdsAvailableForPlacement(
    InterstitialAdsPlacement placement) {
  if (!IsAvailableNow() || placement != InterstitialAdsConfig::GetInterstitialAdsPlacement())
    return false;
  const auto name = MediationConstants::Instance()->PlacementNameForPlacement(placement);
  if (!name || name->empty()) return false;
  return !AdNetworkLocator::Get().IsInterstitialPlacementCapped(*name);
}

bool MediationInterstitialAdsManager::RequestInterstitialAd() {
  if (_requestPending) return false;
  const int64_t now = Core::TimeUtils::Now();
  if (_lastRequestTime != 0 && _lastRequestTime >= SaturatingSubtract(now, _requestCooldown))
    return false;
  if (!IsAvailableNow()) return false;
  Core::IAdNetwork& network = AdNetworkLocator::Get();
  if (network.IsInterstitialReady() && !_showing) return true;
  _requestPending = true;
  _lastRequestTime = now;
  // The wait is armed before the ad service is asked, which may answer within the call.
  StartTimer(_requestTimeout, &MediationInterstitialAdsManager::HandleRequestTimeout);
  network.LoadInterstitial();
  return true;
}

void MediationInterstitialAdsManager::ShowInterstitialAdWithDelegate(
    const Ref<IInterstitialAdsManagerDelegate>& delegate, InterstitialAdsPlacement placement) {
  Show(placement, delegate);
}

void MediationInterstitialAdsManager::ShowInterstitialAd(InterstitialAdsPlacement placement) {
  Show(placement, nullptr);
}

void MediationInterstitialAdsManager::Show(InterstitialAdsPlacement placement,
                                           const Ref<IInterstitialAdsManagerDelegate>& delegate) {
  // The show under way keeps its own delegate, and the ad service isn't asked twice: only the one
  // who asked now hears no, and the first still hears how its own show ended.
  if (_showPending || _showAsked || _showing) {
    return Refuse(delegate, IsInterstitialAdsAvailableForPlacement(placement)
                                ? "Error#ShowRequestFailed"
                                : "Error#NotAvailable");
  }
  if (delegate) _delegate = delegate;
  if (!IsInterstitialAdsAvailableForPlacement(placement))
    return NotifyDidShowInterstitial(false, "Error#NotAvailable");
  if (AdNetworkLocator::Get().IsInterstitialReady() && !_showing) {
    StartShow();
  } else {
    // Awaited before the ad is asked for: an ad that loads within the request shows at once.
    _showPending = true;
    _spinner.Show();
    if (!RequestInterstitialAd()) {
      _showPending = false;
      _spinner.Hide();
      return NotifyDidShowInterstitial(false, "Error#ShowRequestFailed");
    }
  }
  Tarnix::RewardedVideoAds::QzLogInterstitialAdsTracker::LogInterstitialAd(
      Tarnix::RewardedVideoAds::InterstitialAdsAction::Started);
}

void MediationInterstitialAdsManager::StartShow() {
  _showPending = false;
  _clicked = false;
  _requestPending = false;
  _showAsked = true;
  const auto placement = InterstitialAdsConfig::GetInterstitialAdsPlacement();
  InterstitialAdsConfig::OnInterstitialFlowStartForPlacement(placement);
  const auto name = MediationConstants::Instance()->PlacementNameForPlacement(placement);
  // Up and armed before the ad service is asked: it may open the ad or turn it down within the
  // call, and a spinner or a wait begun after that would outlast the show.
  _spinner.Show();
  StartTimer(_showTimeout, &MediationInterstitialAdsManager::HandleShowTimeout);
  AdNetworkLocator::Get().ShowInterstitial(name.value_or(""));
}

void MediationInterstitialAdsManager::EndShow() {
  if (!_showing) return;
  InterstitialAdsConfig::OnInterstitialFlowEnd();
  _spinner.Hide();
  _showing = false;
}

void MediationInterstitialAdsManager::HandleLoadAnswered() {
  if (!_requestPending) return;
  StopTimer();
  _spinner.Hide();
  _requestPending = false;
  if (!_showPending) return;
  if (AdNetworkLocator::Get().IsInterstitialReady() && !_showing) return StartShow();
  _showPending = false;
  NotifyDidShowInterstitial(false, "Error#ProcessRequestFailed");
}

void MediationInterstitialAdsManager::HandleLoadFailed(int) {
  HandleLoadAnswered();
}

void MediationInterstitialAdsManager::HandleOpened() {
  // An ad that opens after its flow was given up is the player's to close; it counts for nothing.
  if (!std::exchange(_showAsked, false)) return;
  StopTimer();
  InterstitialAdsConfig::UpdateInterstitialLastSeenTimestamp(Core::TimeUtils::Now());
  SendTracking(kInterstitialTrackingStartKey);
  _showing = true;
  _willShow();
}

void MediationInterstitialAdsManager::HandleClicked() {
  if (_showing) _clicked = true;
}

void MediationInterstitialAdsManager::HandleClosed() {
  // Only an ad that opened for a flow still under way ends it: the close of one that opened after
  // its flow was given up, or of none, tells nobody of a success.
  if (!_showing) return;
  StopTimer();
  NotifyDidShowInterstitial(true, _clicked ? "UserEngaged" : "VideoEnded");
  EndShow();
}

void MediationInterstitialAdsManager::HandleShowFailed(int code) {
  // Also after the service was asked to show: the flow would otherwise wait for its time-out.
  if (!_showPending && !_showAsked) return;
  WindDown();
  NotifyDidShowInterstitial(false, Format("Error#ShowFailed#{0}", code));
}

void MediationInterstitialAdsManager::StartTimer(
    float seconds, void (MediationInterstitialAdsManager::*action)()) {
  StopTimer();
  _timer = Core::CoroutineHelper::StartCoroutine(AfterSeconds(seconds, BindWeak(this, action)));
}

void MediationInterstitialAdsManager::StopTimer() {
  if (const auto timer = std::exchange(_timer, nullptr)) timer->Stop();
}

void MediationInterstitialAdsManager::WindDown() {
  StopTimer();
  _spinner.Hide();
  _requestPending = false;
  _showPending = false;
  if (std::exchange(_showAsked, false)) InterstitialAdsConfig::OnInterstitialFlowEnd();
  if (_showing) EndShow();
}

void MediationInterstitialAdsManager::HandleRequestTimeout() {
  _timer = nullptr;
  WindDown();
  NotifyDidShowInterstitial(false, "Error#RequestTimeout");
}

void MediationInterstitialAdsManager::HandleShowTimeout() {
  _timer = nullptr;
  _sdkFailed = true;
  WindDown();
  NotifyDidShowInterstitial(false, "Error#ShowTimeout");
}

void MediationInterstitialAdsManager::NotifyDidShowInterstitial(bool result,
                                                                const std::string& reason) {
  SendTracking(kInterstitialTrackingEndReasonKey, reason);
  Answer(std::exchange(_delegate, nullptr), result);
  _didShow(result);
}

void MediationInterstitialAdsManager::Refuse(const Ref<IInterstitialAdsManagerDelegate>& delegate,
                                             const std::string& reason) {
  SendTracking(kInterstitialTrackingEndReasonKey, reason);
  Answer(delegate, false);
}

void MediationInterstitialAdsManager::SendTracking(const std::string& key,
                                                   const std::string& message) {
  Tarnix::RewardedVideoAds::AdTracking::SendTracking(
      key, static_cast<int>(InterstitialAdsConfig::GetInterstitialAdsPlacement()), message);
}

// The locator

Ref<IInterstitialAdsManager> InterstitialAdsManagerFactory::GetInterstitialAdsManager() {
  return *_interstitialAdsManager ? *_interstitialAdsManager : GetDefaultInterstitialAdsManager();
}

void InterstitialAdsManagerFactory::SetInterstitialAdsManager(
    Ref<IInterstitialAdsManager> manager) {
  *_interstitialAdsManager = std::move(manager);
}

Ref<IInterstitialAdsManager> InterstitialAdsManagerFactory::GetDefaultInterstitialAdsManager() {
  if (!*_defaultInterstitialAdsManager)
    *_defaultInterstitialAdsManager = New<NullInterstitialAdsManager>();
  return *_defaultInterstitialAdsManager;
}

}  // namespace Tarnix::RewardedVideoAds
