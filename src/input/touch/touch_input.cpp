#include "input/touch/touch_input.h"

#include "engine/input/event_system.h"
#include "engine/runtime/engine.h"

namespace Tarnix::Core {
namespace {

Vector2 Position(int touchIndex) {
  return Input::GetTouch(touchIndex).position;
}

Vector2 PreviousPosition(int touchIndex) {
  return Position(touchIndex) - Input::GetTouch(touchIndex).deltaPosition;
}

bool AreDown(int firstTouchIndex, int secondTouchIndex) {
  return std::max(firstTouchIndex, secondTouchIndex) < Input::TouchCount();
}

}  // namespace

REGISTER_TYPE(TouchValidator);
REGISTER_TYPE(TouchInput);

void TouchEventData::SetValues(Vector2 lastTouchPosition, Vector2 touchPosition, Vector2 touchDelta,
                               bool shouldRaycast) {
  if (Aim(lastTouchPosition, touchPosition, touchDelta, shouldRaycast)) Raycast();
}

void TouchEventData::SetValuesRaycastingWhenAsked(Vector2 lastTouchPosition, Vector2 touchPosition,
                                                  Vector2 touchDelta, bool shouldRaycast) {
  if (Aim(lastTouchPosition, touchPosition, touchDelta, shouldRaycast)) _raycastOwed = true;
}

const std::vector<RaycastResult>& TouchEventData::RaycastResultHits() const {
  if (_raycastOwed) Raycast();
  return _raycastResultHits;
}

bool TouchEventData::Aim(Vector2 lastTouchPosition, Vector2 touchPosition, Vector2 touchDelta,
                         bool shouldRaycast) {
  _lastTouchPosition = lastTouchPosition;
  _touchPosition = touchPosition;
  _touchDelta = touchDelta;
  if (!shouldRaycast) return false;

  // A pointer event is its event system's: another one, a scene's own say, gets a fresh one.
  const Ref<EventSystem> eventSystem = EventSystem::Current();
  if (!_pointerEventData || _currentEventSystem.Lock() != eventSystem) {
    _currentEventSystem = eventSystem;
    _pointerEventData = New<PointerEventData>();
  }
  _pointerEventData->position = touchPosition;
  return true;
}

void TouchEventData::Raycast() const {
  _raycastOwed = false;
  if (const Ref<EventSystem> eventSystem = EventSystem::Current()) {
    eventSystem->RaycastAll(*_pointerEventData, _raycastResultHits);
  }
}

Vector2 DeviceTouchHandler::TouchPosition() const {
  return Input::TouchCount() >= 2 ? Position(0) : Input::PointerPosition();
}

const ITouchHandler& TouchInput::TouchHandler() const {
  if (!_touchHandler) {
    const bool insideEditor = Engine::Exists() && Engine::Current().Options().insideEditor;
    _touchHandler = insideEditor ? Ref<ITouchHandler>(New<EditorTouchHandler>())
                                 : Ref<ITouchHandler>(New<DeviceTouchHandler>());
  }
  return *_touchHandler;
}

void TouchInput::Describe(Fields<TouchInput>& fields) {
  fields.Optional("touchValidators", &TouchInput::touchValidators);
  fields.Optional("shouldRaycast", &TouchInput::shouldRaycast);
}

TouchInput::TouchEvent& TouchInput::TouchBegin() {
  return *_touchBegin;
}

TouchInput::TouchEvent& TouchInput::TouchMove() {
  return *_touchMove;
}

TouchInput::TouchEvent& TouchInput::TouchEnd() {
  return *_touchEnd;
}

TouchInput::TouchEvent& TouchInput::TouchCancel() {
  return *_touchCancel;
}

TouchInput::TouchEvent& TouchInput::UnvalidatedTouchBegin() {
  return *_unvalidatedTouchBegin;
}

TouchInput::TouchEvent& TouchInput::UnvalidatedTouchMove() {
  return *_unvalidatedTouchMove;
}

TouchInput::TouchEvent& TouchInput::UnvalidatedTouchEnd() {
  return *_unvalidatedTouchEnd;
}

TouchInput::TouchEvent& TouchInput::UnvalidatedTouchCancel() {
  return *_unvalidatedTouchCancel;
}

void TouchInput::OnWake() {
  if (touchValidators.empty()) touchValidators = Owner().GetComponents<TouchValidator>();
}

void TouchInput::OnFrame() {
  const int count = TouchHandler().TouchCount();
  _touchCountChanged = std::exchange(_lastTouchCount, count) != count;

  if (TouchHandler().IsTouchDown()) {
    BeginTouch();
  } else if (TouchHandler().IsTouching()) {
    MoveTouch();
  } else {
    EndTouch();
  }

  if (count != 1) _multiTouchUntilLifted = count > 1;
}

void TouchInput::BeginTouch() {
  ResetSimulatedTouch();
  _simulatedTouchPhase = TouchPhase::Began;
  const bool isValid = IsTouchValid();
  RefreshEventData();
  if (isValid) TouchBegin()(_touchEventData);
  _initialTouchValid = isValid;
  UnvalidatedTouchBegin()(_touchEventData);
}

void TouchInput::MoveTouch() {
  // A finger that lands or lifts must not look like a jump.
  if (_touchCountChanged) ResetSimulatedTouch();
  _simulatedTouchDelta = TouchHandler().TouchPosition() - _simulatedLastTouchPosition;
  RefreshEventData();
  const bool isStill = _simulatedTouchDelta == Vector2(0);
  _simulatedTouchPhase = isStill ? TouchPhase::Stationary : TouchPhase::Moved;
  if (_initialTouchValid) TouchMove()(_touchEventData);
  UnvalidatedTouchMove()(_touchEventData);
  _simulatedLastTouchPosition = TouchHandler().TouchPosition();
}

void TouchInput::EndTouch() {
  ResetSimulatedTouch();
  if (TouchHandler().IsTouchUp()) {
    RefreshEventData();
  } else {
    // Every idle frame comes here, and its listeners seldom look at what is under the pointer:
    // the raycast, a walk over every canvas and collider, waits until one does.
    _touchEventData.SetValuesRaycastingWhenAsked(_simulatedLastTouchPosition,
                                                 TouchHandler().TouchPosition(),
                                                 _simulatedTouchDelta, shouldRaycast);
  }
  if (TouchHandler().IsTouchUp()) {
    TouchEnd()(_touchEventData);
    UnvalidatedTouchEnd()(_touchEventData);
    _simulatedTouchPhase = TouchPhase::Ended;
  } else {
    TouchCancel()(_touchEventData);
    UnvalidatedTouchCancel()(_touchEventData);
    _simulatedTouchPhase = TouchPhase::Canceled;
  }
  _initialTouchValid = true;
}

void TouchInput::RefreshEventData() {
  _touchEventData.SetValues(_simulatedLastTouchPosition, TouchHandler().TouchPosition(),
                            _simulatedTouchDelta, shouldRaycast);
}

bool TouchInput::IsTouchValid() const {
  const Vector2 point = TouchHandler().TouchPosition();
  return std::ranges::none_of(touchValidators, [&](const Ref<TouchValidator>& validator) {
    return validator && validator->IsActiveAndEnabled() && !validator->IsTouchValid(point);
  });
}

void TouchInput::ResetSimulatedTouch() {
  _simulatedLastTouchPosition = TouchHandler().TouchPosition();
  _simulatedTouchDelta = Vector2(0);
}

void TouchInput::InvalidateCurrentTouch() {
  _initialTouchValid = false;
  ResetSimulatedTouch();
}

float TouchUtils::GetPinchDistanceChange(int firstTouchIndex, int secondTouchIndex) {
  if (!AreDown(firstTouchIndex, secondTouchIndex)) return 0;
  return glm::distance(PreviousPosition(firstTouchIndex), PreviousPosition(secondTouchIndex)) -
         glm::distance(Position(firstTouchIndex), Position(secondTouchIndex));
}

Vector2 TouchUtils::GetPinchCenter(int firstTouchIndex, int secondTouchIndex) {
  if (!AreDown(firstTouchIndex, secondTouchIndex)) return Vector2(0);
  return (PreviousPosition(firstTouchIndex) + PreviousPosition(secondTouchIndex)) * 0.5f;
}

// The angle between the line through the fingers before and now, signed by their cross product,
// is the arc-cosine of the two directions' dot product; the arc-tangent of the cross and dot
// products is the same angle without the arc-cosine's loss near a dot of 1, where a turn of a few
// ten-thousandths of a radian in a frame would read as none, and it is 0, as a direction that
// can't be normalised gives, where one finger lies on the other.
float TouchUtils::GetAngleChange(int firstTouchIndex, int secondTouchIndex) {
  const Vector2 before = PreviousPosition(firstTouchIndex) - PreviousPosition(secondTouchIndex);
  const Vector2 now = Position(firstTouchIndex) - Position(secondTouchIndex);
  return std::atan2(before.x * now.y - before.y * now.x, glm::dot(before, now));
}

}  // namespace Tarnix::Core
