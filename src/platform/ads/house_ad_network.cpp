/*
 * Acts as an ad service that shows the app's own ads, with outcomes chosen by the fill mode. The
 * network raises no event directly: Later queues a report, and Poll, run in the frame's Events
 * phase, runs those that are due. Open puts a HouseAdView on screen, which runs its own countdown
 * and tells the network when the ad is earned, clicked or closed; the network queues these as
 * events too. A view reports its close at most once, whether it is closed or destroyed.
 */
#include "platform/ads/house_ad_network.h"

#include <algorithm>
#include <cmath>

#include "base/format.h"
#include "base/log.h"
#include "base/static.h"
#include "engine/content/resources.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/time.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text_graphic.h"

namespace Tarnix::Core {
namespace {

// Current reads the slot without filling it, so polling doesn't install the house network by
// itself. The Ref held here keeps the network alive even if a report installs another.
const FrameStep kPollStep{FramePhase::Events, [] {
                            if (const auto house = HouseAdNetwork::Current()) house->Poll();
                          }};

}  // namespace

IAdNetwork& AdNetworkLocator::Get() {
  if (!*_network) *_network = New<HouseAdNetwork>();
  return **_network;
}

void AdNetworkLocator::Set(Ref<IAdNetwork> network) {
  *_network = std::move(network);
}

Ref<HouseAdNetwork> HouseAdNetwork::Current() {
  return As<HouseAdNetwork>(*AdNetworkLocator::_network);
}

void HouseAdNetwork::SetFill(HouseAdFill fill) {
  _fill = fill;
  // Starts the load that NeverAnswer swallowed or NoFill left empty. A load already under way goes
  // on and reads the new mode when it ends, and a video already loaded stays.
  if (_initialized && _videoUnit && !_videoReady) LoadVideo();
}

void HouseAdNetwork::Init(const std::string& appKey, const std::vector<AdUnit>& units) {
  _initialized = true;
  ++_initCount;
  _appKey = appKey;
  _videoUnit = std::ranges::find(units, AdUnit::RewardedVideo) != units.end();
  _interstitialUnit = std::ranges::find(units, AdUnit::Interstitial) != units.end();
  // Only videos load by themselves; an interstitial waits for LoadInterstitial.
  if (_videoUnit) LoadVideo();
}

void HouseAdNetwork::ValidateIntegration() {
  const auto line = [](const char* what, bool good) {
    if (good) {
      Log::Info("House ads integration: {0}: OK", what);
    } else {
      Log::Warning("House ads integration: {0}: MISSING", what);
    }
  };
  line("started", _initialized);
  line("app key", !_appKey.empty());
  line("rewarded video unit", _videoUnit);
  line("interstitial unit", _interstitialUnit);
}

void HouseAdNetwork::Later(float seconds, std::function<void()> run) {
  // Unscaled time, so that a game slowed or paused through its time scale still gets its reports.
  // A delay of 0 still waits for a poll.
  _reports.push_back({Time::Unscaled() + std::max(seconds, 0.0f), std::move(run)});
}

void HouseAdNetwork::Poll() {
  const double now = Time::Unscaled();
  // A report may ask for more, so take the due ones out first.
  std::vector<Report> due;
  std::erase_if(_reports, [&](Report& report) {
    if (report.due > now) return false;
    due.push_back(std::move(report));
    return true;
  });
  // A report queued by one of these waits for the next poll, even with no delay, since the due
  // ones are already picked.
  for (const Report& report : due) report.run();
}

void HouseAdNetwork::LoadVideo() {
  if (_videoLoading || _fill == HouseAdFill::NeverAnswer) return;
  _videoLoading = true;
  Later(_loadDelay, [this] {
    _videoLoading = false;
    // The mode is read again because SetFill may have changed it during the delay.
    if (_fill == HouseAdFill::NeverAnswer) return;
    _videoReady = _fill != HouseAdFill::NoFill;
    RewardedVideoAvailabilityChanged(_videoReady);
  });
}

std::optional<std::string> HouseAdNetwork::GetPlacementInfo(const std::string& placementName) {
  if (placementName.empty()) return {};
  return placementName;
}

void HouseAdNetwork::ShowRewardedVideo(const std::string& placementName) {
  if (_fill == HouseAdFill::NeverAnswer) return;
  if (_fill == HouseAdFill::FailOnShow || !_videoReady || _showing) {
    Later(0, [this] { RewardedVideoAdShowFailed(kShowFailedCode); });
    return;
  }
  _videoReady = false;
  Open(true, placementName);
}

void HouseAdNetwork::LoadInterstitial() {
  if (_interstitialLoading || _fill == HouseAdFill::NeverAnswer) return;
  _interstitialLoading = true;
  Later(_loadDelay, [this] {
    _interstitialLoading = false;
    if (_fill == HouseAdFill::NeverAnswer) return;
    if (_fill == HouseAdFill::NoFill) return InterstitialLoadFailed(kNoFillCode);
    _interstitialReady = true;
    InterstitialReady();
  });
}

void HouseAdNetwork::ShowInterstitial(const std::string& placementName) {
  if (_fill == HouseAdFill::NeverAnswer) return;
  if (_fill == HouseAdFill::FailOnShow || !_interstitialReady || _showing) {
    Later(0, [this] { InterstitialShowFailed(kShowFailedCode); });
    return;
  }
  _interstitialReady = false;
  Open(false, placementName);
}

void HouseAdNetwork::Open(bool rewarded, const std::string& placementName) {
  // Taken now rather than when the ad opens, so that a SetFill in between doesn't change this ad.
  const bool closesEarly = _fill == HouseAdFill::CloseEarly;
  Later(0, [this, rewarded, placementName, closesEarly] {
    // An ad service draws its own screen, which ships with the app: it is no template of the
    // game's bundles.
    const Ref<SceneObject> original = Resources::Load<SceneObject>(kTemplate);
    const Ref<SceneObject> ad = original ? Instantiate(*original) : nullptr;
    if (ad) Scenes::KeepAcrossLoads(*ad);
    _showing = ad ? ad->GetComponent<HouseAdView>() : nullptr;
    // Covers both a template that didn't load and one without a HouseAdView. In the second case
    // the object is destroyed, as it would otherwise stay on through scene loads.
    if (!_showing) {
      if (ad) Destroy(*ad);
      if (rewarded) return RewardedVideoAdShowFailed(kShowFailedCode);
      return InterstitialShowFailed(kShowFailedCode);
    }
    _showing->Configure(this, rewarded, placementName, _adSeconds, closesEarly);
    if (rewarded) return RewardedVideoAdOpened();
    InterstitialOpened();
  });
}

void HouseAdNetwork::HandleEarned(const HouseAdView& view) {
  // Copied, because the view may be gone by the time the report runs.
  const std::string placementName = view.PlacementName();
  Later(0, [this, placementName] { RewardedVideoAdRewarded(placementName); });
}

void HouseAdNetwork::HandleClicked(const HouseAdView& view) {
  if (!view.IsRewarded()) Later(0, [this] { InterstitialClicked(); });
}

void HouseAdNetwork::HandleClosed(const HouseAdView& view) {
  const bool rewarded = view.IsRewarded();
  // Cleared at once rather than with the event, so that a listener can already ask for the next
  // ad. A different view on show is left alone.
  if (_showing.Get() == &view) _showing = nullptr;
  Later(0, [this, rewarded] {
    if (!rewarded) return InterstitialClosed();
    RewardedVideoAdClosed();
    LoadVideo();
  });
}

// The ad on screen

void HouseAdView::Describe(Fields<HouseAdView>& fields) {
  fields.Required("countdown", &HouseAdView::_countdown);
  fields.Required("close", &HouseAdView::_close);
  fields.Required("emblem", &HouseAdView::_emblem);
  fields.Required("earning", &HouseAdView::_earning);
  fields.Required("earned", &HouseAdView::_earnedNote);
  fields.Method("OnCloseTapped", &HouseAdView::OnCloseTapped);
  fields.Method("OnAdTapped", &HouseAdView::OnAdTapped);
}
REGISTER_TYPE(HouseAdView);

void HouseAdView::Configure(const Ref<HouseAdNetwork>& network, bool rewarded,
                            std::string placementName, float seconds, bool closesEarly) {
  _network = network;
  _rewarded = rewarded;
  _placementName = std::move(placementName);
  _closesEarly = closesEarly;
  _seconds = std::max(seconds, 0.0f);
  _secondsLeft = _seconds;
  // The sway in OnFrame is added to this resting place, so that the emblem doesn't drift.
  if (auto* rect = _emblem->GetRectTransform()) _emblemHome = rect->AnchoredPosition();
  Refresh();
}

bool HouseAdView::CanClose() const {
  // For a rewarded ad the time alone isn't enough: with 0 seconds the close button still waits for
  // the first frame, which sets _earned.
  return !_closed && (_rewarded ? _earned : _secondsLeft <= 0);
}

void HouseAdView::OnFrame() {
  if (_closed || !_network) return;
  const float delta = Time::UnscaledDelta();
  _age += delta;
  _secondsLeft = std::max(_secondsLeft - delta, 0.0f);
  if (auto* rect = _emblem->GetRectTransform()) {
    rect->SetAnchoredPosition(_emblemHome +
                              Vector2(std::sin(_age * 1.3f) * 60, std::sin(_age * 2.1f) * 18));
  }
  // The early close stands for a player who leaves halfway through.
  if (_closesEarly && _secondsLeft <= _seconds / 2) return Close();
  // Comes after the early close, which returns, so such an ad never pays: one of 10 seconds closes
  // at 5 left, even if one long frame takes it from 6 to 0.
  if (_rewarded && !_earned && _secondsLeft <= 0) {
    _earned = true;
    _network->HandleEarned(*this);
  }
  // Last, so that the close button appears in the same frame as the reward.
  Refresh();
}

void HouseAdView::Refresh() {
  // Rounded up, so that 4.2 seconds shows 5 and the last part of a second shows 1, not 0.
  _countdown->SetText(_secondsLeft > 0 ? Format("{0}", static_cast<int>(std::ceil(_secondsLeft)))
                                       : std::string());
  _countdown->Owner().SetActive(_secondsLeft > 0);
  _close->SetActive(CanClose());
  _earning->SetActive(_rewarded && !_earned);
  _earnedNote->SetActive(_rewarded && _earned);
}

void HouseAdView::OnCloseTapped() {
  if (CanClose()) Close();
}

void HouseAdView::OnAdTapped() {
  if (!_closed && _network) _network->HandleClicked(*this);
}

void HouseAdView::OnDestroy() {
  // Taken down with the rest of the game, as a restart after a lost connection does: the ad is
  // over all the same, and one that has paid has paid.
  if (_closed) return;
  _closed = true;
  if (const Ref<HouseAdNetwork> network = std::exchange(_network, nullptr))
    network->HandleClosed(*this);
}

void HouseAdView::Close() {
  // Set before Destroy, so that OnDestroy finds the ad closed and doesn't report it again. The
  // exchange also makes a second Close do nothing.
  if (std::exchange(_closed, true)) return;
  const Ref<HouseAdNetwork> network = std::exchange(_network, nullptr);
  if (network) network->HandleClosed(*this);
  Destroy(Owner());
}

}  // namespace Tarnix::Core
