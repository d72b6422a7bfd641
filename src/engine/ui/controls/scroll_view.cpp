/*
 * Turns drags, wheel notches and left-over speed into shifts of the content's anchored position. A
 * shift is worked out first, `Correction` measures how far it would carry the content past an end,
 * and `MoveContent` applies the outcome. While a pointer drags, the late frame derives a speed
 * from the distance moved; after that, `Glide` spends the speed or springs the content back. The
 * late frame, `Reveal` and the position setters settle layout before they measure.
 */
#include "engine/ui/controls/scroll_view.h"

#include "engine/graphics/camera.h"
#include "engine/runtime/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout/layout.h"
#include "engine/ui/rect_conversions.h"

namespace Tarnix {
namespace {

constexpr float kSpringSeconds = 0.1f;
constexpr float kSlowestGlide = 1;  // units a second
// Content that exceeds the view by no more than this counts as fitting, and an overshoot this
// small isn't sprung back.
constexpr float kSettledDistance = 0.01f;
/// How quickly, per second, the glide's speed follows the pointer's.
constexpr float kSpeedResponse = 10;

/// How far the content gives when pulled past its end: ever less, and never a whole view.
float RubberStretch(float pull, float viewSize) {
  // The division needs a positive size. In a view of 100, a pull of 100 gives 100 * (1 - 1 /
  // 1.55), about 35.
  if (viewSize <= 0) return 0;
  return std::copysign(viewSize * (1 - 1 / (std::abs(pull) * 0.55f / viewSize + 1)), pull);
}

}  // namespace

REGISTER_TYPE(ScrollView);

void ScrollView::Describe(Fields<ScrollView>& fields) {
  fields.Required("content", &ScrollView::_content);
  fields.Optional("viewport", &ScrollView::_viewport);
  fields.Optional("direction", &ScrollView::_direction);
  fields.Optional("movement", &ScrollView::_movement);
  fields.Optional("inertia", &ScrollView::_inertia);
  fields.Optional("deceleration", &ScrollView::_deceleration);
  fields.Optional("wheelStep", &ScrollView::_wheelStep);
  fields.Optional("onValueChanged", &ScrollView::onValueChanged);
}

RectTransform& ScrollView::Viewport() const {
  return _viewport ? *_viewport : GetRectTransform();
}

bool ScrollView::ScrollsAlong(int axis) const {
  return _direction == Direction::Both ||
         _direction == (axis == kHorizontal ? Direction::Horizontal : Direction::Vertical);
}

Vector2 ScrollView::NormalizedPosition() const {
  if (!_content) return {0, 1};
  const Rect view = Viewport().GetRect();
  const Rect content = ContentBounds();
  Vector2 position(0, 1);  // what fits whole is at its start
  for (const int axis : {kHorizontal, kVertical}) {
    const float hidden = content.Size()[axis] - view.Size()[axis];
    // With a view of 0 to 100 and content of -50 to 250, 200 is hidden and the position is 50 /
    // 200 = 0.25.
    if (hidden > kSettledDistance) position[axis] = (view.Min() - content.Min())[axis] / hidden;
  }
  return position;
}

void ScrollView::SetNormalizedPosition(Vector2 position) {
  for (const int axis : {kHorizontal, kVertical}) SetNormalizedAlong(axis, position[axis]);
}

void ScrollView::SetNormalizedAlong(int axis, float position) {
  if (!_content || !std::isfinite(position)) return;
  Layout::Settle();
  const Rect view = Viewport().GetRect();
  const Rect content = ContentBounds();
  const float hidden = content.Size()[axis] - view.Size()[axis];
  Vector2 shift(0);
  // The inverse of `NormalizedPosition`. For content that fits, `hidden` is 0, so whatever the
  // position, its bounds line up with the view.
  shift[axis] = view.Min()[axis] - position * hidden - content.Min()[axis];
  MoveContent(shift);
  _velocity[axis] = 0;
}

void ScrollView::Reveal(const RectTransform& rect) {
  if (!_content) return;
  Layout::Settle();
  const Rect view = Viewport().GetRect();
  const Rect wanted = RelativeRect(Viewport(), rect);
  const Vector2 shift = glm::max(view.Min() - wanted.Min(), Vector2(0)) +
                        glm::min(view.Max() - wanted.Max(), Vector2(0));
  MoveWithinEnds(shift);
}

void ScrollView::OnBeginDrag(PointerEventData& event) {
  const auto point =
      ScreenPointToLocalPointInRectangle(Viewport(), event.position, event.PressCamera().Get());
  if (!point || !_content) return;
  // A second pointer that begins a drag takes over, as `OnDrag` ignores other ids from then on.
  _draggingPointer = event.pointerId;
  _dragStart = *point;
  _contentStart = _lastPosition = _content->AnchoredPosition();
}

void ScrollView::OnDrag(PointerEventData& event) {
  const auto point =
      ScreenPointToLocalPointInRectangle(Viewport(), event.position, event.PressCamera().Get());
  if (!point || !_content || _draggingPointer != event.pointerId) return;

  // Measured from the start of the drag rather than the last event, so the stretch below doesn't
  // build up from event to event.
  Vector2 shift = AlongAxes(_contentStart + *point - _dragStart - _content->AnchoredPosition());
  const Vector2 correction = Correction(shift);
  shift += correction;
  if (_movement == Movement::Elastic) {
    // `shift` now stops right at the end, and this lets it pass by the stretch: pulled 100 too far
    // in a view of 100, the content goes about 35 past.
    const Vector2 view = Viewport().Size();
    shift -= Vector2(RubberStretch(correction.x, view.x), RubberStretch(correction.y, view.y));
  }
  MoveContent(shift);
}

void ScrollView::OnEndDrag(PointerEventData& event) {
  if (_draggingPointer == event.pointerId) _draggingPointer.reset();
}

void ScrollView::OnScroll(PointerEventData& event) {
  if (!_content) return;
  // Most mice have one wheel, so it serves a horizontal view too.
  Vector2 notches = -event.scrollDelta;
  if (_direction == Direction::Horizontal && notches.x == 0) notches.x = -notches.y;
  MoveWithinEnds(notches * _wheelStep);
}

void ScrollView::OnWake() {
  // `GraphicRaycaster` hits graphics, so without one the view's own rectangle would take no
  // pointers.
  if (!GetComponent<Graphic>()) Owner().AddComponent<HitArea>();
}

void ScrollView::OnDisable() {
  _draggingPointer.reset();
  StopMovement();
}

void ScrollView::OnLateFrame() {
  const float seconds = Time::UnscaledDelta();
  if (!_content || seconds <= 0) return;
  Layout::Settle();

  if (!IsDragging()) {
    Glide(seconds);
  } else if (_inertia) {
    const Vector2 speed = (_content->AnchoredPosition() - _lastPosition) / seconds;
    // Goes part of the way each frame, a sixth at 60 frames a second, so that one uneven frame
    // doesn't decide the speed on release.
    _velocity = Lerp(_velocity, speed, seconds * kSpeedResponse);
  }
  _lastPosition = _content->AnchoredPosition();

  const Rect bounds = ContentBounds();
  const Rect view = Viewport().GetRect();
  // `_reportedBounds` starts empty, so the first frame to get here reports too. Both are stored
  // before the call, so a move that a handler makes counts as a change in the next late frame.
  if (_reportedBounds == bounds && _reportedView == view) return;
  _reportedBounds = bounds;
  _reportedView = view;
  onValueChanged.Invoke(NormalizedPosition());
}

void ScrollView::Glide(float seconds) {
  const Vector2 correction = Correction({0, 0});
  Vector2 shift(0);
  for (const int axis : {kHorizontal, kVertical}) {
    float& speed = _velocity[axis];
    if (_movement == Movement::Elastic && std::abs(correction[axis]) > kSettledDistance) {
      // Damps from 0 towards the whole correction, so the result is this frame's part of the way
      // back. `speed` is updated too, which carries a glide smoothly into the spring.
      shift[axis] = SmoothDamp(0, correction[axis], speed, kSpringSeconds, seconds);
      continue;
    }
    // The power makes the loss independent of the frame rate: at 0.135, a speed of 1000 is down to
    // 135 after a second.
    speed *= _inertia ? std::pow(_deceleration, seconds) : 0;
    if (std::abs(speed) < kSlowestGlide) speed = 0;
    shift[axis] = speed * seconds;
  }
  shift = AlongAxes(shift);
  MoveContent(_movement == Movement::Clamped ? shift + Correction(shift) : shift);
}

Rect ScrollView::ContentBounds() const {
  const Rect content = RelativeRect(Viewport(), *_content);
  const Vector2 lacking = glm::max(Viewport().Size() - content.Size(), Vector2(0));
  // The pivot shares out the slack. Content 60 high in a view of 100, with its pivot at the top,
  // grows down by 40 and so rests at the top.
  const Vector2 min = content.Min() - lacking * _content->Pivot();
  return Rect::FromMinMax(min, min + content.Size() + lacking);
}

Vector2 ScrollView::Correction(Vector2 shift) const {
  if (_movement == Movement::Unrestricted) return {0, 0};
  const Rect view = Viewport().GetRect();
  const Rect content = ContentBounds();
  // The bounds are at least as large as the view, so at most one term differs from 0. Content at
  // 20 to 320 in a view of 0 to 100 gives -20.
  return AlongAxes(glm::min(view.Min() - (content.Min() + shift), Vector2(0)) +
                   glm::max(view.Max() - (content.Max() + shift), Vector2(0)));
}

Vector2 ScrollView::AlongAxes(Vector2 shift) const {
  return {ScrollsAlong(kHorizontal) ? shift.x : 0, ScrollsAlong(kVertical) ? shift.y : 0};
}

void ScrollView::MoveContent(Vector2 shift) {
  // Rounding would otherwise keep a resting view, and its canvas, busy.
  if (glm::length(shift) < kSettledDistance / 10) return;
  _content->SetAnchoredPosition(_content->AnchoredPosition() + shift);
}

void ScrollView::MoveWithinEnds(Vector2 shift) {
  StopMovement();
  shift = AlongAxes(shift);
  MoveContent(shift + Correction(shift));
}

}  // namespace Tarnix
