#pragma once

#include "engine/forward.h"
#include "engine/input/pointer_event.h"
#include "engine/scene/authored_event.h"
#include "engine/scene/component.h"
#include "engine/ui/layout/layout.h"

namespace Tarnix::UI {

/// Scrolls the children of its root content without end: one that leaves on one side comes back on
/// the other, bound to the next data index. The content's grid lays them out once, and gives the
/// size of a cell.
class ScrollRectWrap : public Behaviour,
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
  void StopMovement() { m_Velocity = {0, 0}; }

  Vector2 velocity() const { return m_Velocity; }
  void SetVelocity(Vector2 velocity) { m_Velocity = velocity; }
  bool inertia() const { return m_Inertia; }
  void SetInertia(bool inertia) { m_Inertia = inertia; }
  /// The share of its speed that a fling keeps after a second.
  float decelerationRate() const { return m_DecelerationRate; }
  void SetDecelerationRate(float rate) { m_DecelerationRate = rate; }
  float scrollSensitivity() const { return m_ScrollSensitivity; }
  void SetScrollSensitivity(float sensitivity) { m_ScrollSensitivity = sensitivity; }

  const Ref<RectTransform>& RootContent() const { return m_rootContent; }
  void SetRootContent(Ref<RectTransform> content);
  /// The child whose position stands for that of the content.
  const Ref<RectTransform>& ContentHead() const { return m_contentHead; }
  virtual void SetContentAnchoredPosition(Vector2 position);

  /// With the data indices of the first and the last child.
  AuthoredEvent<int, int>& onElementRangeChanged() { return m_OnElementRangeChanged; }
  // With a data index and the child that shows it.
  Multicast<void(int, SceneObject&)>& onElementHide() { return m_OnElementHide; }
  Multicast<void(int, SceneObject&)>& onElementShow() { return m_OnElementShow; }

  void OnWake() override;
  void OnPotentialDrag(PointerEventData& event) override { StopMovement(); }
  void OnBeginDrag(PointerEventData& event) override;
  void OnDrag(PointerEventData& event) override;
  void OnEndDrag(PointerEventData& event) override;
  void OnScroll(PointerEventData& event) override;
  void OnDisable() override;
  void OnLateFrame() override;

 private:
  int Axis() const { return m_scrollType == ScrollType::Horizontal ? 0 : 1; }
  /// A cell and the space after it, along the axis.
  float CellOffset(int axis) const;
  // How far a child moves to go from one end to the other.
  float HorizontalOffset() const { return _cellRowLength + CellOffset(kHorizontal); }
  float VerticalOffset() const { return _cellColumnLength + CellOffset(kVertical); }
  bool TakesInput() const { return m_contentHead && !m_draggingDisabled; }
  std::optional<Vector2> CursorOf(const PointerEventData& event) const;
  /// Lays the canvas out now unless it has been since the behaviour was enabled.
  void EnsureLayoutHasRebuilt();

  void Page(int cells);
  void ContinuePaging();
  void Coast(float seconds);
  void MeasureChildren();
  void WrapChildren();
  RectTransform& ChildAt(int siblingIndex) const;
  bool OverlapsRootContent(RectTransform& child) const;
  // The head child goes round to the far end (right, or bottom) past the tail.
  bool MoveChildLeftToRight();
  bool MoveChildTopToBottom();
  // The tail child comes round to the near end (left, or top) before the head, when it would be
  // seen there; otherwise it stays.
  bool MoveChildRightToLeft();
  bool MoveChildBottomToTop();
  bool MoveTailToHead(int axis, float distance);
  /// The head child has gone to the far end: it hides its index and shows the one after the tail.
  void ShiftRangeForward();
  /// The tail child has come to the near end: it hides its index and shows the one before the head.
  void ShiftRangeBack();

  Ref<RectTransform> m_rootContent;
  Ref<RectTransform> m_contentHead;
  ScrollType m_scrollType = ScrollType::Horizontal;
  bool m_draggingDisabled = false;
  bool m_Inertia = true;
  float m_DecelerationRate = 0.135f;
  float m_ScrollSensitivity = 1;
  AuthoredEvent<int, int> m_OnElementRangeChanged;
  Multicast<void(int, SceneObject&)> m_OnElementHide;
  Multicast<void(int, SceneObject&)> m_OnElementShow;
  Vector2 m_PointerStartLocalCursor;
  Vector2 m_ContentStartPosition;
  Ref<RectTransform> m_ViewRect;  // its own by default
  Vector2 m_Velocity;
  bool m_Dragging = false;
  bool _isPaging = false;
  bool m_HasRebuiltLayout = false;
  /// The head's position as if it never wrapped, while dragging or paging.
  Vector2 _tempAnchorPosition;
  // The span of the children's positions, from the first to the last, across and down.
  float _cellRowLength = 0;
  float _cellColumnLength = 0;
  Ref<GridLayout> _layout;  // of the root content
  // The data indices that the head and the tail child show.
  int _rangeStart = 0;
  int _rangeEnd = 0;
  int _childHeadIndex = 0;
  int _childTailIndex = 0;
  int _totalElements = 0;
  float _flingMultiplier = 1;
  float _pageSmoothTime = 0.1f;
  Vector2 _pageTarget;
};

}  // namespace Tarnix::UI
