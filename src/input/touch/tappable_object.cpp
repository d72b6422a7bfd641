/*
 * Follows one press from touch-down to release and reports each stage as a message. Touch-down
 * passes the debouncer, announces the tap at once and starts a routine that waits for a hold; a
 * drag, the release or a disable stops that routine. `_isHolding` tells the later steps whether
 * the hold began. The prefix, the off switch and the touch coordinator are shared by all
 * instances.
 */
#include "input/touch/tappable_object.h"

#include "engine/graphics/camera.h"
#include "engine/physics/collider.h"
#include "input/touch/debounce_manager.h"
#include "input/touch/touch_input.h"

namespace Tarnix::Core {

Static<std::string> TappableObject::tapEventPrefix;
Static<bool> TappableObject::disabled;
Static<TouchCoordinator> TappableObject::_touchCoordinator;

REGISTER_TYPE(TappableObject);
REGISTER_TYPE(ColliderButton);

void TappableObject::Describe(Fields<TappableObject>& fields) {
  fields.Optional("milisecondsBeforeHoldTriggers", &TappableObject::milisecondsBeforeHoldTriggers);
  fields.Optional("listener", &TappableObject::listener);
  fields.Optional("shouldDebounce", &TappableObject::shouldDebounce);
}

const std::string& TappableObject::TapEventPrefix() {
  return *tapEventPrefix;
}

void TappableObject::SetTapEventPrefix(std::string prefix) {
  *tapEventPrefix = std::move(prefix);
}

bool TappableObject::Disabled() {
  return *disabled;
}

void TappableObject::SetDisabled(bool value) {
  *disabled = value;
}

void TappableObject::OnPointerDown(PointerEventData&) {
  // A press that the coordinator turns down sends nothing and starts no wait.
  if (shouldDebounce && !_touchCoordinator->OnTouchDown(Owner())) return;
  HandleTapStarted();
  _isHolding = false;
  // The message just sent may have led its receiver to switch this object off, so the state is
  // checked again before a routine starts.
  if (IsActiveAndEnabled()) StartRoutine(WaitForHold(Time::Now()));
}

Routine TappableObject::WaitForHold(float startTime) {
  // A second finger ends the wait for good: lifting it again doesn't bring the hold back within
  // this press.
  while (!_isHolding && !TouchInput::MultiTouchUntilLifted()) {
    // Milliseconds against a clock in seconds: the default 150 gives a hold in the first frame
    // more than 0.15 s after the press.
    if (Time::Now() - startTime > milisecondsBeforeHoldTriggers * 0.001f) {
      _isHolding = true;
      HandleTapHoldStarted();
    }
    co_await NextFrame();
  }
}

void TappableObject::OnDisable() {
  StopAllRoutines();
  if (_touchCoordinator.Exists()) _touchCoordinator->ForgetTouch(Owner());
}

void TappableObject::OnBeginDrag(PointerEventData&) {
  // A drag before the threshold rules out a hold for the rest of the press.
  StopAllRoutines();
  if (_isHolding) HandleTapHoldDragStarted();
}

void TappableObject::OnPointerUp(PointerEventData& event) {
  StopAllRoutines();
  if (shouldDebounce && !_touchCoordinator->OnTouchUp(Owner())) return;
  if (_isHolding) HandleTapHoldEnded();
  // After a hold that wasn't dragged, both endings go out, the hold's first.
  if (!event.dragging && !TouchInput::MultiTouchUntilLifted() && IsInside(event)) HandleTapEnded();
  _isHolding = false;
}

bool TappableObject::IsInside(const PointerEventData& event) const {
  // A press called off, by the touch or by its event system going, ends over nothing: it was
  // released nowhere, whatever lies under the finger's last place.
  if (!event.currentRaycast.IsValid()) return false;
  const Ref<Camera> camera = event.PressCamera();
  if (!camera) return false;
  // Any hit along the ray will do, not just the nearest, so something in front doesn't prevent the
  // tap's end.
  return std::ranges::any_of(
      Physics::RaycastAll(camera->ScreenPointToRay(event.position)),
      [&](const RaycastHit& hit) { return &hit.collider->Owner() == &Owner(); });
}

void TappableObject::Send(std::string_view message) {
  if (!IsEnabled() || Disabled()) return;
  SceneObject& receiver = listener ? *listener : Owner();
  // With the prefix "Menu", "OnObjectTapped" goes out as "MenuOnObjectTapped".
  receiver.SendMessage(TapEventPrefix() + std::string(message), Ref<Object>(this));
}

void ColliderButton::Describe(Fields<ColliderButton>& fields) {
  fields.Optional("onClick", &ColliderButton::_onButtonClicked);
}

}  // namespace Tarnix::Core
