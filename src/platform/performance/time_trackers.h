#pragma once

#include <string>
#include <vector>

#include "base/multicast.h"
#include "core/time/qz_stopwatch.h"
#include "engine/scene/component.h"

namespace Tarnix {
class DialogShowTimeMessage;
class LoadTimeEventMessage;
}  // namespace Tarnix

namespace Tarnix::PerformanceTracking {

/// Names something to time, and the tracker that times it.
struct TrackingKey {
  enum class KeyType { LoadTime, DialogShowTime, Uptime };

  static constexpr char kEngineLaunchTimeKey[] = "ENGINE_LAUNCH_TIME";
  static constexpr char kLoginTimeKey[] = "Qz_LOGIN_TIME";
  static constexpr char kGameLoadTimeKey[] = "GAME_LOAD_TIME";
  static constexpr char kDialogShowTimeKey[] = "DIALOG_SHOW_TIME";
  static constexpr char kSessionLengthKey[] = "SESSION_LENGTH";
  static constexpr char kOfflineTimeKey[] = "OFFLINE_TIME";
  static constexpr char kSceneTimeKey[] = "SCENE_TIME";

  static const TrackingKey kLaunchTrackingKey;
  static const TrackingKey kLoginTrackingKey;
  static const TrackingKey kLoadTrackingKey;
  static const TrackingKey kDialogTrackingKey;
  static const TrackingKey kSessionLengthTrackingKey;
  static const TrackingKey kOfflineTimeTrackingKey;
  static const TrackingKey kSceneTimeTrackingKey;

  constexpr TrackingKey(std::string_view key, KeyType type) : Key(key), Type(type) {}

  // A view of its text: every key is one of the constants above, which last the whole run, so the
  // table is made before any code runs and no key needs a copy of its text.
  std::string_view Key;
  KeyType Type;
};

/// Named stopwatches, in milliseconds. None starts while the tracker is disabled.
class TimeTracker : public Behaviour {
 public:
  bool CanStartTimer(const std::string& key) const;
  bool StartTimer(const std::string& key);
  bool CanEndTimer(const std::string& key) const;
  bool EndTimer(const std::string& key);
  /// Forgets a running timer without reporting it, as for something that never came.
  bool CancelTimer(const std::string& key);
  /// Running or finished; -1 for a timer that was never started.
  int64_t ElapsedTimeForKey(const std::string& key) const;

  /// Disabling drops every timer, and whatever was waiting for the next flush.
  virtual void EnableTimeTracking(bool enabled);

 protected:
  virtual void OnTimerComplete(const std::string& key, int64_t timeElapsed, bool timedOut) {}
  /// Stops the running timers as the game goes to the background, and starts them again as it
  /// comes back, so that time in the background doesn't count.
  void PauseTimers(bool pause);

  OrderedMap<std::string, Core::QzStopwatch> _timers;
  std::vector<std::string> _pausedTimers;  // those that the pause stopped
};

/// Times the steps of start-up and loading. Time in the background doesn't count.
class LoadTimeTracker final : public TimeTracker {
 public:
  enum class LoadTimeComponents {
    InitializeManagersBeforeLogin,
    InitializeManagers,
    CacheLoader,
    ChangeEventControllerSetup,
    HandleLoginSuccess,
    CallLoginAndFinishSharedInit,
    PrefabPreload,
    FeaturePreload,
    FeaturesFinishedLoading,
    NotifyObserversOnLevelLoad,
  };

  struct LoadTimeOverrideData {
    std::string LoadStepIdentifier;
    std::string LoadComponentIdentifier;
    int64_t ElapsedTime;
  };

  using GameLoadingStepCompletedCallback = void(const LoadTimeOverrideData& trackData);
  static Multicast<GameLoadingStepCompletedCallback>& GameLoadingStepCompleted();
  /// The name of the component's timer.
  static std::string NameOf(LoadTimeComponents component);

  /// Records the component as a part of the step, and announces it.
  bool EndTimerWithOverrideData(LoadTimeComponents loadComponentIdentifier,
                                const std::string& loadStepIdentifier);
  void AddLoadTimeData(const std::string& key, int64_t timePassedMilliSec, bool timedOut = false,
                       const LoadTimeOverrideData& endTrackingOverrideData = {});
  void OnTimerCompleteOverrideData(const std::string& key, int64_t timeElapsed, bool timedOut,
                                   const LoadTimeOverrideData& endTrackingOverrideData) {
    AddLoadTimeData(key, timeElapsed, timedOut, endTrackingOverrideData);
  }

  bool HasData() const { return !_queuedServerData.empty(); }
  /// Reports the period's records, and hands them over.
  std::vector<Ref<LoadTimeEventMessage>> FlushData();

  void EnableTimeTracking(bool enabled) override;
  void HandleOnApplicationPause(bool pause);
  void OnDestroy() override;

 private:
  void OnTimerComplete(const std::string& key, int64_t timeElapsed, bool timedOut) override;
  /// Reports each queued record, in order.
  void TrackLoadTimeWithQzLogger() const;
  /// Reports one record as a start-up time row, when the tracking framework hands one out.
  static void TrackLoadTimeWithQzLogger(const std::string& key, int64_t timePassedMilliSec,
                                        bool timedOut, bool isFirstLaunch,
                                        const std::string& subcategory);

  std::vector<Ref<LoadTimeEventMessage>> _queuedServerData;
};

/// Times how long dialogs take to appear. A timer has its dialog's name. Time in the background
/// doesn't count, as for the load-time steps: a dialog asked for as the game went to the background
/// would otherwise count the whole absence as its showing, and its longest showing would be hours.
class DialogShowTimeTracker final : public TimeTracker {
 public:
  void AddDialogShowTimeData(const std::string& name, int64_t timeElapsed);
  bool HasData() const { return !_dialogShownData.empty(); }
  /// One record for each dialog shown in the period.
  std::vector<Ref<DialogShowTimeMessage>> FlushData();

  void EnableTimeTracking(bool enabled) override;
  void HandleOnApplicationPause(bool pause) { PauseTimers(pause); }
  void OnDestroy() override;

  /// The shows of one dialog in the period.
  struct Data {
    void Aggregate(int64_t timeElapsed);
    int64_t AvgTime() const { return TotalTime / ShownCount; }
    std::string ToString() const;

    std::string Name;
    int ShownCount = 0;
    int64_t TotalTime = 0;
    int64_t MaxTime = 0;
  };
  /// By dialog name, in the order first shown.
  const OrderedMap<std::string, Data>& DialogShownData() const { return _dialogShownData; }

 private:
  void OnTimerComplete(const std::string& key, int64_t timeElapsed, bool timedOut) override;

  OrderedMap<std::string, Data> _dialogShownData;
};

}  // namespace Tarnix::PerformanceTracking
