/*
 * Averages the last five sampled rates, turns the average into a tier scaled to the target rate,
 * and after a change tells one listener per sample. Samples arrive through the subscription that
 * SetHandler makes, and GetInstance creates the handler on demand. The set of listeners already
 * told restarts at each change, which is what paces the telling.
 */
#include "platform/performance/performance_tiers.h"

#include <algorithm>
#include <numeric>
#include <ranges>

#include "base/lists.h"
#include "platform/device/device_constants.h"
#include "platform/performance/fps_tracker.h"

namespace Tarnix::PerformanceTracking {
namespace {

using enum PerformanceTier;

}  // namespace

void PerformanceFuzzyHandler::UpdateOnTrackPerformance(float frameRate) {
  _fpsSamples.push_back(frameRate);
  if (_fpsSamples.size() > kSampleCount) _fpsSamples.pop_front();
  if (_fpsSamples.size() < kSampleCount) return;

  const PerformanceTier tier = GetTier(GetRollingAverage());
  if (tier != _currentTier) {
    _lastTier = std::exchange(_currentTier, tier);
    // An empty list starts the telling over for the new tier. This sample tells nobody; the first
    // listener hears at the next one, if the tier holds.
    _told.emplace();
  } else if (const Ref<IPerformanceListener> listener = NextListener()) {
    _told->push_back(listener);
    listener->UpdateOnTierChange(_lastTier, _currentTier);
  }
}

void PerformanceFuzzyHandler::AddListener(const Ref<IPerformanceListener>& listener) {
  for (const PerformanceTier tier : listener->GetTiers()) {
    auto& listeners = _listeners[tier];
    // A listener that names a tier twice, or is added twice, is still held once.
    if (Contains(listeners, listener)) continue;

    // After those of its own priority, so that they are told in the order they were added.
    listeners.insert(std::ranges::upper_bound(listeners, listener, TrackingPriorityComparer()),
                     listener);
  }
}

void PerformanceFuzzyHandler::RemoveListener(const Ref<IPerformanceListener>& listener) {
  for (auto& [tier, listeners] : _listeners) RemoveFirst(listeners, listener);
  // Added again, it is a new listener and hears of the tier as any other would.
  if (_told) RemoveFirst(*_told, listener);
}

// Rounds towards the current tier, which leaves a dead band between thresholds. At a target of 60,
// a rate of 45 gives HIGH (50) when falling from ULTRA, but MEDIUM (40) when rising from LOW, and
// moves neither HIGH nor MEDIUM.
PerformanceTier PerformanceFuzzyHandler::GetTier(float frameRate) const {
  const int current = GetThreshold(_currentTier);
  if (frameRate > current) {
    for (const PerformanceTier tier : std::views::reverse(_tiers)) {
      if (GetThreshold(tier) < frameRate) return tier;
    }
  } else if (frameRate < current) {
    for (const PerformanceTier tier : _tiers) {
      if (GetThreshold(tier) > frameRate) return tier;
    }
  }
  return _currentTier;
}

int PerformanceFuzzyHandler::GetThreshold(PerformanceTier tier) const {
  // The float base keeps the division from truncating; only the product is cut. At a target of 50,
  // HIGH is 50 * 50 / 60 = 41.67, so 41.
  return TruncateToInt(static_cast<float>(tier) * (_targetFrameRate / kBaseFps));
}

float PerformanceFuzzyHandler::GetRollingAverage() const {
  if (_fpsSamples.empty()) return 0;
  return std::accumulate(_fpsSamples.begin(), _fpsSamples.end(), 0.0f) / _fpsSamples.size();
}

bool PerformanceFuzzyHandler::ShouldNotifyListener() const {
  return bool(NextListener());
}

Ref<IPerformanceListener> PerformanceFuzzyHandler::NextListener() const {
  const auto found = _listeners.find(_currentTier);
  if (!_told || found == _listeners.end()) return nullptr;
  for (const auto& listener : found->second) {
    if (listener && !Contains(*_told, listener)) return listener;
  }
  return nullptr;
}

Ref<PerformanceFuzzyHandler> PerformanceHandlerFactory::GetInstance() {
  if (!*_performanceHandler) {
    // Chosen as an int on both sides: a float between them would carry a target near the top of
    // the int range past it on the way back.
    const int target = Core::DeviceConstants::Instance()->TargetFrameRate();
    constexpr int kBaseTarget = static_cast<int>(PerformanceFuzzyHandler::kBaseFps);
    SetHandler(New<PerformanceFuzzyHandler>(target > 0 ? target : kBaseTarget));
  }
  return *_performanceHandler;
}

void PerformanceHandlerFactory::SetHandler(Ref<PerformanceFuzzyHandler> handler) {
  constexpr auto kOnSample = &PerformanceFuzzyHandler::UpdateOnTrackPerformance;
  // Let go before the handler changes, so the old one stops hearing samples even if the new one is
  // null. Listeners stay with the old handler; they aren't carried over.
  _performanceHandlerSamples->Reset();
  *_performanceHandler = std::move(handler);
  if (!*_performanceHandler) return;
  *_performanceHandlerSamples =
      FPSServerTracker::OnSampleTaken().Subscribe(Bind(*_performanceHandler, kOnSample));
}

}  // namespace Tarnix::PerformanceTracking
