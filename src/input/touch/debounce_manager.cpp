/*
 * Holds back presses and taps for a moment after one was accepted. An accepted release stamps the
 * time in the manager and calls its registered callbacks. TouchCoordinator compares that time with
 * the clock when it is asked, while each enabled TapDebouncer is called back and runs a flag and a
 * timer of its own.
 */
#include "input/touch/debounce_manager.h"

#include "engine/runtime/time.h"

namespace Tarnix::Core {

REGISTER_TYPE(DebounceManager);
REGISTER_TYPE(TapDebouncer);

void DebounceManager::Describe(Fields<DebounceManager>& fields) {
  fields.Optional("baseDebounceDelay", &DebounceManager::_baseDebounceDelay);
}

void DebounceManager::TouchUp() {
  _lastTouchUpTime = Time::Now();
  _debounceEvents();
}

bool DebounceManager::HasDelayElapsed() const {
  return DebounceDelay() < Time::Now() - _lastTouchUpTime;
}

bool TouchCoordinator::IsTouchDownAllowed(const SceneObject&) const {
  return !_lastTouchedObject && DebounceManager::Instance()->HasDelayElapsed();
}

bool TouchCoordinator::IsTouchUpAllowed(const SceneObject& touchedObject) const {
  return _lastTouchedObject == &touchedObject;
}

bool TouchCoordinator::OnTouchDown(SceneObject& touchedObject) {
  const bool allowed = IsTouchDownAllowed(touchedObject);
  // With A held, a press on B is refused and clears A, so A's release is refused too and starts no
  // pause.
  _lastTouchedObject = allowed ? &touchedObject : nullptr;
  return allowed;
}

bool TouchCoordinator::OnTouchUp(SceneObject& touchedObject) {
  if (!IsTouchUpAllowed(touchedObject)) return false;
  _lastTouchedObject = nullptr;
  DebounceManager::Instance()->TouchUp();
  return true;
}

void TouchCoordinator::ForgetTouch(const SceneObject& touchedObject) {
  if (_lastTouchedObject == &touchedObject) _lastTouchedObject = nullptr;
}

void TapDebouncer::TryTap(const Delegate<void()>& tapAction) {
  const Ref<DebounceManager> manager = DebounceManager::Instance();
  // Without a delay the tap runs even on an inactive object, and starts no pause.
  if (manager->DebounceDelay() <= 0) return tapAction();
  if (_bouncing || !Owner().IsActiveInHierarchy()) return;
  tapAction();
  manager->TouchUp();
}

void TapDebouncer::OnButtonDebounceEvent() {
  if (!IsActiveAndEnabled()) return;
  StartRoutine(StartBouncing());
  RestartWait();
}

void TapDebouncer::RestartWait() {
  // With a delay of 0.3 seconds and releases at 0 and 0.2, taps return at 0.5; the first wait,
  // left running, would let them in at 0.3.
  _wait.Stop();
  _wait = StartRoutine(StopBouncingAfterDelay());
}

Routine TapDebouncer::StartBouncing() {
  co_await WaitForEndOfFrame();
  _bouncing = true;
}

Routine TapDebouncer::StopBouncingAfterDelay() {
  co_await WaitSeconds(DebounceManager::Instance()->DebounceDelay());
  _bouncing = false;
}

void TapDebouncer::OnEnable() {
  DebounceManager::Instance()->AddDebounceEvent(Bind(this, &TapDebouncer::OnButtonDebounceEvent));
  // OnDisable() stops a running wait with the flag still set, so without a fresh wait taps would
  // stay blocked.
  if (_bouncing) RestartWait();
}

void TapDebouncer::OnDisable() {
  StopAllRoutines();
  if (!DebounceManager::IsInstantiated()) return;
  DebounceManager::Instance()->RemoveDebounceEvent(
      Bind(this, &TapDebouncer::OnButtonDebounceEvent));
}

}  // namespace Tarnix::Core
