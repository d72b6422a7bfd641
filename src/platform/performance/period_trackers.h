#pragma once

#include <string>
#include <vector>

#include "engine/content/bundle_cache.h"
#include "engine/scene/component.h"
#include "protocol/messages/change_events/performance_samples.gen.h"

namespace Tarnix::PerformanceTracking {

/// Records long gaps between frames. Switching it on or off starts a new period, so that the first
/// gap is measured from the moment recording starts.
class StallServerTracker final : public Behaviour {
 public:
  static constexpr float kMinStallTime = 0.25f;
  /// Stalls after this many in one period are dropped.
  static constexpr int32_t kMaxSamples = 1000;

  bool IsTrackingEnabled() const { return _isTrackingEnabled; }
  /// The switch alone: the period goes on as it stands.
  void SetIsTrackingEnabled(bool enabled) { _isTrackingEnabled = enabled; }
  void SetEnableTracking(bool enabled);
  void StartTracking();
  void StopTracking();
  void ResetTracking();
  bool HasData() const { return !stallTimes.empty(); }
  /// Empty without stalls.
  Ref<StallSampleMessage> FlushData();

  void OnWake() override { ResetTracking(); }
  void OnFrame() override;

 private:
  // In double: a float of the seconds since start-up measures gaps no finer than a few
  // milliseconds after a day's run.
  double lastSampleTime = 0;
  std::vector<float> stallTimes;
  bool _isTrackingEnabled = false;
};

/// Collects the bundles that were downloaded, and those that failed. Switching it off empties the
/// period; switching it on lets the next downloads in.
///
/// It is handed what it needs of a download rather than the download: the downloads stand above
/// the device services, so their container answers itself for a download that is none or not a
/// bundle's, and hands over the address, the hash, the size and whether it failed.
class DownloadServerTracker final : public Behaviour {
 public:
  /// Names after this many in either list of one period are dropped.
  static constexpr int32_t kMaxSamples = 1000;

  bool IsTrackingEnabled() const { return _isTrackingEnabled; }
  /// The switch alone: the period goes on as it stands.
  void SetIsTrackingEnabled(bool enabled) { _isTrackingEnabled = enabled; }
  void SetEnableTracking(bool enabled);
  void StartTracking();
  void StopTracking();
  void ResetTracking();
  /// Asked when a download begins: true for a bundle, which has a hash, that isn't cached.
  static bool ShouldTrackDownload(const std::string& url, std::optional<Hash128> bundleHash);
  void ProcessCompletedDownload(const std::string& url, int64_t byteCount, bool failed);
  bool HasData() const { return !filesDownloaded.empty() || !failedDownloads.empty(); }
  /// Empty without downloads.
  Ref<DownloadSampleMessage> FlushData();

  void OnWake() override { ResetTracking(); }

 private:
  int bytesDownloaded = 0;
  std::vector<std::string> filesDownloaded;
  std::vector<std::string> failedDownloads;
  bool _isTrackingEnabled = false;
};

/// Counts what the scenes hold at the moment of a flush. It keeps nothing between flushes.
class PerformanceDiagnosticsServerTracker final : public Behaviour {
 public:
  bool IsTrackingEnabled() const { return _isTrackingEnabled; }
  void SetIsTrackingEnabled(bool enabled) { _isTrackingEnabled = enabled; }
  void SetEnableTracking(bool enabled) { _isTrackingEnabled = enabled; }
  void StartTracking() { _isTrackingEnabled = true; }
  void StopTracking() { _isTrackingEnabled = false; }
  bool HasData() const { return IsTrackingEnabled(); }
  /// Empty while it is off.
  Ref<PerformanceDiagnosticsMessage> FlushData() const;

 private:
  bool _isTrackingEnabled = false;
};

}  // namespace Tarnix::PerformanceTracking
