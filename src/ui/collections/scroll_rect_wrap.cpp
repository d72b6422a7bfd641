#include "ui/collections/scroll_rect_wrap.h"

#include "core/math/math_utils.h"
#include "core/scene/game_object_extensions.h"
#include "engine/runtime/time.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/layout/layout_group.h"
#include "engine/ui/rect_conversions.h"

namespace Tarnix::UI {

namespace {

int Wrap(int index, int count) {
  return Core::MathUtils::Wrap(index, 0, count);
}

void MoveAlong(RectTransform& rect, int axis, float distance) {
  Vector2 position = rect.AnchoredPosition();
  position[axis] += distance;
  rect.SetAnchoredPosition(position);
}

}  // namespace

REGISTER_TYPE(ScrollRectWrap);

void ScrollRectWrap::Describe(Fields<ScrollRectWrap>& fields) {
  fields.Required("rootContent", &ScrollRectWrap::_rootContent);
  fields.Optional("viewRect", &ScrollRectWrap::_viewRect);
  fields.Optional("scrollType", &ScrollRectWrap::_scrollType);
  fields.Optional("draggingDisabled", &ScrollRectWrap::_draggingDisabled);
  fields.Optional("inertia", &ScrollRectWrap::inertia);
  fields.Optional("decelerationRate", &ScrollRectWrap::decelerationRate);
  fields.Optional("scrollSensitivity", &ScrollRectWrap::scrollSensitivity);
  fields.Optional("flingMultiplier", &ScrollRectWrap::_flingMultiplier);
  fields.Optional("pageSmoothTime", &ScrollRectWrap::_pageSmoothTime);
  fields.Optional("onElementRangeChanged", &ScrollRectWrap::onElementRangeChanged);
  fields.Method("PageForward", &ScrollRectWrap::PageForward);
  fields.Method("PageBack", &ScrollRectWrap::PageBack);
}

Ref<GridLayout> ScrollRectWrap::Grid() const {
  return Core::ComponentExtensions::GetOrAddComponent<GridLayout>(_rootContent);
}

float ScrollRectWrap::CellOffset() const {
  return (Grid()->CellSize() + Grid()->Spacing())[Axis()];
}

void ScrollRectWrap::Initialize(int totalElements, int startingElementIndex) {
  Reset();
  SceneObject& content = _rootContent->Owner();
  if (totalElements <= 0 || content.ChildCount() == 0) return;

  // From here on the grid would only put the children back where they started.
  Layout::Rebuild(content);
  Grid()->SetEnabled(false);
  _contentHead = content.Child(0).GetRectTransform();
  _totalElements = totalElements;
  _rangeStart = Wrap(startingElementIndex, totalElements);
  _childHeadIndex = 0;
}

void ScrollRectWrap::Reset() {
  _contentHead = nullptr;
  _dragging = false;
  _isPaging = false;
  StopMovement();
  Grid()->SetEnabled(true);
}

void ScrollRectWrap::SetContentAnchoredPosition(Vector2 position) {
  const Vector2 from = _dragging || _isPaging ? std::exchange(_tempAnchorPosition, position)
                                              : _contentHead->AnchoredPosition();
  for (SceneObject* child : _rootContent->Owner().Children()) {
    MoveAlong(*child->GetRectTransform(), Axis(), (position - from)[Axis()]);
  }
  WrapChildren();
}

void ScrollRectWrap::WrapChildren() {
  SceneObject& content = _rootContent->Owner();
  const int count = content.ChildCount();
  const int axis = Axis();
  const float cell = CellOffset();
  if (cell <= 0) return;

  // The children run to the right, or downwards.
  const float direction = axis == kHorizontal ? 1 : -1;
  const auto child = [&](int index) {
    return content.Child(Wrap(index, count)).GetRectTransform();
  };
  const auto span = [&](const Rect& rect) {
    return std::minmax({rect.Min()[axis] * direction, rect.Max()[axis] * direction});
  };
  const auto spanOf = [&](int index) { return span(RelativeRect(*_rootContent, *child(index))); };
  const auto [viewStart, viewEnd] = span(_rootContent->GetRect());
  const Vector2 headToTail =
      child(_childHeadIndex - 1)->AnchoredPosition() - child(_childHeadIndex)->AnchoredPosition();
  const float lap = std::abs(headToTail[axis]) + cell;

  bool shifted = false;
  while (spanOf(_childHeadIndex).second <= viewStart) {
    axis == kHorizontal ? MoveChildLeftToRight(lap) : MoveChildTopToBottom(lap);
    shifted = true;
  }
  // The last one only comes round once it would be seen at the start.
  while (spanOf(_childHeadIndex - 1).first >= viewEnd &&
         spanOf(_childHeadIndex - 1).second - lap > viewStart) {
    axis == kHorizontal ? MoveChildRightToLeft(lap) : MoveChildBottomToTop(lap);
    shifted = true;
  }
  if (shifted)
    onElementRangeChanged.Invoke(_rangeStart, Wrap(_rangeStart + count - 1, _totalElements));
}

void ScrollRectWrap::MoveChildLeftToRight(float lap) {
  SceneObject& content = _rootContent->Owner();
  MoveAlong(*content.Child(_childHeadIndex).GetRectTransform(), kHorizontal, lap);
  ShiftRangeForward();
}

void ScrollRectWrap::MoveChildTopToBottom(float lap) {
  SceneObject& content = _rootContent->Owner();
  MoveAlong(*content.Child(_childHeadIndex).GetRectTransform(), kVertical, -lap);
  ShiftRangeForward();
}

void ScrollRectWrap::MoveChildRightToLeft(float lap) {
  SceneObject& content = _rootContent->Owner();
  const int tail = Wrap(_childHeadIndex - 1, content.ChildCount());
  MoveAlong(*content.Child(tail).GetRectTransform(), kHorizontal, -lap);
  ShiftRangeBack();
}

void ScrollRectWrap::MoveChildBottomToTop(float lap) {
  SceneObject& content = _rootContent->Owner();
  const int tail = Wrap(_childHeadIndex - 1, content.ChildCount());
  MoveAlong(*content.Child(tail).GetRectTransform(), kVertical, lap);
  ShiftRangeBack();
}

void ScrollRectWrap::ShiftRange(int step) {
  const int count = _rootContent->Owner().ChildCount();
  const bool forward = step > 0;
  SceneObject& moved =
      _rootContent->Owner().Child(Wrap(_childHeadIndex - (forward ? 0 : 1), count));

  onElementHide(Wrap(_rangeStart + (forward ? 0 : count - 1), _totalElements), moved);
  _childHeadIndex = Wrap(_childHeadIndex + step, count);
  _rangeStart = Wrap(_rangeStart + step, _totalElements);

  const int shown = Wrap(_rangeStart + (forward ? count - 1 : 0), _totalElements);
  moved.SetName(std::to_string(shown));
  onElementShow(shown, moved);
}

std::optional<Vector2> ScrollRectWrap::CursorOf(const PointerEventData& event) const {
  return ScreenPointToLocalPointInRectangle(_viewRect ? *_viewRect : GetRectTransform(),
                                            event.position, event.PressCamera().Get());
}

void ScrollRectWrap::OnBeginDrag(PointerEventData& event) {
  if (!TakesInput()) return;
  _pointerStartLocalCursor = CursorOf(event).value_or(Vector2(0));
  _contentStartPosition = _tempAnchorPosition = _contentHead->AnchoredPosition();
  _dragging = true;
  _isPaging = false;
}

void ScrollRectWrap::OnDrag(PointerEventData& event) {
  const std::optional<Vector2> cursor = CursorOf(event);
  if (!_dragging || !cursor) return;
  SetContentAnchoredPosition(_contentStartPosition + *cursor - _pointerStartLocalCursor);
}

void ScrollRectWrap::OnEndDrag(PointerEventData& event) {
  const std::optional<Vector2> cursor = CursorOf(event);
  if (!std::exchange(_dragging, false) || !inertia || !cursor) return;
  velocity = (*cursor - _pointerStartLocalCursor) * _flingMultiplier;
}

void ScrollRectWrap::OnScroll(PointerEventData& event) {
  if (!TakesInput() || _dragging || _isPaging) return;
  const Vector2 wheel{event.scrollDelta.x, -event.scrollDelta.y};
  const float distance = std::abs(wheel.x) > std::abs(wheel.y) ? wheel.x : wheel.y;
  SetContentAnchoredPosition(_contentHead->AnchoredPosition() + distance * scrollSensitivity);
}

void ScrollRectWrap::Page(int cells) {
  if (!_contentHead) return;
  StopMovement();
  if (!std::exchange(_isPaging, true)) {
    _pageTarget = _tempAnchorPosition = _contentHead->AnchoredPosition();
  }
  _pageTarget[Axis()] += cells * CellOffset();
}

void ScrollRectWrap::OnLateFrame() {
  if (!_contentHead) return;
  if (_isPaging) {
    ContinuePaging();
  } else if (!_dragging) {
    Coast(Time::UnscaledDelta());
  }
}

void ScrollRectWrap::ContinuePaging() {
  if (glm::distance(_pageTarget, _tempAnchorPosition) < 1) {
    SetContentAnchoredPosition(_pageTarget);
    _isPaging = false;
    return;
  }
  Vector2 position = _tempAnchorPosition;
  float speed = 0;
  position[Axis()] =
      SmoothDamp(position[Axis()], _pageTarget[Axis()], speed, _pageSmoothTime, Time::Delta());
  SetContentAnchoredPosition(position);
}

void ScrollRectWrap::Coast(float seconds) {
  velocity *= inertia ? std::pow(decelerationRate, seconds) : 0;
  if (std::abs(velocity[Axis()]) < 1) return StopMovement();
  SetContentAnchoredPosition(_contentHead->AnchoredPosition() + velocity * seconds);
}

}  // namespace Tarnix::UI
