#include "game/shell/loading/feature_preloader.h"

#include <algorithm>
#include <cmath>

#include "assets/manager/asset_manager.h"
#include "client/context/shared_constants.h"
#include "client/init/boot_events.h"
#include "core/routines/coroutine_helper.h"
#include "engine/content/resources.h"
#include "engine/runtime/time.h"
#include "engine/ui/canvas.h"
#include "platform/performance/performance_tracker.h"

namespace Tarnix::Core::Initialization {
namespace {

using PerformanceTracking::PerformanceTracker;
using PerformanceTracking::TrackingKey;
using LoadStep = PerformanceTracking::LoadTimeTracker::LoadTimeComponents;

}  // namespace

void FeaturePreloader::AddProgressNotifier(const Ref<IProgressNotifier>& notifier) {
  if (notifier && !_isStarted) _progressNotifiers.Add(notifier);
}

void FeaturePreloader::AddProgressNotifiers(const std::vector<Ref<IProgressNotifier>>& notifiers) {
  for (const Ref<IProgressNotifier>& notifier : notifiers) AddProgressNotifier(notifier);
}

void FeaturePreloader::RemoveProgressNotifier(const Ref<IProgressNotifier>& notifier) {
  if (!_isStarted) _progressNotifiers.Remove(notifier);
}

void FeaturePreloader::ClearProgressNotifiers() {
  if (!_isStarted) _progressNotifiers.Clear();
}

float FeaturePreloader::TotalProgress() const {
  if (!_isStarted) return 0;
  if (_progressNotifiers.empty()) return 1;
  float sum = 0;
  // One that overshoots must not make up for another, one whose progress is no number has not
  // begun (in the mean it would read as done), and one that has gone holds nothing back.
  for (const Ref<IProgressNotifier>& notifier : _progressNotifiers) {
    if (!notifier) {
      sum += 1;
    } else if (const float progress = notifier->Progress(); !std::isnan(progress)) {
      sum += Clamp01(progress);
    }
  }
  return sum / _progressNotifiers.size();
}

void FeaturePreloader::StartListening() {
  _isStarted = true;
  for (const Ref<IProgressNotifier>& notifier : _progressNotifiers.ToVector()) {
    // One that is done already is heard as done, and so is one that has gone since it was added;
    // whether all are is asked once, below, so that features that were all ready complete the run
    // once, not once for each of them.
    if (!notifier || IProgressNotifierExtensions::IsProgressComplete(*notifier)) {
      ProgressUpdatedEvent(*this);
      continue;
    }
    auto& listening = _listening[notifier.Get()];
    listening += notifier->ProgressUpdatedEvent.Subscribe(
        BindWeak(this, &FeaturePreloader::HandleProgressUpdated));
    listening += notifier->ProgressCompleteEvent.Subscribe(
        BindWeak(this, &FeaturePreloader::HandleProgressComplete));
  }
  CheckForCompletion();
  if (!_listening.empty())
    CoroutineHelper::StartCoroutine(WatchForGoneNotifiers(this, ++_run, GoneNotifiers()));
}

int FeaturePreloader::GoneNotifiers() const {
  return static_cast<int>(std::ranges::count_if(
      _progressNotifiers, [](const Ref<IProgressNotifier>& notifier) { return !notifier; }));
}

Routine FeaturePreloader::WatchForGoneNotifiers(Weak<FeaturePreloader> preloader, int run,
                                                int gone) {
  for (;;) {
    co_await NextFrame();
    const Ref<FeaturePreloader> self = preloader.Lock();
    if (!self || self->_run != run || self->_listening.empty()) co_return;
    const int now = self->GoneNotifiers();
    if (now == gone) continue;
    gone = now;
    self->CheckForCompletion();
  }
}

void FeaturePreloader::StopListening() {
  _listening.clear();
}

void FeaturePreloader::StopListeningTo(IProgressNotifier& notifier) {
  _listening.erase(&notifier);
}

void FeaturePreloader::Reset() {
  _isStarted = false;
  StopListening();
}

void FeaturePreloader::HandleProgressComplete(IProgressNotifier& notifier) {
  StopListeningTo(notifier);
  CheckForCompletion();
}

void FeaturePreloader::CheckForCompletion() {
  if (TotalProgress() < 1) return;
  ProgressCompleteEvent(*this);
  if (PreloadCanvas) Destroy(PreloadCanvas->Owner());
  StopListening();
  AllFeaturesLoaded().Invoke();
}

void FeaturePreloadingBehaviour::Describe(Fields<FeaturePreloadingBehaviour>& fields) {
  using Self = FeaturePreloadingBehaviour;
  fields.Optional("onFeatureProgressUpdated", &Self::OnFeatureProgressUpdated);
  fields.Optional("onFeatureProgressPercentUpdated", &Self::OnFeatureProgressPercentUpdated);
  fields.Optional("onFeaturesFinishedLoading", &Self::OnFeaturesFinishedLoading);
  fields.Optional("forceStartingPercent", &Self::_forceStartingPercent);
  fields.Optional("preloadedFeatures", &Self::_preloadedFeatures);
  fields.Optional("preloadCanvas", &Self::_preloadCanvas);
}
REGISTER_TYPE(FeaturePreloadingBehaviour);

void FeaturePreloadingBehaviour::OnStart() {
  if (const auto tracker = PerformanceTracker::PerfTracker())
    tracker->StartLoadTimeComponentTracking(LoadStep::FeaturePreload);

  _featurePreloader->PreloadCanvas = _preloadCanvas;
  for (const Ref<SceneObject>& feature : _preloadedFeatures) {
    if (feature)
      _featurePreloader->AddProgressNotifiers(feature->GetComponents<IProgressNotifier>());
  }
  _preloaderEvents += _featurePreloader->ProgressUpdatedEvent.Subscribe(
      Bind(this, &FeaturePreloadingBehaviour::HandleProgressUpdated));
  _preloaderEvents += _featurePreloader->ProgressCompleteEvent.Subscribe(
      Bind(this, &FeaturePreloadingBehaviour::HandleProgressComplete));
  _featurePreloader->StartListening();
}

void FeaturePreloadingBehaviour::OnDestroy() {
  _preloaderEvents.Clear();
  _featurePreloader->PreloadCanvas = nullptr;
  _featurePreloader->Reset();
  _featurePreloader->ClearProgressNotifiers();
}

void FeaturePreloadingBehaviour::HandleProgressUpdated(IProgressNotifier& sender) {
  using namespace IProgressNotifierExtensions;
  OnFeatureProgressUpdated.Invoke(GetProgress(sender, _forceStartingPercent));
  OnFeatureProgressPercentUpdated.Invoke(GetProgressPercentString(sender, _forceStartingPercent));
}

void FeaturePreloadingBehaviour::HandleProgressComplete(IProgressNotifier&) {
  const auto tracker = PerformanceTracker::PerfTracker();
  if (tracker) {
    tracker->EndLoadTimeComponentTracking(LoadStep::FeaturePreload, TrackingKey::kGameLoadTimeKey);
    tracker->StartLoadTimeComponentTracking(LoadStep::FeaturesFinishedLoading);
  }
  OnFeaturesFinishedLoading.Invoke();
  if (tracker)
    tracker->EndLoadTimeComponentTracking(LoadStep::FeaturesFinishedLoading,
                                          TrackingKey::kGameLoadTimeKey);
}

void UnloadUnusedAssetsAfterStartup::Describe(Fields<UnloadUnusedAssetsAfterStartup>& fields) {
  fields.Optional("featurePreloader", &UnloadUnusedAssetsAfterStartup::_featurePreloader);
  fields.Optional("timeOutSeconds", &UnloadUnusedAssetsAfterStartup::_timeOutSeconds);
}
REGISTER_TYPE(UnloadUnusedAssetsAfterStartup);

void UnloadUnusedAssetsAfterStartup::OnStart() {
  if (!_featurePreloader) return Destroy(*this);
  // A preloader that started first may be over already, and says so only once.
  if (_featurePreloader->IsProgressComplete()) return HandleFeaturesFinishedLoading();
  _featuresFinishedLoading = _featurePreloader->OnFeaturesFinishedLoading.Subscribe(
      Bind(this, &UnloadUnusedAssetsAfterStartup::HandleFeaturesFinishedLoading));
}

void UnloadUnusedAssetsAfterStartup::OnEnable() {
  if (_deadline && !_unload.IsRunning()) _unload = StartRoutine(Unload());
}

void UnloadUnusedAssetsAfterStartup::HandleFeaturesFinishedLoading() {
  _featuresFinishedLoading.Reset();
  // A span, on the clock that only goes forward: a correction of the game's clock meanwhile
  // neither gives up at once nor keeps trying for the jump's length.
  _deadline = Time::Real() + static_cast<double>(_timeOutSeconds);
  // Heard while put away, it starts when the object comes back.
  if (Owner().IsActiveInHierarchy()) _unload = StartRoutine(Unload());
}

Routine UnloadUnusedAssetsAfterStartup::Unload() {
  // The names are struck from a copy, not from the constants: the server's record keeps its list
  // whole for the next patch, which names the list's elements by their places, and a shortened
  // record would have that patch write over the wrong names. So a bundle let go already, by an
  // unload that a putting away cut short, is let go at once again, which costs nothing.
  std::vector<std::string> bundles = SharedConstants::Instance()->AssetBundlesToUnload();
  const double deadline = *_deadline;
  while (!bundles.empty() && Time::Real() <= deadline) {
    // The manager may go between two tries, as in the teardown that a lost connection brings, and
    // with it every bundle that it had loaded: there is nothing left to let go.
    const Ref<AssetManager> assets = AssetManager::Instance();
    if (!assets) break;
    std::erase_if(bundles, [&](const std::string& name) {
      return assets->UnloadAndRemoveAssetBundleIfPossible(name, false, false);
    });
    co_await WaitSeconds(1);
  }
  Resources::UnloadUnused();
  Destroy(*this);
}

}  // namespace Tarnix::Core::Initialization
