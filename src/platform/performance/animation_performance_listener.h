#pragma once

#include <array>

#include "engine/forward.h"
#include "engine/scene/component.h"
#include "platform/performance/performance_tiers.h"

namespace Tarnix::PerformanceTracking {

/// Pauses or hides a decorative animation when the game runs very slowly, until the frame rate is
/// back at the middle tier.
class AnimationPerformanceListener final : public Behaviour, public IPerformanceListener {
 public:
  enum class OptimizationMode { NONE, PAUSE, HIDE };

  /// What slowing down does to the animation, and undoes.
  class IAnimationOptimizationHandler : public virtual Object {
   public:
    virtual void Optimize() = 0;
    virtual void Resume() = 0;
  };
  /// Stops the animator where it stands.
  class PauseHandler final : public IAnimationOptimizationHandler {
   public:
    explicit PauseHandler(Ref<Animator> animator) : _animator(std::move(animator)) {}
    void Optimize() override;
    void Resume() override;

   private:
    Ref<Animator> _animator;
  };
  /// Takes the animated object out of the scene.
  class HideHandler final : public IAnimationOptimizationHandler {
   public:
    explicit HideHandler(Ref<Animator> animator) : _animator(std::move(animator)) {}
    void Optimize() override;
    void Resume() override;

   private:
    Ref<Animator> _animator;
  };

  static void Describe(Fields<AnimationPerformanceListener>& fields);

  void UpdateOnTierChange(PerformanceTier lastTier, PerformanceTier newTier) override;
  int TrackingPriority() const override { return _trackingPriority; }
  std::vector<PerformanceTier> GetTiers() const override {
    return {_trackingTiers.begin(), _trackingTiers.end()};
  }

  void OnWake() override;
  void OnDestroy() override;

 private:
  static constexpr std::array _trackingTiers = {PerformanceTier::DEGENERATE,
                                                PerformanceTier::MEDIUM};

  OptimizationMode _optimizationMode = OptimizationMode::NONE;
  Ref<Animator> _animator;  // its own object's, unless content names another
  int _trackingPriority = 1;
  Ref<IAnimationOptimizationHandler> _optimizationHandler;  // none with NONE
  Ref<PerformanceFuzzyHandler> _performanceHandler;
};

}  // namespace Tarnix::PerformanceTracking
