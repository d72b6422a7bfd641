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
  _performanceHandler = PerformanceHandlerFactory::GetInstance();
  _performanceHandler->AddListener(this);
}

void AnimationPerformanceListener::OnDestroy() {
  _performanceHandler->RemoveListener(this);
}

void AnimationPerformanceListener::UpdateOnTierChange(PerformanceTier, PerformanceTier newTier) {
  if (newTier == PerformanceTier::DEGENERATE) SetAnimating(false);
  if (newTier == PerformanceTier::MEDIUM) SetAnimating(true);
}

void AnimationPerformanceListener::SetAnimating(bool animating) {
  if (!_animator) return;
  if (_optimizationMode == OptimizationMode::PAUSE) _animator->SetEnabled(animating);
  if (_optimizationMode == OptimizationMode::HIDE) _animator->Owner().SetActive(animating);
}

}  // namespace Tarnix::PerformanceTracking
