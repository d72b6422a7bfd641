#pragma once

#include "engine/forward.h"
#include "engine/input/pointer_event.h"
#include "engine/scene/authored_event.h"
#include "engine/scene/component.h"

namespace Tarnix::UI {

/// Scrolls the children of its root content without end: one that leaves on one side comes back on
/// the other, bound to the next data index. The content's grid lays them out once, and gives the
/// size of a cell.
class ScrollRectWrap final : public Behaviour,
                             public IPotentialDragHandler,
                             public IBeginDragHandler,
                             public IDragHandler,
                             public IEndDragHandler,
                             public IScrollHandler {
 public:
  enum class ScrollType { Horizontal, Vertical };

  static void Describe(Fields<ScrollRectWrap>& fields);

  /// Starts scrolling the children as they are now; the first shows `startingElementIndex`.
  void Initialize(int totalElements, int startingElementIndex = 0);
  /// Hands the children back to the grid, until the next `Initialize`.
  void Reset();

  // By one cell, smoothly.
  void PageForward() { Page(-1); }
  void PageBack() { Page(1); }
  void StopMovement() { velocity = {0, 0}; }

  const Ref<RectTransform>& RootContent() const { return _rootContent; }
  void SetRootContent(Ref<RectTransform> content) { _rootContent = std::move(content); }
  /// The child whose position stands for that of the content.
  const Ref<RectTransform>& ContentHead() const { return _contentHead; }
  void SetContentAnchoredPosition(Vector2 position);

  void OnPotentialDrag(PointerEventData& event) override { StopMovement(); }
  void OnBeginDrag(PointerEventData& event) override;
  void OnDrag(PointerEventData& event) override;
  void OnEndDrag(PointerEventData& event) override;
  void OnScroll(PointerEventData& event) override;
  void OnDisable() override { _dragging = false; }
  void OnLateFrame() override;

  /// With the data indices of the first and the last child.
  AuthoredEvent<int, int> onElementRangeChanged;
  // With a data index and the child that shows it.
  Multicast<void(int, SceneObject&)> onElementHide;
  Multicast<void(int, SceneObject&)> onElementShow;

  Vector2 velocity;
  bool inertia = true;
  float decelerationRate = 0.135f;  // the share of its speed that is left after a second
  float scrollSensitivity = 1;

 private:
  int Axis() const { return _scrollType == ScrollType::Horizontal ? 0 : 1; }
  Ref<GridLayout> Grid() const;
  float CellOffset() const;
  bool TakesInput() const { return _contentHead && !_draggingDisabled; }
  std::optional<Vector2> CursorOf(const PointerEventData& event) const;

  void Page(int cells);
  void ContinuePaging();
  void Coast(float seconds);
  void WrapChildren();
  // The head child goes round to the far end (right, or bottom) past the tail, by `lap`.
  void MoveChildLeftToRight(float lap);
  void MoveChildTopToBottom(float lap);
  // The tail child comes round to the near end (left, or top) before the head, by `lap`.
  void MoveChildRightToLeft(float lap);
  void MoveChildBottomToTop(float lap);
  /// The head child has gone to the far end: it hides its index and shows the one after the tail.
  void ShiftRangeForward() { ShiftRange(1); }
  /// The tail child has come to the near end: it hides its index and shows the one before the head.
  void ShiftRangeBack() { ShiftRange(-1); }
  void ShiftRange(int step);

  Ref<RectTransform> _rootContent;
  Ref<RectTransform> _viewRect;  // its own by default
  ScrollType _scrollType = ScrollType::Horizontal;
  bool _draggingDisabled = false;
  float _flingMultiplier = 1;
  float _pageSmoothTime = 0.1f;

  Ref<RectTransform> _contentHead;
  int _totalElements = 0;
  int _rangeStart = 0;
  int _childHeadIndex = 0;

  bool _dragging = false;
  bool _isPaging = false;
  Vector2 _pointerStartLocalCursor;
  Vector2 _contentStartPosition;
  /// The head's position as if it never wrapped, while dragging or paging.
  Vector2 _tempAnchorPosition;
  Vector2 _pageTarget;
};

}  // namespace Tarnix::UI
