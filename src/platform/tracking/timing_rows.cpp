#include "platform/tracking/timing_rows.h"

#include <utility>

#include "base/strings.h"
#include "core/lifecycle/application_lifecycle_utils.h"
#include "core/time/time_utils.h"
#include "engine/runtime/time.h"
#include "platform/device/device_utils.h"
#include "platform/tracking/performance_rows.h"

namespace Tarnix::QzLog {
namespace {

float RealSeconds() {
  return static_cast<float>(Time::Real());
}

void HandleOnPerformanceDataFlushed() {
  StartupTimeTrackerV2::Flush();
}

void HandleOnApplicationPause(bool paused);

struct Launch {
  Launch() {
    PerformanceDataFlushed() += &HandleOnPerformanceDataFlushed;
    Core::ApplicationLifecycleUtils::RegisterForApplicationPause(&HandleOnApplicationPause);
  }

  Ref<StartupTimeTrackDataV2> _trackData = New<StartupTimeTrackDataV2>();
  std::optional<float> _backgroundStartTime;  // none while in the foreground
  float _totalTimeInBackground = 0;
  bool loginStarted = false;
  bool loginEnded = false;
  bool gameLoadEnded = false;
};
Static<Launch> launch;

void HandleOnApplicationPause(bool paused) {
  if (paused) {
    launch->_backgroundStartTime = RealSeconds();
  } else if (const auto start = std::exchange(launch->_backgroundStartTime, std::nullopt)) {
    launch->_totalTimeInBackground += RealSeconds() - *start;
  }
}

}  // namespace

Columns StartupTimeTracker::SchemaKeyArray() const {
  return {"Key", "LoadStep", "StartupTimeMilliSec", "IsFirstLaunch", "TimedOut"};
}

Columns StartupTimeTracker::Values(const StartupTimeTrackData& row) {
  return ToColumns(row.Key, row.LoadStep, row.StartupTimeMilliSec,
                   row.IsFirstLaunch ? "true" : "false", row.TimedOut ? "true" : "false");
}

std::string StartupTimeTrackDataV2::ToString() const {
  return Format("EngineLaunchTime:{0}, LoginTime:{1}, GameLoadTime:{2}\n", EngineLaunchTime,
                LoginTime, GameLoadTime);
}

const StartupTimeTrackDataV2& StartupTimeTrackerV2::TrackData() {
  return *launch->_trackData;
}

float StartupTimeTrackerV2::TotalTimeInBackground() {
  return launch->_totalTimeInBackground;
}

void StartupTimeTrackerV2::LogEngineLaunchTime() {
  const int64_t launchedAt = Core::DeviceUtils::Instance()->GetAppLaunchTimestamp();
  launch->_trackData->EngineLaunchTime =
      static_cast<float>(Core::TimeUtils::UnixTimeInMS() - launchedAt) / 1000;
  LogGameLoadStart();
}

void StartupTimeTrackerV2::LogGameLoadStart() {
  launch->_trackData->GameLoadTime = -RealSeconds();
  launch->gameLoadEnded = false;
}

// The end is told again when tracking is switched on after the hand-over and when the first screen
// has loaded: added each time, the clock would count the load once more. The load ended once.
void StartupTimeTrackerV2::LogGameLoadEnd() {
  if (std::exchange(launch->gameLoadEnded, true)) return;
  launch->_trackData->GameLoadTime += RealSeconds();
}

void StartupTimeTrackerV2::LogLoginStart() {
  if (std::exchange(launch->loginStarted, true)) return;
  launch->_trackData->LoginTime = -RealSeconds();
}

// An end heard without its start would leave the bare clock as the login's length: it is ignored,
// and the first login that is heard from its start is timed instead.
void StartupTimeTrackerV2::LogLoginEnd() {
  if (!launch->loginStarted || std::exchange(launch->loginEnded, true)) return;
  launch->_trackData->LoginTime += RealSeconds();
}

bool StartupTimeTrackerV2::Flush() {
  const Ref<QzLogTracker> tracker =
      QzLogger::Instance()->GetTrackerWithCategory(CAT_STARTUP_TIMEV2);
  if (tracker) tracker->LogWithTrackData(TrackData());
  return tracker != nullptr;
}

Columns StartupTimeTrackerV2::SchemaKeyArray() const {
  return {"EngineLaunchTime", "GameLoadTime", "LoginTime", "TimeInBackground"};
}

Columns StartupTimeTrackerV2::Values(const StartupTimeTrackDataV2& row) {
  return ToColumns(row.EngineLaunchTime, row.GameLoadTime, row.LoginTime, row.TimeInBackground);
}

Columns UptimeQzLogTracker::SchemaKeyArray() const {
  return {"SessionTime", "OnlineTime", "TimeInEachScene"};
}

Columns UptimeQzLogTracker::Values(const UptimeTrackData& row) {
  std::string scenes;
  for (const auto& [scene, time] : row.TimeInEachScene)
    scenes += Format("{0}{1}:{2}", scenes.empty() ? "" : ",", scene, time);
  return ToColumns(row.SessionTime, row.OnlineTime, scenes);
}

}  // namespace Tarnix::QzLog
