/*
 * Scrolls a ring of children over an endless run of data indices. `Initialize` lets the grid place
 * the children once, turns it off and notes which indices the first and last child show. Dragging,
 * the wheel, paging and coasting all go through `SetContentAnchoredPosition`, which shifts the
 * children, measures their span and carries those out of view to the other end. Siblings are never
 * reordered: the head and tail indices rotate together with the data range, and the hide and show
 * events let listeners rebind a child. Until `Initialize` has found a child, input and frame
 * updates move nothing.
 */
#include "ui/collections/scroll_rect_wrap.h"

#include <cstdint>
#include <limits>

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
  fields.Required("rootContent", &ScrollRectWrap::m_rootContent);
  fields.Optional("viewRect", &ScrollRectWrap::m_ViewRect);
  fields.Optional("scrollType", &ScrollRectWrap::m_scrollType);
  fields.Optional("draggingDisabled", &ScrollRectWrap::m_draggingDisabled);
  fields.Optional("inertia", &ScrollRectWrap::m_Inertia);
  fields.Optional("decelerationRate", &ScrollRectWrap::m_DecelerationRate);
  fields.Optional("scrollSensitivity", &ScrollRectWrap::m_ScrollSensitivity);
  fields.Optional("flingMultiplier", &ScrollRectWrap::_flingMultiplier);
  fields.Optional("pageSmoothTime", &ScrollRectWrap::_pageSmoothTime);
  fields.Optional("onElementRangeChanged", &ScrollRectWrap::m_OnElementRangeChanged);
  fields.Method("PageForward", &ScrollRectWrap::PageForward);
  fields.Method("PageBack", &ScrollRectWrap::PageBack);
}

void ScrollRectWrap::OnWake() {
  SetRootContent(m_rootContent);
}

// The head and the indices still belong to the earlier content after this, so `Initialize` has to
// follow before scrolling goes on.
void ScrollRectWrap::SetRootContent(Ref<RectTransform> content) {
  m_rootContent = std::move(content);
  _layout = m_rootContent ? Core::ComponentExtensions::GetOrAddComponent<GridLayout>(m_rootContent)
                          : nullptr;
}

float ScrollRectWrap::CellOffset(int axis) const {
  return (_layout->CellSize() + _layout->Spacing())[axis];
}

// The root content must be set. No show event is raised for the children already in place, so the
// caller fills those itself.
void ScrollRectWrap::Initialize(int totalElements, int startingElementIndex) {
  // Turns the grid back on, which the rebuild below needs when an earlier `Initialize` has
  // switched it off.
  Reset();
  SceneObject& content = m_rootContent->Owner();
  if (totalElements <= 0 || content.ChildCount() == 0) return;

  // From here on the grid would only put the children back where they started.
  Layout::Rebuild(content);
  _layout->SetEnabled(false);
  m_contentHead = content.Child(0).GetRectTransform();
  _totalElements = totalElements;
  _childHeadIndex = 0;
  _childTailIndex = content.ChildCount() - 1;
  // With 10 elements, 5 children and a start of 8, the range runs from 8 to (8 + 4) % 10 = 2. With
  // fewer elements than children, some indices are shown twice.
  _rangeStart = Wrap(startingElementIndex, totalElements);
  // Counted wide: a start near an int's end and the children after it would pass that end.
  _rangeEnd = static_cast<int>((int64_t{_rangeStart} + content.ChildCount() - 1) % totalElements);
}

void ScrollRectWrap::Reset() {
  m_contentHead = nullptr;
  m_Dragging = false;
  _isPaging = false;
  StopMovement();
  if (_layout) _layout->SetEnabled(true);
}

void ScrollRectWrap::OnDisable() {
  m_Dragging = false;
  m_HasRebuiltLayout = false;
}

// A call during a rebuild leaves the flag unset, so a later one still settles the layout.
void ScrollRectWrap::EnsureLayoutHasRebuilt() {
  if (m_HasRebuiltLayout || Layout::IsRebuilding()) return;
  Layout::Settle();
  m_HasRebuiltLayout = true;
}

// While dragging or paging, the move is counted from the last requested position, since the head
// itself may have wrapped. If a drag to -120 wraps the head by 550 to 430, the next request of
// -130 still moves the children by -10, not -560.
void ScrollRectWrap::SetContentAnchoredPosition(Vector2 position) {
  const Vector2 from = m_Dragging || _isPaging ? std::exchange(_tempAnchorPosition, position)
                                               : m_contentHead->AnchoredPosition();
  for (SceneObject* child : m_rootContent->Owner().Children()) {
    MoveAlong(*child->GetRectTransform(), Axis(), (position - from)[Axis()]);
  }
  MeasureChildren();
  WrapChildren();
}

