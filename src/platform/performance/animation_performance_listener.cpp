/*
 * Switches an animation off at the lowest tier and on again at the middle one. Waking chooses a
 * handler by the configured mode and then joins the shared performance handler, whose tier changes
 * are passed on to the chosen one. Destruction leaves the shared handler again.
 */
#include "platform/performance/animation_performance_listener.h"

#include "core/scene/game_object_extensions.h"
#include "engine/animation/animator.h"

namespace Tarnix::PerformanceTracking {

REGISTER_TYPE(AnimationPerformanceListener);

void AnimationPerformanceListener::Describe(Fields<AnimationPerformanceListener>& fields) {
  fields.Optional("optimizationMode", &AnimationPerformanceListener::_optimizationMode);
  fields.Optional("animator", &AnimationPerformanceListener::_animator);
  fields.Optional("trackingPriority", &AnimationPerformanceListener::_trackingPriority);
}

void AnimationPerformanceListener::OnWake() {
  // Its object's own animator, unless content names another: one that has neither is a broken
  // template, refused here, before it joins a tier to do nothing when told.
  if (!_animator) _animator = Core::ComponentExtensions::GetRequiredComponent<Animator>(*this);
  // With NONE no handler is made; the listener still joins its tiers, but a change then does
  // nothing.
  if (_optimizationMode == OptimizationMode::PAUSE)
    _optimizationHandler = New<PauseHandler>(_animator);
  if (_optimizationMode == OptimizationMode::HIDE)
    _optimizationHandler = New<HideHandler>(_animator);
  _performanceHandler = PerformanceHandlerFactory::GetInstance();
  _performanceHandler->AddListener(this);
}

void AnimationPerformanceListener::OnDestroy() {
  // None when it was refused as it woke.
  if (_performanceHandler) _performanceHandler->RemoveListener(this);
}

// Tiers between the two change nothing, so an animation stopped at DEGENERATE stays stopped until
// MEDIUM is reported.
void AnimationPerformanceListener::UpdateOnTierChange(PerformanceTier, PerformanceTier newTier) {
  if (!_optimizationHandler) return;
  if (newTier == PerformanceTier::DEGENERATE) _optimizationHandler->Optimize();
  if (newTier == PerformanceTier::MEDIUM) _optimizationHandler->Resume();
}

void AnimationPerformanceListener::PauseHandler::Optimize() {
  if (_animator) _animator->SetEnabled(false);
}

void AnimationPerformanceListener::PauseHandler::Resume() {
  if (_animator) _animator->SetEnabled(true);
}

// Deactivates the animator's whole object, not just the animator. The listener stays registered
// until it is destroyed, so hiding its own object does not take it off the tiers.
void AnimationPerformanceListener::HideHandler::Optimize() {
  if (_animator) _animator->Owner().SetActive(false);
}

void AnimationPerformanceListener::HideHandler::Resume() {
  if (_animator) _animator->Owner().SetActive(true);
}

}  // namespace Tarnix::PerformanceTracking
