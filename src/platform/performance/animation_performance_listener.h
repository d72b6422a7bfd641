#pragma once

#include "engine/forward.h"
#include "engine/scene/component.h"
#include "platform/performance/performance_tiers.h"

namespace Tarnix::PerformanceTracking {

/// Pauses or hides a decorative animation when the game runs very slowly, until the frame rate is
/// back at the middle tier.
class AnimationPerformanceListener final : public Behaviour, public IPerformanceListener {
 public:
  enum class OptimizationMode { NONE, PAUSE, HIDE };

  static void Describe(Fields<AnimationPerformanceListener>& fields);

  void UpdateOnTierChange(PerformanceTier lastTier, PerformanceTier newTier) override;
  int TrackingPriority() const override { return _trackingPriority; }
  std::vector<PerformanceTier> GetTiers() const override {
    return {PerformanceTier::DEGENERATE, PerformanceTier::MEDIUM};
  }

  void OnWake() override;
  void OnDestroy() override;

 private:
  void SetAnimating(bool animating);

  OptimizationMode _optimizationMode = OptimizationMode::NONE;
  Ref<Animator> _animator;  // its own object's, unless content names another
  int _trackingPriority = 1;
  Ref<PerformanceFuzzyHandler> _performanceHandler;
};

}  // namespace Tarnix::PerformanceTracking