// Has to run before wrapping, which uses the span as its distance: five children 110 apart span
// 440, and one more cell offset makes 550, putting the head just past the tail. Without children
// the lengths are infinite, but `WrapChildren` returns before using them.
void ScrollRectWrap::MeasureChildren() {
  Vector2 least(std::numeric_limits<float>::infinity());
  Vector2 most(-std::numeric_limits<float>::infinity());
  for (const SceneObject* child : m_rootContent->Owner().Children()) {
    least = glm::min(least, child->GetRectTransform()->AnchoredPosition());
    most = glm::max(most, child->GetRectTransform()->AnchoredPosition());
  }
  _cellRowLength = most.x - least.x;
  _cellColumnLength = most.y - least.y;
}

RectTransform& ScrollRectWrap::ChildAt(int siblingIndex) const {
  SceneObject& content = m_rootContent->Owner();
  return *content.Child(Wrap(siblingIndex, content.ChildCount())).GetRectTransform();
}

bool ScrollRectWrap::OverlapsRootContent(RectTransform& child) const {
  return RelativeRect(*m_rootContent, child).Overlaps(m_rootContent->GetRect());
}

void ScrollRectWrap::WrapChildren() {
  const int axis = Axis();
  // Without a positive cell offset a wrap might not bring a child any further, and the loops below
  // might not end.
  if (m_rootContent->Owner().ChildCount() == 0 || CellOffset(axis) <= 0) return;

  // The children run to the right, or downwards.
  const float direction = axis == kHorizontal ? 1 : -1;
  // Makes both axes grow in scroll order. A vertical rectangle from -100 to 0 becomes 0 to 100;
  // negating swaps its ends, so they are sorted again.
  const auto span = [&](const Rect& rect) {
    return std::minmax({rect.Min()[axis] * direction, rect.Max()[axis] * direction});
  };
  const auto spanOf = [&](int index) { return span(RelativeRect(*m_rootContent, ChildAt(index))); };
  const auto [viewStart, viewEnd] = span(m_rootContent->GetRect());

  bool shifted = false;
  while (spanOf(_childHeadIndex).second <= viewStart) {
    axis == kHorizontal ? MoveChildLeftToRight() : MoveChildTopToBottom();
    shifted = true;
  }
  while (spanOf(_childTailIndex).first >= viewEnd &&
         (axis == kHorizontal ? MoveChildRightToLeft() : MoveChildBottomToTop())) {
    shifted = true;
  }
  // Raised once per call however many children wrapped, unlike the hide and show events, which are
  // raised for each child.
  if (shifted) m_OnElementRangeChanged.Invoke(_rangeStart, _rangeEnd);
}

bool ScrollRectWrap::MoveChildLeftToRight() {
  MoveAlong(ChildAt(_childHeadIndex), kHorizontal, HorizontalOffset());
  ShiftRangeForward();
  return true;
}

bool ScrollRectWrap::MoveChildTopToBottom() {
  MoveAlong(ChildAt(_childHeadIndex), kVertical, -VerticalOffset());
  ShiftRangeForward();
  return true;
}

bool ScrollRectWrap::MoveChildRightToLeft() {
  return MoveTailToHead(kHorizontal, -HorizontalOffset());
}

bool ScrollRectWrap::MoveChildBottomToTop() {
  return MoveTailToHead(kVertical, VerticalOffset());
}

bool ScrollRectWrap::MoveTailToHead(int axis, float distance) {
  RectTransform& tail = ChildAt(_childTailIndex);
  MoveAlong(tail, axis, distance);
  // Tested at the new place, then undone. A tail left out of view there would be sent straight
  // back by the next forward wrap. The refusal also ends the caller's loop, and no event is
  // raised.
  if (!OverlapsRootContent(tail)) {
    MoveAlong(tail, axis, -distance);
    return false;
  }
  ShiftRangeBack();
  return true;
}

void ScrollRectWrap::ShiftRangeForward() {
  const int count = m_rootContent->Owner().ChildCount();
  // Hidden before the indices move, while `_rangeStart` still matches this child. With 5 children
  // showing 0 to 4 of 10, child 0 hides 0, the head becomes 1 and the tail 0, and the same child
  // then shows 5.
  m_OnElementHide(_rangeStart, ChildAt(_childHeadIndex).Owner());
  _childHeadIndex = Wrap(_childHeadIndex + 1, count);
  _childTailIndex = Wrap(_childTailIndex + 1, count);
  _rangeStart = Wrap(_rangeStart + 1, _totalElements);
  _rangeEnd = Wrap(_rangeEnd + 1, _totalElements);
  SceneObject& tail = ChildAt(_childTailIndex).Owner();
  tail.SetName(std::to_string(_rangeEnd));
  m_OnElementShow(_rangeEnd, tail);
}

