#pragma once

#include "base/subscription.h"
#include "engine/scene/scene.h"
#include "platform/performance/time_trackers.h"
#include "platform/tracking/timing_rows.h"

namespace Tarnix::PerformanceTracking {

/// Times each session, from a resume to the next pause: how much of it was spent online, and how
/// much in each scene.
class UptimeTracker final : public TimeTracker {
 public:
  /// The name of a key's timer: each scene has its own.
  static std::string GetSceneKeyFromKeyAndData(std::string_view key, std::string_view data);

  bool StartTimerWithKeyAndData(std::string_view key, std::string_view data = {});
  bool EndTimerWithKeyAndData(std::string_view key, std::string_view data = {});
  /// Through the performance tracker, which hands uptime keys back to its own uptime tracker;
  /// nothing while there is none.
  bool StartTrackingKey(const TrackingKey& key, const std::string& data = {});
  bool EndTrackingKey(const TrackingKey& key, const std::string& data = {});

  bool HasData() const { return !_dataCollected.empty(); }
  /// A row for each session that ended in the period.
  std::vector<Ref<QzLog::UptimeTrackData>> FlushData() { return std::exchange(_dataCollected, {}); }

  void EnableTimeTracking(bool enabled) override;
  void OnWake() override;
  void OnDestroy() override;

 private:
  // The device services stand below the server client, which they can't name: they hear of its
  // requests through `ServerReachability`, which the client raises for every success and for each
  // error of HTTP, the only errors that start the time offline. So these take no request or answer.
  /// The server answered a request: the time offline, if any, ends.
  void HandleApiRequestSuccess();
  /// A request got no answer of the server's own: the time offline begins.
  void HandleApiRequestError();
  void HandlePause(bool paused);
  void OnLevelFinishedLoading(Scene& scene, LoadMode mode);
  void OnTimerComplete(const std::string& key, int64_t timeElapsed, bool timedOut) override;
  void EndSession(int64_t length);

  std::vector<Ref<QzLog::UptimeTrackData>> _dataCollected;
  OrderedMap<std::string, int64_t> _combinedSceneTimes;
  int64_t _combinedOfflineTime = 0;
  int _currentScene = -1;  // its place among the built-in scenes
  bool _paused = false;
  bool _offlineAcrossPause = false;  // the server had not answered when the game went to the back
  Subscriptions _reachability;  // whether the server answers, for as long as the tracker exists
};

}  // namespace Tarnix::PerformanceTracking
