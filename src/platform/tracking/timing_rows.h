#pragma once

#include <optional>

#include "base/ordered_map.h"
#include "base/static.h"
#include "platform/tracking/qz_log.h"

namespace Tarnix::QzLog {

struct StartupTimeTrackData final : QzLogTrackData {
  std::string Key;
  std::string LoadStep;
  int64_t StartupTimeMilliSec = 0;
  bool IsFirstLaunch = false;
  bool TimedOut = false;
};

/// One row for each timed step of loading.
class StartupTimeTracker final : public CategoryTracker<StartupTimeTrackData> {
 public:
  static constexpr char CAT_STARTUP_TIME[] = "com.tarnix.prod.startup_time";

  Columns SchemaKeyArray() const override;
  Columns Values(const StartupTimeTrackData& row) override;
};

/// Seconds. A time that has started but not ended is negative.
struct StartupTimeTrackDataV2 final : QzLogTrackData {
  std::string ToString() const override;

  float EngineLaunchTime = 0;
  float LoginTime = 0;
  float GameLoadTime = 0;
  float TimeInBackground = 0;
};

/// Keeps one running record of the whole launch. From its first use it times the background by
/// itself; the login controller marks the first login's start and end.
class StartupTimeTrackerV2 final : public CategoryTracker<StartupTimeTrackDataV2> {
 public:
  static constexpr char CAT_STARTUP_TIMEV2[] = "com.tarnix.prod.startup_timev2";

  static const StartupTimeTrackDataV2& TrackData();
  static float TotalTimeInBackground();

  /// Also starts the game's load time.
  static void LogEngineLaunchTime();
  static void LogGameLoadStart();
  static void LogGameLoadEnd();
  /// The login controller reports its logins; only the launch's first is timed.
  static void LogLoginStart();
  static void LogLoginEnd();
  /// Returns whether a tracker was registered to take the record.
  static bool Flush();

  Columns SchemaKeyArray() const override;
  Columns Values(const StartupTimeTrackDataV2& row) override;

 private:
  /// From the record's first use on, the tracker sends it when performance data is flushed, and
  /// hears the app's pauses.
  struct Hooks {
    Hooks();
  };
  /// The record, made with its hooks on first use.
  static StartupTimeTrackDataV2& Record();
  static void HandleOnPerformanceDataFlushed() { Flush(); }
  static void HandleOnApplicationPause(bool paused);

  static inline Static<Hooks> _hooks;
  static inline Static<Ref<StartupTimeTrackDataV2>> _trackData;
  /// When the app last went to the background; none while it is in the foreground, rather than a
  /// time of 0, which would stand for a pause at the clock's start as well.
  static inline Static<std::optional<float>> _backgroundStartTime;
  static inline Static<float> _totalTimeInBackground;
  static inline Static<bool> _loginStarted;
  static inline Static<bool> _loginEnded;
  static inline Static<bool> _gameLoadEnded;
};

/// Milliseconds.
struct UptimeTrackData final : QzLogTrackData {
  int64_t SessionTime = 0;
  int64_t OnlineTime = 0;
  OrderedMap<std::string, int64_t> TimeInEachScene;
};

/// One row for each session of play.
class UptimeQzLogTracker final : public CategoryTracker<UptimeTrackData> {
 public:
  static constexpr char CAT_UPTIME_DATA[] = "com.tarnix.prod.uptime";

  Columns SchemaKeyArray() const override;
  Columns Values(const UptimeTrackData& row) override;
};

}  // namespace Tarnix::QzLog
