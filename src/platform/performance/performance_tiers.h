#pragma once

#include <array>
#include <deque>
#include <map>
#include <optional>
#include <vector>

#include "base/object.h"
#include "base/static.h"
#include "base/subscription.h"

namespace Tarnix::PerformanceTracking {

/// Each value is the tier's frame rate at a target of 60.
enum class PerformanceTier { DEGENERATE = 20, LOW = 30, MEDIUM = 40, HIGH = 50, ULTRA = 60 };

/// Something that can do less when the game runs slowly.
class IPerformanceListener : public virtual Object {
 public:
  virtual void UpdateOnTierChange(PerformanceTier lastTier, PerformanceTier newTier) = 0;
  /// The lowest is told first.
  virtual int TrackingPriority() const = 0;
  /// The tiers that it wants to hear of.
  virtual std::vector<PerformanceTier> GetTiers() const = 0;
};

/// Orders listeners by their priority, the lowest first. Two of one priority are equal under it:
/// the handler keeps those in the order they were added, which follows the content and the
/// scene's waking and so is the same on every run, where an object's address would not be.
struct TrackingPriorityComparer {
  bool operator()(const Ref<IPerformanceListener>& a, const Ref<IPerformanceListener>& b) const {
    return a->TrackingPriority() < b->TrackingPriority();
  }
};

/// Turns sampled frame rates into a tier. After a change it tells one listener with each further
/// sample, so that no more is given up than is needed.
class PerformanceFuzzyHandler final : public Object {
 public:
  static constexpr size_t kSampleCount = 5;
  static constexpr float kBaseFps = 60;

  explicit PerformanceFuzzyHandler(int targetFrameRate) : _targetFrameRate(targetFrameRate) {}

  void UpdateOnTrackPerformance(float frameRate);
  void AddListener(const Ref<IPerformanceListener>& listener);
  void RemoveListener(const Ref<IPerformanceListener>& listener);

  PerformanceTier CurrentTier() const { return _currentTier; }
  /// The tier moves only when the rate crosses another tier's threshold.
  PerformanceTier GetTier(float frameRate) const;
  int GetThreshold(PerformanceTier tier) const;
  float GetRollingAverage() const;
  bool ShouldNotifyListener() const;

 private:
  /// The first listener of the current tier, in the list's order, not yet told of its change.
  Ref<IPerformanceListener> NextListener() const;

  /// Every tier, lowest first.
  static constexpr std::array _tiers = {PerformanceTier::DEGENERATE, PerformanceTier::LOW,
                                        PerformanceTier::MEDIUM, PerformanceTier::HIGH,
                                        PerformanceTier::ULTRA};

  int _targetFrameRate;
  std::deque<float> _fpsSamples;
  // Each tier's listeners in `TrackingPriorityComparer` order.
  std::map<PerformanceTier, std::vector<Ref<IPerformanceListener>>> _listeners;
  // The listeners of the current tier told since its change, kept by who they are rather than by
  // a place in the list (a `_listenerIndex`), so that one added or removed meanwhile neither is
  // told twice nor makes another go untold. None before the first change, when nobody is told.
  std::optional<std::vector<Ref<IPerformanceListener>>> _told;
  PerformanceTier _lastTier = PerformanceTier::ULTRA;
  PerformanceTier _currentTier = PerformanceTier::ULTRA;
};

class PerformanceHandlerFactory final {
 public:
  PerformanceHandlerFactory() = delete;
  /// The handler that hears every `FPSServerTracker`. It aims at the server's frame rate, or at
  /// 60.
  static Ref<PerformanceFuzzyHandler> GetInstance();
  static void SetHandler(Ref<PerformanceFuzzyHandler> handler);

 private:
  static inline Static<Ref<PerformanceFuzzyHandler>> _performanceHandler;
  /// Its hold on the tracker's samples.
  static inline Static<Subscription> _performanceHandlerSamples;
};
}  // namespace Tarnix::PerformanceTracking