void ScrollRectWrap::ShiftRangeBack() {
  const int count = m_rootContent->Owner().ChildCount();
  m_OnElementHide(_rangeEnd, ChildAt(_childTailIndex).Owner());
  _childHeadIndex = Wrap(_childHeadIndex - 1, count);
  _childTailIndex = Wrap(_childTailIndex - 1, count);
  _rangeStart = Wrap(_rangeStart - 1, _totalElements);
  _rangeEnd = Wrap(_rangeEnd - 1, _totalElements);
  SceneObject& head = ChildAt(_childHeadIndex).Owner();
  head.SetName(std::to_string(_rangeStart));
  m_OnElementShow(_rangeStart, head);
}

// Measured in the view, which stays put while the children move. Without a point, a drag begins
// from zero, a drag step is skipped and a release gives no fling.
std::optional<Vector2> ScrollRectWrap::CursorOf(const PointerEventData& event) const {
  return ScreenPointToLocalPointInRectangle(m_ViewRect ? *m_ViewRect : GetRectTransform(),
                                            event.position, event.PressCamera().Get());
}

void ScrollRectWrap::OnBeginDrag(PointerEventData& event) {
  if (!TakesInput()) return;
  m_PointerStartLocalCursor = CursorOf(event).value_or(Vector2(0));
  m_ContentStartPosition = _tempAnchorPosition = m_contentHead->AnchoredPosition();
  m_Dragging = true;
  _isPaging = false;
}

void ScrollRectWrap::OnDrag(PointerEventData& event) {
  const std::optional<Vector2> cursor = CursorOf(event);
  if (!m_Dragging || !cursor) return;
  // Uses the whole distance since the press, so a skipped event loses no movement.
  SetContentAnchoredPosition(m_ContentStartPosition + *cursor - m_PointerStartLocalCursor);
}

void ScrollRectWrap::OnEndDrag(PointerEventData& event) {
  const std::optional<Vector2> cursor = CursorOf(event);
  // The exchange comes first, so the drag ends even when there is no inertia or no cursor.
  if (!std::exchange(m_Dragging, false) || !m_Inertia || !cursor) return;
  m_Velocity = (*cursor - m_PointerStartLocalCursor) * _flingMultiplier;
}

void ScrollRectWrap::OnScroll(PointerEventData& event) {
  if (!TakesInput() || m_Dragging || _isPaging) return;
  EnsureLayoutHasRebuilt();
  const Vector2 wheel{event.scrollDelta.x, -event.scrollDelta.y};
  // The stronger wheel direction drives the scroll whichever axis it scrolls along; a tie goes to
  // the vertical one.
  const float distance = std::abs(wheel.x) > std::abs(wheel.y) ? wheel.x : wheel.y;
  SetContentAnchoredPosition(m_contentHead->AnchoredPosition() + distance * m_ScrollSensitivity);
}

void ScrollRectWrap::Page(int cells) {
  if (!m_contentHead) return;
  StopMovement();
  // A page asked for during another adds to the same target: two steps back with cells 110 apart
  // end 220 from the start. Only the first takes the head's position.
  if (!std::exchange(_isPaging, true)) {
    _pageTarget = _tempAnchorPosition = m_contentHead->AnchoredPosition();
  }
  _pageTarget[Axis()] += cells * CellOffset(Axis());
}

void ScrollRectWrap::OnLateFrame() {
  if (!m_contentHead) return;
  if (_isPaging) return ContinuePaging();
  EnsureLayoutHasRebuilt();
  if (!m_Dragging) Coast(Time::UnscaledDelta());
}

void ScrollRectWrap::ContinuePaging() {
  if (glm::distance(_pageTarget, _tempAnchorPosition) < 1) {
    // Paging must still be on here, so that the move is counted from `_tempAnchorPosition` and not
    // from a head that may have wrapped.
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
  if (m_Velocity == Vector2(0)) return;
  Vector2 position = m_contentHead->AnchoredPosition();
  for (const int axis : {kHorizontal, kVertical}) {
    // A power of the elapsed time makes the slowing independent of the frame rate: at 0.135, a
    // speed of 300 is about 110 after half a second. Without inertia it drops to zero at once.
    m_Velocity[axis] *= m_Inertia ? std::pow(m_DecelerationRate, seconds) : 0;
    // Decay alone only approaches zero, so a crawl under one unit a second is ended here.
    if (std::abs(m_Velocity[axis]) < 1) m_Velocity[axis] = 0;
    position[axis] += m_Velocity[axis] * seconds;
  }
  if (m_Velocity != Vector2(0)) SetContentAnchoredPosition(position);
}

}  // namespace Tarnix::UI
