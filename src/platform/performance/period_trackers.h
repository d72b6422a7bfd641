#pragma once

#include <string>
#include <vector>

#include "engine/content/bundle_cache.h"
#include "engine/scene/component.h"
#include "protocol/messages/change_events/performance_samples.gen.h"

namespace Tarnix::PerformanceTracking {

/// Collects samples from one flush to the next. Switching it on or off starts a new period.
class PeriodTracker : public Behaviour {
 public:
  /// Whatever comes after this many in one period is dropped.
  static constexpr size_t kMaxSamples = 1000;

  bool IsTrackingEnabled() const { return _isTrackingEnabled; }
  /// The switch alone: the period goes on as it stands.
  void SetIsTrackingEnabled(bool enabled) { _isTrackingEnabled = enabled; }
  void SetEnableTracking(bool enabled);
  void StartTracking();
  void StopTracking();
  virtual void ResetTracking() {}

  /// A period begins when the tracker wakes.
  void OnWake() override { ResetTracking(); }

 private:
  bool _isTrackingEnabled = false;
};

/// Records long gaps between frames.
class StallServerTracker final : public PeriodTracker {
 public:
  static constexpr float kMinStallTime = 0.25f;

  bool HasData() const { return !stallTimes.empty(); }
  /// Empty without stalls.
  Ref<StallSampleMessage> FlushData();

  void ResetTracking() override;
  void OnFrame() override;

 private:
  double lastSampleTime = 0;
  std::vector<float> stallTimes;
};

/// Collects the bundles that were downloaded, and those that failed.
class DownloadServerTracker final : public PeriodTracker {
 public:
  /// Asked when a download begins: true for a bundle, which has a hash, that isn't cached.
  static bool ShouldTrackDownload(const std::string& url, std::optional<Hash128> bundleHash);
  void ProcessCompletedDownload(const std::string& url, int64_t byteCount, bool failed);

  bool HasData() const { return !filesDownloaded.empty() || !failedDownloads.empty(); }
  /// Empty without downloads.
  Ref<DownloadSampleMessage> FlushData();

  void ResetTracking() override;

 private:
  int bytesDownloaded = 0;
  std::vector<std::string> filesDownloaded;
  std::vector<std::string> failedDownloads;
};

/// Counts what the scenes hold at the moment of a flush.
class PerformanceDiagnosticsServerTracker final : public PeriodTracker {
 public:
  bool HasData() const { return IsTrackingEnabled(); }
  /// Empty while it is off.
  Ref<PerformanceDiagnosticsMessage> FlushData() const;
};

}  // namespace Tarnix::PerformanceTracking
