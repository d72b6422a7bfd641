#include "input/touch/swipe_handler.h"

#include "base/log.h"
#include "core/time/time_utils.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/screen.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/rect_conversions.h"
#include "input/touch/touch_input.h"

namespace Tarnix::Core {
namespace {

int FlagFor(float travel, float minDistance, SwipeDirection positive, SwipeDirection negative) {
  if (std::abs(travel) <= minDistance) return 0;
  return static_cast<int>(travel > 0 ? positive : negative);
}

}  // namespace

REGISTER_TYPE(SwipeHandler);
REGISTER_TYPE(SwipeRectHandler);

Vector3 SwipeData::SwipeVectorViewportSpace() const {
  const Ref<Camera> camera = Camera::Main();
  if (!camera) {
    Log::Warning("A swipe has no main camera to be measured by, so it moves nothing");
    return Vector3(0);
  }
  return camera->ScreenToViewportPoint(Vector3(SwipeVector(), 0));
}

bool SwipeData::HandleSwipeUpdated(const TouchEventData& eventData, float minSwipeDistance) {
  if (StartTime == 0) {
    StartTime = TimeUtils::Now();
    StartPosition = eventData.TouchPosition();
    // The last swipe's end, or the zero a reset left, is no step of this one: its first step
    // starts where it starts, so that a wheel following the steps doesn't jump as a finger lands.
    EndPosition = StartPosition;
  }
  PrevEndPosition = std::exchange(EndPosition, eventData.TouchPosition());

  const Vector2 travel = SwipeVector();
  _swipeDirection =
      FlagFor(travel.x, minSwipeDistance, SwipeDirection::Right, SwipeDirection::Left) |
      FlagFor(travel.y, minSwipeDistance, SwipeDirection::Up, SwipeDirection::Down);
  return IsValid();
}

void SwipeData::Reset() {
  StartPosition = EndPosition = Vector2(0);
  StartTime = 0;
  _swipeDirection = 0;
}

void SwipeHandler::Describe(Fields<SwipeHandler>& fields) {
  fields.Optional("swipeUpdated", &SwipeHandler::SwipeUpdated);
  fields.Optional("swipeCancelled", &SwipeHandler::SwipeCancelled);
  fields.Optional("swipeEnded", &SwipeHandler::SwipeEnded);
  fields.Optional("minSwipeDistance", &SwipeHandler::minSwipeDistance);
}

void SwipeHandler::OnEnable() {
  TouchInput::Instance();  // nothing is raised without it
  _touches += TouchInput::TouchMove().Subscribe(Bind(this, &SwipeHandler::HandleTouchMove));
  _touches += TouchInput::TouchEnd().Subscribe(Bind(this, &SwipeHandler::HandleTouchEnd));
  _touches += TouchInput::TouchCancel().Subscribe(Bind(this, &SwipeHandler::HandleTouchCancel));
}

void SwipeHandler::OnDisable() {
  _touches.Clear();
  // Put away, it hears neither the lift nor the idle frames that would end its swipe: it ends it
  // here, so that back under another finger it doesn't measure that one from the old start.
  _swipe->Reset();
}

void SwipeHandler::HandleTouchMove(const TouchEventData& eventData) {
  if (!ShouldHandleTouchEvent(eventData)) return;
  _swipe->HandleSwipeUpdated(eventData, minSwipeDistance);
  SwipeUpdated.Invoke(_swipe);
}

void SwipeHandler::HandleTouchEnd(const TouchEventData& eventData) {
  if (!ShouldHandleTouchEventEnd(eventData)) return;
  if (!_swipe->IsValid()) return HandleTouchCancel(eventData);
  SwipeEnded.Invoke(_swipe);
  _swipe->Reset();
}

void SwipeHandler::HandleTouchCancel(const TouchEventData& eventData) {
  if (!ShouldHandleTouchEvent(eventData)) return;
  SwipeCancelled.Invoke(_swipe);
  _swipe->Reset();
}

void SwipeRectHandler::Describe(Fields<SwipeRectHandler>& fields) {
  fields.Inherit<SwipeHandler>();
  fields.Optional("swipeRect", &SwipeRectHandler::_swipeRect);
}

// Not on waking: the cameras of a scene that is loading aren't enabled by then.
void SwipeRectHandler::OnStart() {
  for (const Ref<Camera>& camera : Camera::All()) {
    if (camera->Owner().Tag() == "UICamera") _cam = camera;
  }
}

Vector2 SwipeRectHandler::ConvertToViewportSpace(Vector2 screenCoordinates) const {
  if (!_cam) return screenCoordinates / Screen::Size();
  return _cam->ScreenToViewportPoint(Vector3(screenCoordinates, 0));
}

bool SwipeRectHandler::ShouldHandleTouchEvent(const TouchEventData& eventData) {
  if (!_swipeRect) return false;
  // Between swipes the start reads zero, the screen's corner: only a swipe under way is followed
  // by where it began. Else a rectangle in that corner would start one for a finger anywhere and
  // hear no more of it, and a later slide inside would end it, measured from the far start.
  return RectangleContainsScreenPoint(*_swipeRect, eventData.TouchPosition(), _cam.Get()) ||
         (SwipeInProgress() &&
          RectangleContainsScreenPoint(*_swipeRect, StartPosition(), _cam.Get()));
}

bool SwipeRectHandler::ShouldHandleTouchEventEnd(const TouchEventData& eventData) {
  return ShouldHandleTouchEvent(eventData);
}

}  // namespace Tarnix::Core
