#pragma once

#include "base/static.h"
#include "base/subscription.h"
#include "core/lifecycle/singleton.h"
#include "platform/performance/fps_bucket_tracker.h"
#include "platform/performance/time_trackers.h"

namespace Tarnix {
class StallSampleMessage;
namespace Core {
class FailureTracker;
}
}  // namespace Tarnix

namespace Tarnix::PerformanceTracking {

class DownloadServerTracker;
class FPSTracker;
class IPerformanceTrackingContext;
class PerformanceDiagnosticsServerTracker;
class StallServerTracker;
class UptimeTracker;

/// Owns every measurement of performance and flushes them to the tracking framework. The server
/// switches it on and sets the interval. It may not exist, so callers write:
///
///     if (const auto tracker = PerformanceTracker::PerfTracker()) tracker->StartTrackingKey(key);
class PerformanceTracker final : public Core::Singleton<PerformanceTracker> {
 public:
  static constexpr char kPerfDiagnosticsTrackingName[] = "PerformanceDiagnosticsTracking";
  static constexpr int kDefaultFlushInterval = 30;

  struct GraphicsPerformanceTrackersEnabledStates {
    static const GraphicsPerformanceTrackersEnabledStates allEnabled;

    bool fpsTrackerState = false;
    bool stallTrackerState = false;
  };

  struct GraphicsPerformanceTrackerStats {
    std::string ToString() const;

    Ref<FPSSampleMessage> fpsMessage;
    Ref<StallSampleMessage> stallMessage;
  };

  /// The tracker that woke last, if any.
  static Ref<PerformanceTracker> PerfTracker();
  /// It starts with no handler: raised to nobody, an event does nothing.
  static Multicast<void()>& OnPerformanceDataFlushed();

  static void Describe(Fields<PerformanceTracker>& fields);

  void OnWake() override;
  void OnDestroy() override;

  void EnablePerformanceTracking(bool enabled);
  /// The game has finished loading: frames count from now on.
  void PostAdvancedToGameTrackersStart();

  // Timers. `data` is the dialog's or the scene's name, for the keys that need one.
  bool StartTrackingKey(const TrackingKey& trackingKey, const std::string& data = {});
  bool EndTrackingKey(const TrackingKey& trackingKey, const std::string& data = {});
  /// Drops a running timer unreported.
  bool CancelTrackingKey(const TrackingKey& trackingKey, const std::string& data = {});
  /// Milliseconds; -1 for an unknown timer, and 0 for uptime.
  float ElapsedTimeForKey(const TrackingKey& trackingKey, const std::string& data = {}) const;
  void StartLoadTimeComponentTracking(LoadTimeTracker::LoadTimeComponents component);
  void EndLoadTimeComponentTracking(LoadTimeTracker::LoadTimeComponents component,
                                    const std::string& loadStepIdentifier);

  const Ref<FPSTracker>& FPSLocalTracker() const { return _fpsLocalTracker; }
  const Ref<FPSBucketTracker>& GetFPSBucketTracker() const { return _fpsBucketTracker; }
  const Ref<StallServerTracker>& GetStallServerTracker() const { return _stallTracker; }
  const Ref<PerformanceDiagnosticsServerTracker>& GetPerformanceDiagnosticsServerTracker() const {
    return _diagnosticsTracker;
  }
  const Ref<DownloadServerTracker>& GetDownloadServerTracker() const { return _downloadTracker; }
  const Ref<LoadTimeTracker>& GetLoadTimeTracker() const { return _loadTimeTracker; }
  const Ref<DialogShowTimeTracker>& GetDialogShowTimeTracker() const { return _dialogTracker; }
  const Ref<UptimeTracker>& GetUptimeTracker() const { return _uptimeTracker; }
  const Ref<Core::FailureTracker>& GetFailureTracker() const { return _failureTracker; }

  bool CanTrackData() const;
  bool ShouldTrackDiskSpace() const;
  bool ShouldTrackHardwareConfig() const;
  void SetTrackedHardwareConfig();

  // For the in-game performance tests.
  GraphicsPerformanceTrackersEnabledStates GetGraphicsPerformanceTrackerStates() const;
  void SetGraphicsPerformanceTrackingEnabled(GraphicsPerformanceTrackersEnabledStates states);
  void EnableAllGraphicsPerformanceTracking();
  void ResetAllGraphicsPerformanceTrackers();
  GraphicsPerformanceTrackerStats FlushGraphicsPerformanceTrackers();

 private:
  struct Timer {
    TimeTracker* tracker;
    std::string name;
  };

  Timer TimerFor(const TrackingKey& trackingKey, const std::string& data) const;
  void SetFlushInterval(int seconds);
  void HandleServerSettingsUpdated();
  void HandleAdvancedToGame();
  void HandleUpdate();
  void TrackData();

  bool _delayTrackersUntilFeaturesLoaded = false;
  bool _enableTrackingOnAwake = false;
  int _flushInterval = kDefaultFlushInterval;

  bool _isTrackingEnabled = false;
  bool _hasAdvancedToGame = false;
  int64_t _lastFlushTime = 0;

  Ref<FPSTracker> _fpsLocalTracker;
  Ref<FPSBucketTracker> _fpsBucketTracker;
  Ref<StallServerTracker> _stallTracker;
  Ref<PerformanceDiagnosticsServerTracker> _diagnosticsTracker;
  Ref<DownloadServerTracker> _downloadTracker;
  Ref<LoadTimeTracker> _loadTimeTracker;
  Ref<DialogShowTimeTracker> _dialogTracker;
  Ref<UptimeTracker> _uptimeTracker;
  Ref<Core::FailureTracker> _failureTracker;
  Ref<IPerformanceTrackingContext> _context;
  Subscription _serverSettingsUpdated;
  Subscription _advancedToGame;

  /// The tracker that woke last; none before.
  static inline Static<Ref<PerformanceTracker>> _perfTracker;
};

}  // namespace Tarnix::PerformanceTracking
