/*
 * Gathers measurements from components on its own object and from a frame-rate bucket tracker, and
 * sends them as rows each time the flush interval has passed. Waking wires up the context, the
 * update hook and the trackers before it sets the switch, because the later methods use them
 * without null checks. The server's settings may then change both switch and interval. The update
 * hook watches the clock and hands over to TrackData, which drains the trackers one after another
 * and tells the flush listeners last. Timer calls take a separate path, through TimerFor, to one
 * of three time trackers.
 */
#include "platform/performance/performance_tracker.h"

#include "base/log.h"
#include "base/numbers.h"
#include "core/lifecycle/engine_lifecycle_helper.h"
#include "core/scene/game_object_extensions.h"
#include "core/storage/player_prefs_x.h"
#include "core/time/time_utils.h"
#include "engine/content/bundle_cache.h"
#include "platform/device/device_utils.h"
#include "platform/performance/fps_tracker.h"
#include "platform/performance/i_performance_tracking_context.h"
#include "platform/performance/period_trackers.h"
#include "platform/performance/uptime_tracker.h"
#include "platform/tracking/device_rows.h"
#include "platform/tracking/failure_tracker.h"
#include "platform/tracking/performance_rows.h"

namespace Tarnix::PerformanceTracking {
namespace {

using namespace Core;
using namespace QzLog;

// Both keys name values kept in the player's preferences. Under a new name the old value would no
// longer be found, and hardware already reported would count as unreported.
constexpr char kDiskSpaceTimestampKey[] = "diskSpaceTrackerTimestamp";
constexpr char kTrackedHardwareKey[] = "HasTrackedHardwareConfigFlag";
constexpr int kFpsBucketSize = 5;
constexpr int kFpsBucketMax = 60;

// Asked at each flush instead of being remembered, so a change in the server's features takes
// effect without a restart.
bool ServerWantsDiagnostics(const IPerformanceTrackingContext& context) {
  return context.SupportsFeature(PerformanceTracker::kPerfDiagnosticsTrackingName);
}

void Report(const StallSampleMessage& sample) {
  const auto row = RequestRow<StallClientTrackData>(StallClientTracker::CAT_STALLS);
  // Without a row this sample goes unsent, and nothing here tries it again. The other reports
  // follow the same rule.
  if (!row) return;

  row->stalls = sample.stalls;
  row->stallsAverageTime = sample.stallsAvg;
  row->stallsMaxTime = sample.stallsMax;
  row->stallsTimeStdDeviation = sample.stallsStdDeviation;
  row->Send();
}

void Report(const PerformanceDiagnosticsMessage& sample) {
  const auto row =
      RequestRow<PerformanceDiagnosticsTrackData>(PerformanceDiagnosticsTracker::CAT_PERF_DIAG);
  if (!row) return;

  row->gameObjects = sample.gameObjects;
  row->activeGameObjects = sample.activeGameObjects;
  row->visibleVertices = sample.visibleVertices;
  row->visibleRenderers = sample.visibleRenderers;
  row->visibleMaterials = sample.visibleMaterials;
  row->visibleShaders = sample.visibleShaders;
  row->Send();
}

void Report(const DownloadSampleMessage& sample) {
  const auto row = RequestRow<DownloadClientTrackData>(DownloadClientTracker::CAT_DOWNLOADS);
  if (!row) return;

  row->bytesDownloaded = sample.bytesDownloaded;
  row->filesDownloaded = sample.filesDownloaded;
  row->failedDownloads = sample.failedDownloads;
  row->Send();
}

void Report(const std::vector<Ref<DialogShowTimeMessage>>& dialogs) {
  const auto row = RequestRow<DialogQzLogTrackData>(DialogQzLogTracker::CAT_DIALOG_DATA);
  if (!row) return;

  // One row serves all the dialogs. Each field is written again before every Send, so no value
  // carries over from the dialog before; a new field must be set inside the loop too. An empty
  // list sends nothing.
  for (const Ref<DialogShowTimeMessage>& dialog : dialogs) {
    row->Name = dialog->name;
    row->ShownCount = dialog->shownCount;
    row->AvgLoadTime = dialog->avgTime;
    row->MaxLoadTime = dialog->maxTime;
    row->Send();
  }
}

void ReportDiskSpace() {
  const auto row = RequestRow<DiskSpaceTrackData>(DiskSpaceQzLogTracker::CAT_DISK_SPACE_DATA);
  if (!row) return;

  const auto info = DeviceUtils::Instance()->GetDiskInfo();
  row->FreeSpace = info.GetOr("freeSpace");
  row->TotalSpace = info.GetOr("totalSpace");
  row->DownloadedContentTotalSize = BundleCache::SpaceUsed();
  row->TotalSpaceInCache = BundleCache::MaximumSpace();
  row->Send();
  // Stamped only once the row has been sent. The early return above leaves the old time in place,
  // so the report stays due at the next flush.
  PlayerPrefsX::SetLong(kDiskSpaceTimestampKey, TimeUtils::Now());
}

}  // namespace

REGISTER_TYPE(PerformanceTracker);

// Defined outside the struct, since a type is still incomplete inside its own body and can't hold
// an initialised constant of itself there.
const PerformanceTracker::GraphicsPerformanceTrackersEnabledStates
    PerformanceTracker::GraphicsPerformanceTrackersEnabledStates::allEnabled{true, true};

// Either message may be null and is then left out; with neither, the text is empty.
std::string PerformanceTracker::GraphicsPerformanceTrackerStats::ToString() const {
  std::string text;
  if (fpsMessage) {
    text += Format("fpsAvg: {0}\nfpsMin: {1}\nfpsStdDeviation: {2}\n", fpsMessage->fpsAvg,
                   fpsMessage->fpsMin, fpsMessage->fpsStdDeviation);
  }
  if (stallMessage) {
    text += Format("stalls: {0},\nstallsAvg: {1},\nstallsMax: {2},\nstallsStdDeviation: {3}\n",
                   stallMessage->stalls, stallMessage->stallsAvg, stallMessage->stallsMax,
                   stallMessage->stallsStdDeviation);
  }
  return text;
}

Ref<PerformanceTracker> PerformanceTracker::PerfTracker() {
  return *_perfTracker;
}

Multicast<void()>& PerformanceTracker::OnPerformanceDataFlushed() {
  return PerformanceDataFlushed();
}

void PerformanceTracker::Describe(Fields<PerformanceTracker>& fields) {
  fields.Optional("delayTrackersUntilFeaturesLoaded",
                  &PerformanceTracker::_delayTrackersUntilFeaturesLoaded);
  fields.Optional("enableTrackingOnAwake", &PerformanceTracker::_enableTrackingOnAwake);
  fields.Optional("flushInterval", &PerformanceTracker::_flushInterval);
}

void PerformanceTracker::OnWake() {
  // Throws when nothing serves the context, so a source must be registered before this object
  // wakes. Coming first, it fails before anything is subscribed.
  _context = PerformanceTrackingContext::Instance();
  _serverSettingsUpdated = _context->ServerSettingsUpdated.Subscribe(
      Bind(this, &PerformanceTracker::HandleServerSettingsUpdated));
  // The hook is bound to the bare object, so OnDestroy has to take it back.
  EngineLifecycleHelper::RegisterForUpdate(Bind(this, &PerformanceTracker::HandleUpdate));

  using ComponentExtensions::GetOrAddComponent;
  _fpsLocalTracker = GetOrAddComponent<FPSTracker>(Owner());
  _stallTracker = GetOrAddComponent<StallServerTracker>(Owner());
  _diagnosticsTracker = GetOrAddComponent<PerformanceDiagnosticsServerTracker>(Owner());
  _downloadTracker = GetOrAddComponent<DownloadServerTracker>(Owner());
  _loadTimeTracker = GetOrAddComponent<LoadTimeTracker>(Owner());
  _dialogTracker = GetOrAddComponent<DialogShowTimeTracker>(Owner());
  _uptimeTracker = GetOrAddComponent<UptimeTracker>(Owner());
  _failureTracker = GetOrAddComponent<FailureTracker>(Owner());
  // Not a component of the owner, unlike the others, so OnDestroy stops it by hand.
  _fpsBucketTracker = New<FPSBucketTracker>(kFpsBucketSize, kFpsBucketMax, true);

  // The first flush is thus due one full interval after waking, not at the first frame.
  _lastFlushTime = TimeUtils::UnixTime();
  // Passes the described value through its own setter, which replaces anything below 1 with the
  // default.
  SetFlushInterval(_flushInterval);
  // Needs every tracker above to exist. It also runs before the static reference is set, so
  // PerfTracker() doesn't hand out this object until its trackers are made and switched.
  EnablePerformanceTracking(_enableTrackingOnAwake);
  *_perfTracker = this;
}

void PerformanceTracker::OnDestroy() {
  // Null if waking threw before the bucket tracker was made.
  if (_fpsBucketTracker) _fpsBucketTracker->StopTracking();
  // Must name the same object and method as the registration in OnWake.
  EngineLifecycleHelper::UnregisterForUpdate(Bind(this, &PerformanceTracker::HandleUpdate));
  // The last tracker stays reachable after its scene has gone, but hears nothing more.
  _advancedToGame.Reset();
  _serverSettingsUpdated.Reset();
}

void PerformanceTracker::SetFlushInterval(int seconds) {
  // Keeps the interval at 1 or more: 0 and -5 both give 30, while 1 stays 1.
  _flushInterval = seconds < 1 ? kDefaultFlushInterval : seconds;
}

void PerformanceTracker::HandleServerSettingsUpdated() {
  SetFlushInterval(_context->PerformanceTrackerFlushInterval());
  // From here on the server's switch replaces the one set for waking.
  EnablePerformanceTracking(_context->IsPerformanceTrackingEnabled());
}

void PerformanceTracker::EnablePerformanceTracking(bool enabled) {
  // The flag starts as false, so a first call with false leaves the owner active. The trackers
  // below are still set on every call, changed or not.
  if (enabled != _isTrackingEnabled) {
    Owner().SetActive(enabled);
    _isTrackingEnabled = enabled;
  }
  _stallTracker->SetEnableTracking(enabled);
  _diagnosticsTracker->SetEnableTracking(enabled);
  _downloadTracker->SetEnableTracking(enabled);
  _fpsLocalTracker->SetEnableFPSTracking(enabled);
  _loadTimeTracker->EnableTimeTracking(enabled);
  _dialogTracker->EnableTimeTracking(enabled);
  _uptimeTracker->EnableTimeTracking(enabled);
  if (!enabled) return;

  // If the hand-over has already been seen, waiting for the event again could wait for good, so
  // counting starts at once. Otherwise HandleAdvancedToGame picks it up.
  if (_hasAdvancedToGame && !_delayTrackersUntilFeaturesLoaded) {
    PostAdvancedToGameTrackersStart();
  } else {
    _advancedToGame =
        _context->AdvancedToGame.Subscribe(Bind(this, &PerformanceTracker::HandleAdvancedToGame));
  }
}

void PerformanceTracker::HandleAdvancedToGame() {
  _advancedToGame.Reset();
  // Recorded even while tracking is off, so that switching it on later finds the hand-over done.
  // When the trackers are set to be delayed, neither this method nor EnablePerformanceTracking
  // starts the bucket tracker; that takes a direct call, such as to
  // PostAdvancedToGameTrackersStart.
  _hasAdvancedToGame = true;
  if (_isTrackingEnabled && !_delayTrackersUntilFeaturesLoaded) _fpsBucketTracker->StartTracking();
}

void PerformanceTracker::PostAdvancedToGameTrackersStart() {
  StartupTimeTrackerV2::LogGameLoadEnd();
  _fpsBucketTracker->StartTracking();
}

// Picks the tracker and the timer's name by the key's type: load times go by the key, dialogs by
// the data alone, and uptime by both combined. The same key and data must therefore be given to
// start and to end a timer. The pointer is borrowed from this object's own reference, so use it at
// once and don't keep it.
PerformanceTracker::Timer PerformanceTracker::TimerFor(const TrackingKey& trackingKey,
                                                       const std::string& data) const {
  switch (trackingKey.Type) {
    case TrackingKey::KeyType::LoadTime:
      return {_loadTimeTracker.Get(), std::string(trackingKey.Key)};
    case TrackingKey::KeyType::DialogShowTime:
      return {_dialogTracker.Get(), data};
    case TrackingKey::KeyType::Uptime:
      return {_uptimeTracker.Get(),
              UptimeTracker::GetSceneKeyFromKeyAndData(trackingKey.Key, data)};
  }
  // A type outside the three gives a null tracker, which the callers turn into false or 0.
  return {};
}

bool PerformanceTracker::StartTrackingKey(const TrackingKey& trackingKey, const std::string& data) {
  const auto [tracker, name] = TimerFor(trackingKey, data);
  return tracker && tracker->StartTimer(name);
}

bool PerformanceTracker::EndTrackingKey(const TrackingKey& trackingKey, const std::string& data) {
  const auto [tracker, name] = TimerFor(trackingKey, data);
  return tracker && tracker->EndTimer(name);
}

bool PerformanceTracker::CancelTrackingKey(const TrackingKey& trackingKey,
                                           const std::string& data) {
  const auto [tracker, name] = TimerFor(trackingKey, data);
  return tracker && tracker->CancelTimer(name);
}

float PerformanceTracker::ElapsedTimeForKey(const TrackingKey& trackingKey,
                                            const std::string& data) const {
  const auto [tracker, name] = TimerFor(trackingKey, data);
  if (!tracker || trackingKey.Type == TrackingKey::KeyType::Uptime) return 0;
  return static_cast<float>(tracker->ElapsedTimeForKey(name));
}

void PerformanceTracker::StartLoadTimeComponentTracking(
    LoadTimeTracker::LoadTimeComponents component) {
  _loadTimeTracker->StartTimer(LoadTimeTracker::NameOf(component));
}

void PerformanceTracker::EndLoadTimeComponentTracking(LoadTimeTracker::LoadTimeComponents component,
                                                      const std::string& loadStepIdentifier) {
  _loadTimeTracker->EndTimerWithOverrideData(component, loadStepIdentifier);
}

void PerformanceTracker::HandleUpdate() {
  // With an interval of 30 and a last flush at 1000, the update at 1029 returns and the one at
  // 1030 flushes.
  if (!_isTrackingEnabled || TimeUtils::UnixTime() - _lastFlushTime < _flushInterval) return;
  // A flush that throws midway is over all the same: the next waits its interval, where it would
  // otherwise be tried again, and fail again, at every frame.
  struct Stamp {
    int64_t& lastFlushTime;
    // Reads the clock after TrackData is done, so the interval runs from the end of a flush. A
    // turn that found nothing to send is stamped as well.
    ~Stamp() { lastFlushTime = TimeUtils::UnixTime(); }
  } stamp{_lastFlushTime};
  TrackData();
}

// Diagnostics count only when the server wants them, matching TrackData, which would otherwise be
// let through for data that it then leaves alone.
bool PerformanceTracker::CanTrackData() const {
  return _fpsBucketTracker->HasData() || _loadTimeTracker->HasData() || _stallTracker->HasData() ||
         _dialogTracker->HasData() || _uptimeTracker->HasData() || ShouldTrackDiskSpace() ||
         (ServerWantsDiagnostics(*_context) && _diagnosticsTracker->HasData()) ||
         ShouldTrackHardwareConfig();
}

bool PerformanceTracker::ShouldTrackDiskSpace() const {
  const int interval = _context->DiskSpaceTrackingInterval();
  // Asked of the kept time itself, which a damaged file may set anywhere: the time since it could
  // wrap round.
  return interval >= 1 && PlayerPrefsX::GetLong(kDiskSpaceTimestampKey) <=
                              SaturatingSubtract(TimeUtils::Now(), interval);
}

bool PerformanceTracker::ShouldTrackHardwareConfig() const {
  return !PlayerPrefsX::GetBool(kTrackedHardwareKey);
}

void PerformanceTracker::SetTrackedHardwareConfig() {
  PlayerPrefsX::SetBool(kTrackedHardwareKey, true);
}

void PerformanceTracker::TrackData() {
  // With nothing to send, the flush listeners aren't told either.
  if (!CanTrackData()) return;

  // From here a step that throws skips the later ones and the event, until the next flush.
  _loadTimeTracker->FlushData();
  if (_fpsBucketTracker->HasData()) _fpsBucketTracker->Send();
  if (const auto stalls = _stallTracker->FlushData()) Report(*stalls);
  // Unwanted counts are left in their tracker, not flushed and thrown away.
  if (ServerWantsDiagnostics(*_context)) {
    if (const auto counts = _diagnosticsTracker->FlushData()) Report(*counts);
  }
  if (const auto downloads = _downloadTracker->FlushData()) Report(*downloads);
  Report(_dialogTracker->FlushData());
  for (const Ref<UptimeTrackData>& session : _uptimeTracker->FlushData()) session->Send();
  // Asked again because CanTrackData may have passed on account of other data.
  if (ShouldTrackDiskSpace()) ReportDiskSpace();
  // The flag is set only when the call reports success, so a failed attempt is repeated at the
  // next flush, and a successful one isn't repeated while the stored flag lasts.
  if (ShouldTrackHardwareConfig() && QzLogHardwareTracker::TrackHardwareConfig())
    SetTrackedHardwareConfig();
  // Whatever one listener throws, the others hear of the flush.
  OnPerformanceDataFlushed().RaiseEach([](const std::exception& error) {
    Log::Exception(error, "a listener of the performance flush");
  });
}

PerformanceTracker::GraphicsPerformanceTrackersEnabledStates
PerformanceTracker::GetGraphicsPerformanceTrackerStates() const {
  return {_fpsBucketTracker->IsTracking(), _stallTracker->IsTrackingEnabled()};
}

void PerformanceTracker::SetGraphicsPerformanceTrackingEnabled(
    GraphicsPerformanceTrackersEnabledStates states) {
  // Works on the two trackers directly and leaves the main switch alone, without waiting for the
  // hand-over to the game. A later EnablePerformanceTracking sets the stall tracker again and
  // overrides this choice.
  if (states.fpsTrackerState) {
    _fpsBucketTracker->StartTracking();
  } else {
    _fpsBucketTracker->StopTracking();
  }
  _stallTracker->SetEnableTracking(states.stallTrackerState);
}

void PerformanceTracker::EnableAllGraphicsPerformanceTracking() {
  SetGraphicsPerformanceTrackingEnabled(GraphicsPerformanceTrackersEnabledStates::allEnabled);
}

void PerformanceTracker::ResetAllGraphicsPerformanceTrackers() {
  _fpsBucketTracker->ResetData();
  _stallTracker->ResetTracking();
}

PerformanceTracker::GraphicsPerformanceTrackerStats
PerformanceTracker::FlushGraphicsPerformanceTrackers() {
  // Hands the samples to the caller: no row is sent and no flush event is raised. The flush clock
  // isn't touched either, so the regular flush keeps its time.
  return {_fpsBucketTracker->SampleData(), _stallTracker->FlushData()};
}

}  // namespace Tarnix::PerformanceTracking
