#include "platform/performance/animation_performance_listener.h"

#include "engine/animation/animator.h"

namespace Tarnix::PerformanceTracking {

REGISTER_TYPE(AnimationPerformanceListener);

void AnimationPerformanceListener::Describe(Fields<AnimationPerformanceListener>& fields) {
  fields.Optional("optimizationMode", &AnimationPerformanceListener::_optimizationMode);
  fields.Optional("animator", &AnimationPerformanceListener::_animator);
  fields.Optional("trackingPriority", &AnimationPerformanceListener::_trackingPriority);
}

void AnimationPerformanceListener::OnWake() {
  if (!_animator) _animator = GetComponent<Animator>();
  if (_optimizationMode == OptimizationMode::PAUSE)
    _optimizationHandler = New<PauseHandler>(_animator);
  if (_optimizationMode == OptimizationMode::HIDE)
    _optimizationHandler = New<HideHandler>(_animator);
  _performanceHandler = PerformanceHandlerFactory::GetInstance();
  _performanceHandler->AddListener(this);
}

void AnimationPerformanceListener::OnDestroy() {
  _performanceHandler->RemoveListener(this);
}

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

void AnimationPerformanceListener::HideHandler::Optimize() {
  if (_animator) _animator->Owner().SetActive(false);
}

void AnimationPerformanceListener::HideHandler::Resume() {
  if (_animator) _animator->Owner().SetActive(true);
}

}  // namespace Tarnix::PerformanceTracking
