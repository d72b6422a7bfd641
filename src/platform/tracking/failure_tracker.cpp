/*
 * Listens for templates and sprites that fail to load, and queues tracker events for them.
 * `OnStart` subscribes; each failure then reaches one of the two track methods, which ask
 * `ShouldTrackFailures` before queueing. Template failures are counted in `run`, which outlives a
 * single tracker.
 */
#include "platform/tracking/failure_tracker.h"

#include "base/lists.h"
#include "platform/device/device_constants.h"
#include "platform/diagnostics/load_failures.h"
#include "platform/diagnostics/tracker_events.h"

namespace Tarnix::Core {

REGISTER_TYPE(FailureTracker);

void FailureTracker::OnStart() {
  run->_failedPrefabsDictionary.Clear();
  // Dropped first, so that a second start doesn't leave two subscriptions counting each failure
  // twice.
  _loadFailures.Clear();
  _loadFailures += LoadFailures::OfTemplates().Subscribe(
      Bind(this, [this](const Ref<SceneObject>&, const PrefabLoaderFailureEventArgs& args) {
        TryTrackPrefabLoaderFail(args.prefabName);
      }));
  _loadFailures +=
      LoadFailures::OfSprites().Subscribe(Bind(this, &FailureTracker::TrackSpriteBehaviorFailure));
}

void FailureTracker::Configure(Ref<IFailureTrackerDelegate> failureTrackerDelegate) {
  // Passing the same delegate again must not clean it up, as it stays in use. Null removes it and
  // leaves the decision to the device constants.
  if (_delegate && _delegate != failureTrackerDelegate) _delegate->Cleanup();
  _delegate = std::move(failureTrackerDelegate);
}

bool FailureTracker::ShouldTrackFailures() const {
  return DeviceConstants::Instance()->ShouldTrackFailures() &&
         (!_delegate || _delegate->ShouldTrackFailures());
}

void FailureTracker::TryTrackPrefabLoaderFail(const std::string& prefabName) {
  // Counted even while tracking is off, so these failures still weigh toward the thresholds later.
  ++run->_failedPrefabsDictionary[prefabName];
  ++run->_numPrefabLoaderErrors;
  if (!ShouldTrackFailures()) return;

  const Ref<IDeviceConstants> constants = DeviceConstants::Instance();
  // Strictly above: with thresholds of 3 names and 10 failures, the fourth different name or the
  // eleventh failure passes.
  const bool isOverThreshold =
      Count(run->_failedPrefabsDictionary) >
          constants->DistinctPrefabLoadFailureTrackingThreshold() ||
      run->_numPrefabLoaderErrors > constants->TotalPrefabLoadFailureTrackingThreshold();
  // The first constant bypasses both the thresholds and the once-only flag, so each failure is
  // then reported.
  if (constants->ShouldAlwaysTrackPrefabLoaderFailure() ||
      (isOverThreshold && run->_prefabLoaderFailIsUntracked)) {
    run->_prefabLoaderFailIsUntracked = false;
    QueueTrackerEvent(kPrefabLoaderFailEventKey, prefabName);
  }
}

void FailureTracker::TrackSpriteBehaviorFailure(const std::string& spriteNameOrUrl) {
  if (ShouldTrackFailures()) QueueTrackerEvent(kSpriteBehaviorFailureEventKey, spriteNameOrUrl);
}

}  // namespace Tarnix::Core
