/*
 * Drives a loading bar by hand. FinishStep raises the tracker's step-completed event with a
 * component's name and the milliseconds since the previous step, and StartOver swaps in a new copy
 * of the bar and resets both the step count and the clock. The bar is not called directly: it
 * moves by hearing that event.
 */
#include "game/shell/loading/load_steps_scene.h"

#include <array>
#include <cmath>

#include "engine/runtime/time.h"
#include "engine/scene/scene_object.h"
#include "platform/performance/time_trackers.h"

namespace Tarnix::Core {
namespace {

using PerformanceTracking::LoadTimeTracker;
using PerformanceTracking::TrackingKey;

// The loading components in the order that the start finishes them.
constexpr std::array kComponents{
    LoadTimeTracker::LoadTimeComponents::InitializeManagersBeforeLogin,
    LoadTimeTracker::LoadTimeComponents::InitializeManagers,
    LoadTimeTracker::LoadTimeComponents::CacheLoader,
    LoadTimeTracker::LoadTimeComponents::ChangeEventControllerSetup,
    LoadTimeTracker::LoadTimeComponents::HandleLoginSuccess,
    LoadTimeTracker::LoadTimeComponents::CallLoginAndFinishSharedInit,
    LoadTimeTracker::LoadTimeComponents::PrefabPreload,
    LoadTimeTracker::LoadTimeComponents::FeaturePreload,
    LoadTimeTracker::LoadTimeComponents::FeaturesFinishedLoading,
    LoadTimeTracker::LoadTimeComponents::NotifyObserversOnLevelLoad,
};

}  // namespace

REGISTER_TYPE(LoadStepsScene);

void LoadStepsScene::Describe(Fields<LoadStepsScene>& fields) {
  fields.Required("barTemplate", &LoadStepsScene::_barTemplate);
  fields.Optional("fullNote", &LoadStepsScene::_fullNote);
  fields.Method("FinishStep", &LoadStepsScene::FinishStep);
  fields.Method("StartOver", &LoadStepsScene::StartOver);
}

void LoadStepsScene::OnFrame() {
  if (_fullNote) _fullNote->SetActive(_bar && !_bar->IsActiveSelf());
}

void LoadStepsScene::FinishStep() {
  // The index wraps: with ten components, the eleventh call since StartOver has _finished at 10,
  // and 10 % 10 picks the first again.
  const auto component = kComponents[_finished++ % kComponents.size()];
  const double now = Time::Real();
  // Seconds to whole milliseconds, rounded: 1.2346 s is sent as 1235.
  const auto elapsed = static_cast<int64_t>(std::lround((now - _stepStarted) * 1000));
  _stepStarted = now;
  LoadTimeTracker::GameLoadingStepCompleted()(
      {TrackingKey::kGameLoadTimeKey, LoadTimeTracker::NameOf(component), elapsed});
}

void LoadStepsScene::StartOver() {
  if (_bar) Destroy(_bar);
  _bar = Instantiate(*_barTemplate, _barTemplate->Parent());
  _bar->SetName("Bar");
  // The template is inactive, so its copy stays hidden until this call.
  _bar->SetActive(true);
  _finished = 0;
  _stepStarted = Time::Real();
}

}  // namespace Tarnix::Core
