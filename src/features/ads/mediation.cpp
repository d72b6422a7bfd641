/*
 * Plays rewarded videos through the ad service, tells that service who is playing, and mutes the
 * music around ads. Constants from the server decide which placement has which name there; their
 * arrival, or a playback manager's construction, starts the set-up that playing depends on. A play
 * goes from waiting for an ad, through being shown, to one reported end, and the ad service's
 * events or a single shared timer move it along. State is set before the ad service is called and
 * cleared before an asker is answered, since either may call straight back in. A second playback
 * manager plays without any ad service, and a locator hands out whichever is installed.
 */
#include "features/ads/mediation.h"

#include <algorithm>
#include <cmath>

#include "base/format.h"
#include "base/log.h"
#include "base/static.h"
#include "client/context/shared_constants.h"
#include "client/context/user_info.h"
#include "client/models/app_strings.h"
#include "core/lifecycle/application_lifecycle_utils.h"
#include "core/time/time_utils.h"
#include "engine/scene/routine.h"
#include "features/ads/ad_tracking.h"
#include "input/audio/audio_controller.h"
#include "platform/ads/ad_network.h"
#include "protocol/messages/core/collections.gen.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/dialogs/processing_dialog.h"

namespace Tarnix::RewardedVideoAds {
namespace {

using AdNetworkLocator = Core::AdNetworkLocator;

constexpr char kPlayStartKey[] = "rewardedVideoPlayStart";
constexpr char kPlayEndReasonKey[] = "rewardedVideoPlayEndReason";

// Null both for a missing map and for a missing key. The pointer leads into the map's own storage,
// so callers copy the name out at once.
template <class Map>
const std::string* NameIn(const Ref<Map>& map, int key) {
  if (!map) return nullptr;
  return map->data.Find(key);
}

/// The wait holds its manager weakly: a manager let go goes with its last holder, and its wait
/// then acts on nothing.
Routine AfterSeconds(float seconds, Delegate<void()> action) {
  co_await WaitSeconds(seconds);
  action();
}

/// The asker's answer is its own: one that throws still leaves the end of the play told to those
/// who listen for it (the music, muted for the ad, among them).
void Answer(const Ref<IRewardedVideoAdsPlaybackManagerDelegate>& delegate, bool result) {
  if (delegate) Log::Guard("a rewarded video's asker", [&] { delegate->DidPlayVideo(result); });
}

}  // namespace

// NaN is tested first because clamping would let it through: its comparisons are all false. So NaN
// and -3 give 0, 12.5 stays 12.5, and 250 becomes 60.
float BoundedAdServiceWait(double seconds) {
  constexpr double kLongestWait = 60;
  return static_cast<float>(std::isnan(seconds) ? 0 : std::clamp(seconds, 0.0, kLongestWait));
}

// The server's constants

float MediationConstants::AbortDelay() const {
  return HasData() ? Data()->abortDelay : 0;
}

bool MediationConstants::TrackingEnabled() const {
  return HasData() && Data()->trackingEnabled;
}

// Two kinds of "no name" come back: an empty string when the server sent no map or an empty one,
// and nullopt when the map has entries but none for this placement. Availability checks must turn
// down both.
std::optional<std::string> MediationConstants::PlacementNameForPlacement(
    RewardedVideoAdsPlacement placement) const {
  if (!HasData() || !Data()->rewardedVideoPlacementMap ||
      Data()->rewardedVideoPlacementMap->data.empty())
    return std::string();
  const std::string* name = NameIn(Data()->rewardedVideoPlacementMap, static_cast<int>(placement));
  if (!name) return std::nullopt;
  return *name;
}

// Same rule as for rewarded videos, read from the interstitials' own map.
std::optional<std::string> MediationConstants::PlacementNameForPlacement(
    InterstitialAdsPlacement placement) const {
  if (!HasData() || !Data()->interstitialPlacementMap ||
      Data()->interstitialPlacementMap->data.empty())
    return std::string();
  const std::string* name = NameIn(Data()->interstitialPlacementMap, static_cast<int>(placement));
  if (!name) return std::nullopt;
  return *name;
}

// The reverse lookup walks the map and takes the first match, so if two placements share a name,
// the one that comes first in the map is reported. An unknown name gives None.
RewardedVideoAdsPlacement MediationConstants::RewardedVideoAdsPlacementForPlacementName(
    const std::string& name) const {
  if (HasData() && Data()->rewardedVideoPlacementMap) {
    for (const auto& [key, value] : Data()->rewardedVideoPlacementMap->data) {
      if (value == name) return static_cast<RewardedVideoAdsPlacement>(key);
    }
  }
  return RewardedVideoAdsPlacement::RewardedVideoAdsPlacementNone;
}

// Falls back to Generic where the rewarded lookup has None, so a caller can't tell an unknown name
// from a real Generic entry.
InterstitialAdsPlacement MediationConstants::InterstitialAdsPlacementForPlacementName(
    const std::string& name) const {
  if (HasData() && Data()->interstitialPlacementMap) {
    for (const auto& [key, value] : Data()->interstitialPlacementMap->data) {
      if (value == name) return static_cast<InterstitialAdsPlacement>(key);
    }
  }
  return InterstitialAdsPlacement::Generic;
}

void MediationConstants::HandleDataUpdated(const Ref<MediationConstantsMessage>& data) {
  // `Initialize` gives up while the constants are missing, so a manager built before they came
  // leaves the set-up to this call. Later updates find it initialized and change nothing here.
  if (data && !MediationAdsManager::Instance()->IsInitialized())
    MediationAdsManager::Instance()->Initialize();
}

// Telling the ad service who plays

void MediationAdsManager::Initialize() {
  if (_initialized || !MediationConstants::Instance()->HasData()) return;
  _initialized = true;
  _config = RewardedVideoAdsConfigFactory::GetRewardedVideoAdsConfig();
  // Subscribed before the app id is looked at: a config without an id stops below, but its next
  // update still brings the set-up round again.
  _configUpdated =
      _config->ConfigUpdated().Subscribe(BindWeak(this, &MediationAdsManager::HandleConfigUpdated));

  const std::string appId = _config->AppId();
  // Initialized stays true on this path, though the ad service has been told nothing and no pause
  // handler is registered.
  if (appId.empty()) return;

  Core::IAdNetwork& network = AdNetworkLocator::Get();
  // The player's identity, metadata, segment and parameters all go in ahead of `Init`, so the
  // first start already has them. After a config update they are sent again without a new `Init`.
  network.SetUserId(_config->UserId());
  network.SetDynamicUserId(_config->UserId());
  network.SetMetaData("AdMob_TFCD", "false");
  network.SetMetaData("AdMob_TFUA", "false");
  network.SetMetaData("AppLovin_AgeRestrictedUser", "false");
  const auto user = Core::UserInfo::Instance();
  Core::AdUserSegment segment{.level = user->Level(),
                              .paying = user->IsPayer() ? 1 : 0,
                              .userCreationDate = user->CreatedTime(),
                              .iapTotal = user->LifetimeRevenue()};
  // The custom entry is left out altogether when the config names no segment, rather than sent
  // empty.
  if (!_config->Segment().empty()) segment.customs["Segment"] = _config->Segment();
  network.SetSegment(segment);
  Core::AdParameters parameters;
  parameters["bucketId"] = Format("{0}", _config->BucketId());
  network.SetRewardedVideoServerParameters(parameters);
  network.SetOfferwallCustomParameters(parameters);

  Core::ApplicationLifecycleUtils::RegisterForApplicationPause(
      BindWeak(this, &MediationAdsManager::HandlePause));
  // Remembered separately from `_initialized`, because a set-up that stopped at an empty app id
  // never registered, and `Dispose` must undo only what was done.
  _pauseRegistered = true;

  // The flag isn't reset by `Dispose`, so the ad service is started once however often the config
  // changes. It is reached only with an app id, so an empty one doesn't use up that one start.
  if (!std::exchange(*_sdkInitialized, true))
    network.Init(appId, {Core::AdUnit::RewardedVideo, Core::AdUnit::Interstitial});
}

void MediationAdsManager::HandlePause(bool paused) {
  AdNetworkLocator::Get().OnApplicationPause(paused);
}

// `Dispose` has to come first: it clears `_initialized`, without which `Initialize` would return
// at its first line and the old user id would stay.
void MediationAdsManager::HandleConfigUpdated() {
  Dispose();
  Initialize();
}

// Takes back the user ids and parameters, but leaves the segment, the metadata and the started ad
// service as they are.
void MediationAdsManager::Dispose() {
  _initialized = false;
  _configUpdated.Reset();
  _config = nullptr;
  Core::IAdNetwork& network = AdNetworkLocator::Get();
  network.SetUserId("");
  network.SetDynamicUserId("");
  network.ClearRewardedVideoServerParameters();
  network.SetOfferwallCustomParameters({});
  if (std::exchange(_pauseRegistered, false)) {
    Core::ApplicationLifecycleUtils::UnregisterForApplicationPause(
        BindWeak(this, &MediationAdsManager::HandlePause));
  }
}

// Playing without an ad service

// The built-in data that a first start plays on until the login answers knows none of the
// player's views: a video offered on it may be one the server has no view left for, and refuses.
bool EditorRewardedAdsPlaybackManager::IsVideoAvailableForPlacement(
    RewardedVideoAdsPlacement placement) {
  if (Core::UserInfo::Instance()->WasBootstrapped()) return false;
  // A wait of less than one second counts as over; the ad service's manager draws the line at the
  // same place.
  return RewardedVideoAdsUserViewsFactory::GetRewardedVideoAdsUserViews()->SecondsUntilNextVideo() <
             1 &&
         RewardedVideoAdsConfigFactory::GetRewardedVideoAdsConfig()->IsPlacementAvailable(
             placement);
}

void EditorRewardedAdsPlaybackManager::PlayVideo(RewardedVideoAdsPlacement placement) {
  // Raised before availability is known, so that each end raised below has its start, even when
  // the play is refused.
  _willPlay();
  const bool success = IsVideoAvailableForPlacement(placement);
  if (success) {
    // The view is counted before the asker hears, so one that checks availability from its answer
    // already sees the new wait.
    RewardedVideoAdsUserViewsFactory::GetRewardedVideoAdsUserViews()->AddSeenVideoTimestamp(
        Core::TimeUtils::Now32());
  }
  Answer(std::exchange(_delegate, nullptr), success);
  _didPlay(success);
}

void EditorRewardedAdsPlaybackManager::PlayVideoWithDelegate(
    RewardedVideoAdsPlacement placement,
    const Ref<IRewardedVideoAdsPlaybackManagerDelegate>& delegate) {
  // Set first, since `PlayVideo` takes the delegate out and answers it within the call. A null one
  // simply means nobody is answered.
  _delegate = delegate;
  PlayVideo(placement);
}

// Playing through the ad service

MediationRewardedVideoAdsPlaybackManager::MediationRewardedVideoAdsPlaybackManager(
    Ref<IRewardedVideoAdsConfig> config)
    : _config(std::move(config)) {
  // The waits are read once: constants that arrive later don't change a manager already built.
  // Each is held between 0 and 60 seconds.
  const auto constants = Core::SharedConstants::Instance();
  _requestTimeout = BoundedAdServiceWait(constants->RewardedVideoAdsRequestTimeout());
  _playTimeout = BoundedAdServiceWait(constants->RewardedVideoAdsPlayTimeout());
  _abortDelay = BoundedAdServiceWait(MediationConstants::Instance()->AbortDelay());
  if (!MediationAdsManager::Instance()->IsInitialized())
    MediationAdsManager::Instance()->Initialize();
  Subscribe();
}

MediationRewardedVideoAdsPlaybackManager::~MediationRewardedVideoAdsPlaybackManager() {
  // Only the spinner needs taking down here. The timer and the event handlers hold this object
  // weakly, and an asker still waiting is answered by `Dispose`, not by this.
  _spinner.Hide();
}

// Weakly: the ad service lasts as long as the game, and a manager let go goes with its last holder.
void MediationRewardedVideoAdsPlaybackManager::Subscribe() {
  Core::IAdNetwork& network = AdNetworkLocator::Get();
  _networkEvents += network.RewardedVideoAvailabilityChanged.Subscribe(
      BindWeak(this, &MediationRewardedVideoAdsPlaybackManager::HandleAvailabilityChanged));
  _networkEvents += network.RewardedVideoAdOpened.Subscribe(
      BindWeak(this, &MediationRewardedVideoAdsPlaybackManager::HandleOpened));
  _networkEvents += network.RewardedVideoAdShowFailed.Subscribe(
      BindWeak(this, &MediationRewardedVideoAdsPlaybackManager::HandleShowFailed));
  _networkEvents += network.RewardedVideoAdClosed.Subscribe(
      BindWeak(this, &MediationRewardedVideoAdsPlaybackManager::HandleClosed));
  _networkEvents += network.RewardedVideoAdRewarded.Subscribe(
      BindWeak(this, &MediationRewardedVideoAdsPlaybackManager::HandleRewarded));
}

void MediationRewardedVideoAdsPlaybackManager::Dispose() {
  StopTimer();
  // A play awaited or under way ends with the manager: its asker hears no, and those who muted
  // the music for it give it back.
  const bool unanswered = _playPending || _playing;
  // Cleared only after `unanswered` was read from them. A second `Dispose` therefore finds nothing
  // awaited and tells nobody.
  _requestPending = _playPending = _playing = false;
  _placement = RewardedVideoAdsPlacement::RewardedVideoAdsPlacementNone;
  _spinner.Hide();
  if (unanswered) {
    Answer(std::exchange(_delegate, nullptr), false);
    _didPlay(false);
  }
  _networkEvents.Clear();
}

// Says whether a play is allowed, not whether an ad is loaded; `Play` asks the ad service about
// that separately and can wait for it.
bool MediationRewardedVideoAdsPlaybackManager::IsVideoAvailableForPlacement(
    RewardedVideoAdsPlacement placement) {
  if (!MediationAdsManager::Instance()->IsInitialized()) return false;
  // As above: no video on the built-in data of a first start.
  if (Core::UserInfo::Instance()->WasBootstrapped()) return false;
  if (RewardedVideoAdsUserViewsFactory::GetRewardedVideoAdsUserViews()->SecondsUntilNextVideo() >=
      1)
    return false;
  if (!_config->IsPlacementAvailable(placement)) return false;
  const auto name = MediationConstants::Instance()->PlacementNameForPlacement(placement);
  if (!name || name->empty()) return false;
  Core::IAdNetwork& network = AdNetworkLocator::Get();
  const auto known = network.GetPlacementInfo(*name);
  // The ad service must know the placement under exactly this name; an answer that carries another
  // name counts as unknown.
  if (!known || *known != *name) return false;
  return !network.IsRewardedVideoPlacementCapped(*name);
}

// Compares identity, not content. The two flags matter as well: a delegate counts as the asker
// only while its play is awaited or running.
bool MediationRewardedVideoAdsPlaybackManager::IsPlayAskedBy(
    const IRewardedVideoAdsPlaybackManagerDelegate* delegate) const {
  return delegate && (_playPending || _playing) && _delegate.Get() == delegate;
}

void MediationRewardedVideoAdsPlaybackManager::PlayVideo(RewardedVideoAdsPlacement placement) {
  Play(placement, nullptr);
}

void MediationRewardedVideoAdsPlaybackManager::PlayVideoWithDelegate(
    RewardedVideoAdsPlacement placement,
    const Ref<IRewardedVideoAdsPlaybackManagerDelegate>& delegate) {
  Play(placement, delegate);
}

void MediationRewardedVideoAdsPlaybackManager::Play(
    RewardedVideoAdsPlacement placement,
    const Ref<IRewardedVideoAdsPlaybackManagerDelegate>& delegate) {
  // The play under way keeps its own delegate: only the one who asked now hears no. Its own
  // delegate asking again, as with a second Watch in the frame of the first, already waits on
  // that play, and a no now would reach it as the play's end, before the real one.
  if (delegate && IsPlayAskedBy(delegate.Get())) return;
  // Goes through `Refuse` rather than `NotifyDidPlayVideo`, which would take the running play's
  // delegate and announce its end.
  if (_playPending || _playing) return Refuse(placement, delegate, "Error#AlreadyPlaying");
  if (delegate) _delegate = delegate;
  _placement = placement;
  if (!IsVideoAvailableForPlacement(placement))
    return NotifyDidPlayVideo(placement, false, "Error#PlacementUnavailable");
  // Must be set before `StartPlay`, which does nothing unless a play is pending.
  _playPending = true;
  if (AdNetworkLocator::Get().IsRewardedVideoAvailable()) return StartPlay();
  // No ad is ready, so the play waits. Either `HandleAvailabilityChanged` starts it or the
  // request's time-out ends it, after one last look for an ad.
  _spinner.Show();
  _requestPending = true;
  StartTimer(_requestTimeout, &MediationRewardedVideoAdsPlaybackManager::HandleRequestTimeout);
}

void MediationRewardedVideoAdsPlaybackManager::StartPlay() {
  // An availability event and the time-out can both lead here; the guard lets one pending play
  // start once.
  if (!_playPending || _playing) return;
  _requestPending = false;
  _playPending = false;
  _playing = true;
  // Left over from the play before, these would let a bare close pass for a rewarded one.
  _videoEnded = false;
  _videoRewarded = false;
  _spinner.Show();
  const auto name = MediationConstants::Instance()->PlacementNameForPlacement(_placement);
  // All is set before the ad service is asked: it may answer within the call, opening the ad or
  // turning it down, and a wait armed after that would end the play a second time.
  Tarnix::RewardedVideoAds::AdTracking::SendTracking(kPlayStartKey, static_cast<int>(_placement));
  // Also ends the request's wait, which is still running when an ad became available in time; both
  // use the same timer.
  StartTimer(_playTimeout, &MediationRewardedVideoAdsPlaybackManager::HandlePlayTimeout);
  AdNetworkLocator::Get().ShowRewardedVideo(name.value_or(""));
}

// Each end of a play stops it before it reports the end: an asker who plays again from its answer
// then starts from rest, where it would be turned down as playing and its new play cut short.
void MediationRewardedVideoAdsPlaybackManager::StopPlay() {
  if (!_playing) return;
  _spinner.Hide();
  _playing = false;
  _placement = RewardedVideoAdsPlacement::RewardedVideoAdsPlacementNone;
}

void MediationRewardedVideoAdsPlaybackManager::HandleAvailabilityChanged(bool available) {
  _availability(available);
  // `_playPending` is read after the listeners have run, as one of them may have begun or ended a
  // play. An ad becoming unavailable doesn't cancel the wait.
  if (available && _playPending) StartPlay();
}

void MediationRewardedVideoAdsPlaybackManager::HandleOpened() {
  if (!_playing) return;
  // From here no timer runs until the ad closes, so a long video isn't cut off by the play's
  // time-out, which covers only the opening.
  StopTimer();
  _willPlay();
}

void MediationRewardedVideoAdsPlaybackManager::HandleShowFailed(int code) {
  if (!_playing) return;
  StopTimer();
  const auto placement = _placement;
  StopPlay();
  // A code of 7 is tracked as "Error#ShowFailed#7".
  NotifyDidPlayVideo(placement, false, Format("Error#ShowFailed#{0}", code));
}

// Close and reward may come in either order, and success needs both. With a reward already in, the
// play ends here; otherwise it waits `_abortDelay` for one. With a delay of 3, a reward one second
// after the close still succeeds, while none within the 3 seconds ends as "Aborted".
void MediationRewardedVideoAdsPlaybackManager::HandleClosed() {
  if (!_playing) return;
  _videoEnded = true;
  if (_videoRewarded) {
    StopTimer();
    const auto placement = _placement;
    StopPlay();
    return NotifyDidPlayVideo(placement, true, "UserEngaged");
  }
  StartTimer(_abortDelay, &MediationRewardedVideoAdsPlaybackManager::HandleAbortTimeout);
}

void MediationRewardedVideoAdsPlaybackManager::HandleRewarded(std::string placementName) {
  const auto placement =
      MediationConstants::Instance()->RewardedVideoAdsPlacementForPlacementName(placementName);
  // The play has already been reported, for instance as aborted, so a late reward is only tracked:
  // no view is counted and nobody is answered twice.
  if (!_playing) {
    Tarnix::RewardedVideoAds::AdTracking::SendTracking(
        kPlayEndReasonKey, static_cast<int>(placement), "Error#RewardedTooLate");
    return;
  }
  // Before the close this is only noted: the ad is still on screen, and `HandleClosed` finishes
  // the play.
  _videoRewarded = true;
  if (!_videoEnded) return;
  StopTimer();
  StopPlay();
  // The tracked placement is the one the ad service named, and so None for a name the server's map
  // doesn't hold.
  NotifyDidPlayVideo(placement, true, "UserEngaged");
}

void MediationRewardedVideoAdsPlaybackManager::StartTimer(
    float seconds, void (MediationRewardedVideoAdsPlaybackManager::*action)()) {
  // One timer serves the request, the opening and the reward's delay, so starting a wait ends the
  // one before it.
  StopTimer();
  _timer = Core::CoroutineHelper::StartCoroutine(AfterSeconds(seconds, BindWeak(this, action)));
}

void MediationRewardedVideoAdsPlaybackManager::StopTimer() {
  if (const auto timer = std::exchange(_timer, nullptr)) timer->Stop();
}

void MediationRewardedVideoAdsPlaybackManager::HandleRequestTimeout() {
  // This timer is the one now running. Forgetting it keeps `StartPlay` below, which stops the
  // current timer, from stopping the routine it is called from.
  _timer = nullptr;
  if (_requestPending) {
    _spinner.Hide();
    _requestPending = false;
  }
  if (!_playPending) return;
  // A last look, in case an ad is ready without its event having started the play.
  if (AdNetworkLocator::Get().IsRewardedVideoAvailable()) return StartPlay();
  _playPending = false;
  // The play that was asked for is over, and the message below is its only end, as those who ask
  // expect: whoever asked is held no longer, so that a later play isn't taken for theirs.
  _placement = RewardedVideoAdsPlacement::RewardedVideoAdsPlacementNone;
  _delegate = nullptr;
  const auto strings = Core::AppStrings::Instance();
  // The wording depends on `_sdkFailed`, which an earlier play's time-out sets and a new play
  // doesn't clear.
  UI::MessageViewController::Present(
      {.header = strings->StringForKey("COMMON:FAIL"),
       .message = strings->StringForKey(_sdkFailed ? "REWARDED_VIDEO_ADS:SDK_FAILED"
                                                   : "REWARDED_VIDEO_ADS:ERROR_MESSAGE"),
       .showCloseButton = true},
      UI::ViewPresentation::Immediate);
}

// Reached when the ad service neither opened the ad nor turned it down in time. An ad that opens
// afterwards is ignored, because `_playing` is already false.
void MediationRewardedVideoAdsPlaybackManager::HandlePlayTimeout() {
  _timer = nullptr;
  _sdkFailed = true;
  const auto placement = _placement;
  StopPlay();
  NotifyDidPlayVideo(placement, false, "Error#PlayTimeout");
}

void MediationRewardedVideoAdsPlaybackManager::HandleAbortTimeout() {
  _timer = nullptr;
  const auto placement = _placement;
  StopPlay();
  NotifyDidPlayVideo(placement, false, "Aborted");
}

// The one way a play's result is told: tracking, then the counted view, then the asker, then the
// listeners. Only a success uses up a view.
void MediationRewardedVideoAdsPlaybackManager::NotifyDidPlayVideo(
    RewardedVideoAdsPlacement placement, bool result, const std::string& reason) {
  Tarnix::RewardedVideoAds::AdTracking::SendTracking(kPlayEndReasonKey, static_cast<int>(placement),
                                                     reason);
  if (result) {
    RewardedVideoAdsUserViewsFactory::GetRewardedVideoAdsUserViews()->AddSeenVideoTimestamp(
        Core::TimeUtils::Now32());
  }
  // The delegate is taken out before it is called, so that a new play it starts from its answer
  // can store its own without losing it here.
  Answer(std::exchange(_delegate, nullptr), result);
  _didPlay(result);
}

void MediationRewardedVideoAdsPlaybackManager::Refuse(
    RewardedVideoAdsPlacement placement,
    const Ref<IRewardedVideoAdsPlaybackManagerDelegate>& delegate, const std::string& reason) {
  Tarnix::RewardedVideoAds::AdTracking::SendTracking(kPlayEndReasonKey, static_cast<int>(placement),
                                                     reason);
  // `_didPlay` isn't raised: it would bring the music back while the other play's ad is still
  // running.
  Answer(delegate, false);
}

// The music

RewardedVideoAdsBGMMuter::RewardedVideoAdsBGMMuter(Ref<IRewardedVideoAdsPlaybackManager> playback,
                                                   Ref<IInterstitialAdsManager> interstitials)
    : _playback(std::move(playback)),
      _interstitials(interstitials
                         ? std::move(interstitials)
                         : Ref<IInterstitialAdsManager>(New<NullInterstitialAdsManager>())) {
  // Both kinds of ad drive the same pair of handlers. A missing interstitial manager was replaced
  // by the null one above, so these need no check; the playback manager must be given.
  _subscriptions +=
      _playback->WillPlayVideo().Subscribe(BindWeak(this, &RewardedVideoAdsBGMMuter::Mute));
  _subscriptions += _interstitials->WillShowInterstitial().Subscribe(
      BindWeak(this, &RewardedVideoAdsBGMMuter::Mute));
  _subscriptions +=
      _playback->DidPlayVideo().Subscribe(BindWeak(this, &RewardedVideoAdsBGMMuter::Restore));
  _subscriptions += _interstitials->DidShowInterstitial().Subscribe(
      BindWeak(this, &RewardedVideoAdsBGMMuter::Restore));
}

void RewardedVideoAdsBGMMuter::Dispose() {
  _subscriptions.Clear();
}

void RewardedVideoAdsBGMMuter::Mute() {
  Core::AudioController::Instance()->SetMasterVolumeMusic(0);
}

// The result is ignored, as the music returns however the ad ended. The volume comes from the
// player's setting at this moment, 1 for on and 0 for off, not from a saved value, so an end
// without a start does no harm.
void RewardedVideoAdsBGMMuter::Restore(bool) {
  Core::AudioController::Instance()->SetMasterVolumeMusic(
      Core::UserInfo::Instance()->MusicSoundEnabled() ? 1 : 0);
}

// The locator

Ref<IRewardedVideoAdsPlaybackManager>
RewardedVideoAdsPlaybackManagerFactory::GetRewardedVideoAdsPlaybackManager() {
  // Falls back to the null manager, so callers get an object even when none is installed.
  return *_installed ? *_installed : GetDefaultRewardedVideoAdsPlaybackManager();
}

void RewardedVideoAdsPlaybackManagerFactory::SetRewardedVideoAdsPlaybackManager(
    Ref<IRewardedVideoAdsPlaybackManager> manager) {
  // The new manager is in place before the old one is disposed of, so whoever asks the locator
  // from the old one's last answers gets the new one. Installing the same manager again doesn't
  // dispose of it, and null brings back the default.
  if (const auto old = std::exchange(*_installed, std::move(manager)); old && old != *_installed)
    old->Dispose();
}

Ref<IRewardedVideoAdsPlaybackManager>
RewardedVideoAdsPlaybackManagerFactory::GetDefaultRewardedVideoAdsPlaybackManager() {
  if (!*_default) *_default = New<NullRewardedVideoAdsPlaybackManager>();
  return *_default;
}

}  // namespace Tarnix::RewardedVideoAds
