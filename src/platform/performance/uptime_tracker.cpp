#include "platform/performance/uptime_tracker.h"

#include "base/lists.h"
#include "core/lifecycle/application_lifecycle_utils.h"
#include "core/lifecycle/engine_lifecycle_helper.h"
#include "platform/device/reachability.h"
#include "platform/performance/performance_tracker.h"

namespace Tarnix::PerformanceTracking {

std::string UptimeTracker::GetSceneKeyFromKeyAndData(std::string_view key, std::string_view data) {
  return key == TrackingKey::kSceneTimeKey ? Format("{0}:{1}", key, data) : std::string(key);
}

bool UptimeTracker::StartTimerWithKeyAndData(std::string_view key, std::string_view data) {
  return StartTimer(GetSceneKeyFromKeyAndData(key, data));
}

bool UptimeTracker::EndTimerWithKeyAndData(std::string_view key, std::string_view data) {
  return EndTimer(GetSceneKeyFromKeyAndData(key, data));
}

bool UptimeTracker::StartTrackingKey(const TrackingKey& key, const std::string& data) {
  const Ref<PerformanceTracker> tracker = PerformanceTracker::PerfTracker();
  return tracker && tracker->StartTrackingKey(key, data);
}

bool UptimeTracker::EndTrackingKey(const TrackingKey& key, const std::string& data) {
  const Ref<PerformanceTracker> tracker = PerformanceTracker::PerfTracker();
  return tracker && tracker->EndTrackingKey(key, data);
}

void UptimeTracker::EnableTimeTracking(bool enabled) {
  TimeTracker::EnableTimeTracking(enabled);
  // The running session's timers went: what it had summed goes with them.
  if (!enabled) {
    _dataCollected.clear();
    _combinedSceneTimes.Clear();
    _combinedOfflineTime = 0;
    _offlineAcrossPause = false;
  }
}

void UptimeTracker::OnWake() {
  _reachability += Core::ServerReachability::Answered().Subscribe(
      Bind(this, &UptimeTracker::HandleApiRequestSuccess));
  _reachability += Core::ServerReachability::Unreachable().Subscribe(
      Bind(this, &UptimeTracker::HandleApiRequestError));
  Core::ApplicationLifecycleUtils::RegisterForApplicationPause(
      Bind(this, &UptimeTracker::HandlePause));
  Core::EngineLifecycleHelper::RegisterForSceneLoaded(
      Bind(this, &UptimeTracker::OnLevelFinishedLoading));
}

void UptimeTracker::OnDestroy() {
  Core::ApplicationLifecycleUtils::UnregisterForApplicationPause(
      Bind(this, &UptimeTracker::HandlePause));
  Core::EngineLifecycleHelper::UnRegisterForSceneLoaded(
      Bind(this, &UptimeTracker::OnLevelFinishedLoading));
}

void UptimeTracker::HandleApiRequestSuccess() {
  _offlineAcrossPause = false;
  EndTrackingKey(TrackingKey::kOfflineTimeTrackingKey);
}

void UptimeTracker::HandleApiRequestError() {
  // In the background it goes on only once the game is back.
  if (_paused) {
    _offlineAcrossPause = true;
    return;
  }
  StartTrackingKey(TrackingKey::kOfflineTimeTrackingKey);
}

/// The time offline is a part of a session, as the time in each scene is: one that ran on through
/// the background would count that time too, and leave the next session more time offline than
/// it lasted. So it ends with the session, and goes on with the next until the server answers.
void UptimeTracker::HandlePause(bool paused) {
  _paused = paused;
  if (paused) {
    // The scene and the time offline first, so that the session's row includes them.
    EndTrackingKey(TrackingKey::kSceneTimeTrackingKey, ToText(_currentScene));
    if (EndTrackingKey(TrackingKey::kOfflineTimeTrackingKey)) _offlineAcrossPause = true;
    EndTrackingKey(TrackingKey::kSessionLengthTrackingKey);
  } else {
    StartTrackingKey(TrackingKey::kSessionLengthTrackingKey);
    StartTrackingKey(TrackingKey::kSceneTimeTrackingKey, ToText(_currentScene));
    if (std::exchange(_offlineAcrossPause, false))
      StartTrackingKey(TrackingKey::kOfflineTimeTrackingKey);
  }
}

void UptimeTracker::OnLevelFinishedLoading(Scene& scene, LoadMode) {
  if (_currentScene >= 0) EndTrackingKey(TrackingKey::kSceneTimeTrackingKey, ToText(_currentScene));
  _currentScene = IndexOf(Scenes::BuiltInNames(), scene.Name());
  StartTrackingKey(TrackingKey::kSceneTimeTrackingKey, ToText(_currentScene));
}

void UptimeTracker::OnTimerComplete(const std::string& key, int64_t timeElapsed, bool) {
  if (key.starts_with(TrackingKey::kSceneTimeKey)) {
    _combinedSceneTimes[key.substr(key.find(':') + 1)] += timeElapsed;
  } else if (key == TrackingKey::kOfflineTimeKey) {
    _combinedOfflineTime += timeElapsed;
  } else if (key == TrackingKey::kSessionLengthKey) {
    EndSession(timeElapsed);
  }
}

void UptimeTracker::EndSession(int64_t length) {
  const auto row =
      QzLog::RequestRow<QzLog::UptimeTrackData>(QzLog::UptimeQzLogTracker::CAT_UPTIME_DATA);
  if (!row) return;

  row->SessionTime = length;
  row->OnlineTime = length - std::exchange(_combinedOfflineTime, 0);
  row->TimeInEachScene = std::exchange(_combinedSceneTimes, {});
  _dataCollected.push_back(row);
}

}  // namespace Tarnix::PerformanceTracking
