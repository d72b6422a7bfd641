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

// The login's start and end are marked by the login controller, which stands above this layer and
// raises those events itself: it calls LogLoginStart as it sends the first login and, from its own
// HandleOnLoginEnd, LogLoginEnd at either answer. So the tracker's hooks are only the flush and the
// pauses, and it has no login handlers of its own.
StartupTimeTrackerV2::Hooks::Hooks() {
  PerformanceDataFlushed() += &StartupTimeTrackerV2::HandleOnPerformanceDataFlushed;
  Core::ApplicationLifecycleUtils::RegisterForApplicationPause(
      &StartupTimeTrackerV2::HandleOnApplicationPause);
}

StartupTimeTrackDataV2& StartupTimeTrackerV2::Record() {
  *_hooks;
  if (!*_trackData) *_trackData = New<StartupTimeTrackDataV2>();
  return **_trackData;
}

void StartupTimeTrackerV2::HandleOnApplicationPause(bool paused) {
  Record();
  if (paused) {
    *_backgroundStartTime = RealSeconds();
  } else if (const auto start = std::exchange(*_backgroundStartTime, std::nullopt)) {
    *_totalTimeInBackground += RealSeconds() - *start;
  }
}

const StartupTimeTrackDataV2& StartupTimeTrackerV2::TrackData() {
  return Record();
}

float StartupTimeTrackerV2::TotalTimeInBackground() {
  Record();
  return *_totalTimeInBackground;
}

void StartupTimeTrackerV2::LogEngineLaunchTime() {
  const int64_t launchedAt = Core::DeviceUtils::Instance()->GetAppLaunchTimestamp();
  Record().EngineLaunchTime =
      static_cast<float>(Core::TimeUtils::UnixTimeInMS() - launchedAt) / 1000;
  LogGameLoadStart();
}

void StartupTimeTrackerV2::LogGameLoadStart() {
  Record().GameLoadTime = -RealSeconds();
  *_gameLoadEnded = false;
}

// The end is told again when tracking is switched on after the hand-over and when the first screen
// has loaded: added each time, the clock would count the load once more. The load ended once.
void StartupTimeTrackerV2::LogGameLoadEnd() {
  StartupTimeTrackDataV2& record = Record();
  if (std::exchange(*_gameLoadEnded, true)) return;
  record.GameLoadTime += RealSeconds();
}

void StartupTimeTrackerV2::LogLoginStart() {
  StartupTimeTrackDataV2& record = Record();
  if (std::exchange(*_loginStarted, true)) return;
  record.LoginTime = -RealSeconds();
}

// An end heard without its start would leave the bare clock as the login's length: it is ignored,
// and the first login that is heard from its start is timed instead.
void StartupTimeTrackerV2::LogLoginEnd() {
  StartupTimeTrackDataV2& record = Record();
  if (!*_loginStarted || std::exchange(*_loginEnded, true)) return;
  record.LoginTime += RealSeconds();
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
