/*
 * Runs named stopwatches and turns finished ones into records for load steps and dialog showings.
 * StartTimer and EndTimer work on the shared timer table, and EndTimer passes the elapsed
 * milliseconds to the virtual OnTimerComplete, where each tracker stores them its own way: load
 * times as one queued record per completion, dialog times summed by name. FlushData hands the
 * stored results over and empties them. Both trackers register for application pause while
 * enabled, so that PauseTimers can stop and resume their timers.
 */
#include "platform/performance/time_trackers.h"

#include "base/log.h"
#include "base/static.h"
#include "core/lifecycle/application_lifecycle_utils.h"
#include "core/storage/player_prefs_x.h"
#include "platform/tracking/timing_rows.h"
#include "protocol/messages/change_events/performance_samples.gen.h"

namespace Tarnix::PerformanceTracking {
namespace {

constexpr char kHasLaunchedBeforeKey[] = "HasLaunchedBefore";

Static<Multicast<LoadTimeTracker::GameLoadingStepCompletedCallback>> stepCompleted;

}  // namespace

const TrackingKey TrackingKey::kLaunchTrackingKey{kEngineLaunchTimeKey, KeyType::LoadTime};
const TrackingKey TrackingKey::kLoginTrackingKey{kLoginTimeKey, KeyType::LoadTime};
const TrackingKey TrackingKey::kLoadTrackingKey{kGameLoadTimeKey, KeyType::LoadTime};
const TrackingKey TrackingKey::kDialogTrackingKey{kDialogShowTimeKey, KeyType::DialogShowTime};
const TrackingKey TrackingKey::kSessionLengthTrackingKey{kSessionLengthKey, KeyType::Uptime};
const TrackingKey TrackingKey::kOfflineTimeTrackingKey{kOfflineTimeKey, KeyType::Uptime};
// This key is only the first part of its timers' names: UptimeTracker adds a colon and the scene's
// number, as in "SCENE_TIME:2", and later recognises such timers by this prefix.
const TrackingKey TrackingKey::kSceneTimeTrackingKey{kSceneTimeKey, KeyType::Uptime};

// A finished timer may start again under the same key; a running one may not, so a second start
// can't cut its measurement short.
bool TimeTracker::CanStartTimer(const std::string& key) const {
  return IsActiveAndEnabled() && !CanEndTimer(key);
}

bool TimeTracker::StartTimer(const std::string& key) {
  if (!CanStartTimer(key)) return false;
  Core::QzStopwatch& timer = _timers[key];
  // Clears the time of an earlier run under this key, which Start would otherwise continue from.
  timer = {};
  timer.Start();
  return true;
}

bool TimeTracker::CanEndTimer(const std::string& key) const {
  const Core::QzStopwatch* timer = _timers.Find(key);
  return timer && timer->IsRunning();
}

// Stops the watch before reading it, so the reported time is the one that ElapsedTimeForKey goes
// on returning. A timer that the pause has stopped counts as not running, and ending it returns
// false.
bool TimeTracker::EndTimer(const std::string& key) {
  if (!CanEndTimer(key)) return false;
  _timers.At(key).Stop();
  OnTimerComplete(key, ElapsedTimeForKey(key), false);
  return true;
}

bool TimeTracker::CancelTimer(const std::string& key) {
  return CanEndTimer(key) && _timers.Remove(key);
}

int64_t TimeTracker::ElapsedTimeForKey(const std::string& key) const {
  const Core::QzStopwatch* timer = _timers.Find(key);
  return timer ? timer->ElapsedMilliseconds() : -1;
}

void TimeTracker::EnableTimeTracking(bool enabled) {
  if (!enabled) {
    // Clearing doesn't go through OnTimerComplete, so timers still running leave no record.
    _timers.Clear();
    _pausedTimers.clear();
  }
  SetEnabled(enabled);
}

void TimeTracker::PauseTimers(bool pause) {
  if (!pause) {
    // One begun again in the background has been cancelled or ended since, or runs anew: only
    // what the pause stopped goes on.
    for (const std::string& key : std::exchange(_pausedTimers, {})) {
      Core::QzStopwatch* timer = _timers.Find(key);
      if (timer && !timer->IsRunning()) timer->Start();
    }
    return;
  }

  for (auto& [key, timer] : _timers) {
    if (!timer.IsRunning()) continue;
    timer.Stop();
    // Only timers running at this moment are noted, so finished ones aren't set going when the
    // game returns. Stopping keeps their time: 400 ms before the pause and 100 ms after it make
    // 500 ms.
    _pausedTimers.push_back(key);
  }
}

Multicast<LoadTimeTracker::GameLoadingStepCompletedCallback>&
LoadTimeTracker::GameLoadingStepCompleted() {
  return *stepCompleted;
}

std::string LoadTimeTracker::NameOf(LoadTimeComponents component) {
  // The enum's value is the index, so the names must keep the enum's order and number:
  // PrefabPreload is 6 and picks the seventh name. A component added to the enum needs its name at
  // the same place here.
  constexpr const char* kNames[] = {"InitializeManagersBeforeLogin",
                                    "InitializeManagers",
                                    "CacheLoader",
                                    "ChangeEventControllerSetup",
                                    "HandleLoginSuccess",
                                    "CallLoginAndFinishSharedInit",
                                    "PrefabPreload",
                                    "FeaturePreload",
                                    "FeaturesFinishedLoading",
                                    "NotifyObserversOnLevelLoad"};
  return kNames[static_cast<int>(component)];
}

bool LoadTimeTracker::EndTimerWithOverrideData(LoadTimeComponents loadComponentIdentifier,
                                               const std::string& loadStepIdentifier) {
  // Reads the timer while it still runs; AddLoadTimeData then replaces it with a stopped one
  // holding the same time. This path doesn't call OnTimerComplete, which would queue a second
  // record without the step's name.
  const std::string name = NameOf(loadComponentIdentifier);
  if (!CanEndTimer(name)) return false;

  const LoadTimeOverrideData step{loadStepIdentifier, name, ElapsedTimeForKey(name)};
  AddLoadTimeData(name, step.ElapsedTime, false, step);
  // A listener that throws is logged: the others hear, and the start that ended the step goes on.
  GameLoadingStepCompleted().RaiseEach(
      [](const std::exception& error) {
        Log::Exception(error, "a listener of a step of the start");
      },
      step);
  return true;
}

void LoadTimeTracker::AddLoadTimeData(const std::string& key, int64_t timePassedMilliSec,
                                      bool timedOut,
                                      const LoadTimeOverrideData& endTrackingOverrideData) {
  // The flag is set as soon as one record has found it missing, so that record alone carries true;
  // later ones, even in the same run, carry false.
  const bool isFirstLaunch = !Core::PlayerPrefsX::GetBool(kHasLaunchedBeforeKey);
  if (isFirstLaunch) Core::PlayerPrefsX::SetBool(kHasLaunchedBeforeKey, true);

  // CacheLoader ended with the step "Login" after 1200 ms is queued under "Login" with
  // "CacheLoader" as its subcategory. With an empty step, the key itself identifies the record.
  const std::string& step = endTrackingOverrideData.LoadStepIdentifier;
  _queuedServerData.push_back(
      New<LoadTimeEventMessage>(step.empty() ? key : step, timePassedMilliSec, timedOut,
                                isFirstLaunch, endTrackingOverrideData.LoadComponentIdentifier));
  _timers[key] = Core::QzStopwatch(timePassedMilliSec);  // stopped, but still readable
  // Recorded, it stays stopped, though the pause had stopped it.
  std::erase(_pausedTimers, key);
}

void LoadTimeTracker::OnTimerComplete(const std::string& key, int64_t timeElapsed, bool timedOut) {
  AddLoadTimeData(key, timeElapsed, timedOut);
}

std::vector<Ref<LoadTimeEventMessage>> LoadTimeTracker::FlushData() {
  // Must come before the exchange, which empties the queue that this call reads.
  TrackLoadTimeWithQzLogger();
  return std::exchange(_queuedServerData, {});
}

void LoadTimeTracker::TrackLoadTimeWithQzLogger() const {
  for (const Ref<LoadTimeEventMessage>& record : _queuedServerData) {
    TrackLoadTimeWithQzLogger(record->identifier, record->loadTimeMS, record->timedOut,
                              record->isFirstLaunch, record->subcategory);
  }
}

void LoadTimeTracker::TrackLoadTimeWithQzLogger(const std::string& key, int64_t timePassedMilliSec,
                                                bool timedOut, bool isFirstLaunch,
                                                const std::string& subcategory) {
  const auto row =
      QzLog::RequestRow<QzLog::StartupTimeTrackData>(QzLog::StartupTimeTracker::CAT_STARTUP_TIME);
  // Without a row this record is skipped here, but FlushData still hands it to its caller.
  if (!row) return;

  row->Key = key;
  row->LoadStep = subcategory;
  row->StartupTimeMilliSec = timePassedMilliSec;
  row->TimedOut = timedOut;
  row->IsFirstLaunch = isFirstLaunch;
  row->Send();
}

void LoadTimeTracker::EnableTimeTracking(bool enabled) {
  TimeTracker::EnableTimeTracking(enabled);
  // Unregistering with a newly made binding relies on bindings being matched by object and method.
  // The same holds in OnDestroy.
  const auto onPause = Bind(this, &LoadTimeTracker::HandleOnApplicationPause);
  // Every update of the server's constants switches tracking on again: one handler is enough.
  Core::ApplicationLifecycleUtils::UnregisterForApplicationPause(onPause);
  if (enabled) {
    Core::ApplicationLifecycleUtils::RegisterForApplicationPause(onPause);
  } else {
    // The base class drops only the timers; finished records waiting here would otherwise still go
    // out with the next flush.
    _queuedServerData.clear();
  }
}

void LoadTimeTracker::OnDestroy() {
  Core::ApplicationLifecycleUtils::UnregisterForApplicationPause(
      Bind(this, &LoadTimeTracker::HandleOnApplicationPause));
}

void LoadTimeTracker::HandleOnApplicationPause(bool pause) {
  PauseTimers(pause);
}

std::string DialogShowTimeTracker::Data::ToString() const {
  return Format("Shown: ({0}), Time: (Avg:{1}, Max:{2})", ShownCount, AvgTime(), MaxTime);
}

// Showings of 100 ms and 300 ms give a count of 2, a total of 400, an average of 200 and a maximum
// of 300. AvgTime divides by the count, so it needs at least one call of this first.
void DialogShowTimeTracker::Data::Aggregate(int64_t timeElapsed) {
  ++ShownCount;
  TotalTime += timeElapsed;
  MaxTime = std::max(MaxTime, timeElapsed);
}

void DialogShowTimeTracker::AddDialogShowTimeData(const std::string& name, int64_t timeElapsed) {
  // The first showing creates the entry, and Aggregate follows at once, so no stored entry has a
  // count of zero when FlushData asks for its average.
  Data& shows = _dialogShownData[name];
  shows.Name = name;
  shows.Aggregate(timeElapsed);
}

void DialogShowTimeTracker::OnTimerComplete(const std::string& key, int64_t timeElapsed, bool) {
  AddDialogShowTimeData(key, timeElapsed);
}

std::vector<Ref<DialogShowTimeMessage>> DialogShowTimeTracker::FlushData() {
  std::vector<Ref<DialogShowTimeMessage>> records;
  for (const auto& [name, shows] : _dialogShownData) {
    records.push_back(
        New<DialogShowTimeMessage>(name, shows.ShownCount, shows.AvgTime(), shows.MaxTime));
  }
  // Empties the sums but not the timers: a dialog still on its way keeps its time and is counted
  // in the period in which it appears.
  _dialogShownData.Clear();
  return records;
}

void DialogShowTimeTracker::EnableTimeTracking(bool enabled) {
  TimeTracker::EnableTimeTracking(enabled);
  const auto onPause = Bind(this, &DialogShowTimeTracker::HandleOnApplicationPause);
  // Removing before adding keeps a single registration however often tracking is switched on.
  Core::ApplicationLifecycleUtils::UnregisterForApplicationPause(onPause);
  if (enabled) {
    Core::ApplicationLifecycleUtils::RegisterForApplicationPause(onPause);
  } else {
    _dialogShownData.Clear();
  }
}

// The registration refers to this object, so it must not outlast it.
void DialogShowTimeTracker::OnDestroy() {
  Core::ApplicationLifecycleUtils::UnregisterForApplicationPause(
      Bind(this, &DialogShowTimeTracker::HandleOnApplicationPause));
}

}  // namespace Tarnix::PerformanceTracking
