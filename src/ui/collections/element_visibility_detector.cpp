#include "ui/collections/element_visibility_detector.h"

#include "engine/scene/rect_transform.h"
#include "engine/ui/layout/layout.h"
#include "engine/ui/rect_conversions.h"

namespace Tarnix::UI {

REGISTER_TYPE(ElementVisibilityDetector);

void ElementVisibilityDetector::SetIsVisibilityDirty(bool dirty) {
  _isVisibilityDirty = dirty;
  if (!dirty) std::ranges::fill(_elementsVisibilityDelta, 0);
}

void ElementVisibilityDetector::OnReuse() {
  SetIsVisibilityDirty(false);
  _isLayoutDirty = true;
}

// Through every transform between the two, not by the container's local position alone: that is
// the boundary in the container's space only when the container is the boundary's own unscaled
// child, and a scroll view puts its viewport between them.
Rect ElementVisibilityDetector::BoundaryInContainer() const {
  return RelativeRect(*_elementsContainer, *_visibilityBoundary);
}

// Groups lay their children out only when asked or before drawing: settled first, the rectangles
// are where the layout group puts the rows now, not where they stood before the reload.
void ElementVisibilityDetector::MeasureElements() {
  Layout::Settle();
  _elementsRects.clear();
  _elementsCount = _elementsContainer ? _elementsContainer->Owner().ChildCount() : 0;
  for (int index = 0; index < _elementsCount; ++index) {
    const SceneObject& child = _elementsContainer->Owner().Child(index);
    const Rect own = child.GetRectTransform() ? child.GetRectTransform()->GetRect() : Rect{};
    const Vector2 position = child.LocalPosition();
    _elementsRects.push_back(Rect::FromMinMax(own.Min() + position, own.Max() + position));
  }
  _elementsVisibility.assign(_elementsCount, 0);
  _elementsVisibilityDelta.assign(_elementsCount, 0);
}

void ElementVisibilityDetector::UpdateElementsVisibility() {
  if (!_elementsContainer || !_visibilityBoundary) return;
  const Vector3 position = _elementsContainer->Owner().LocalPosition();
  // A container that hasn't moved shows what it showed, unless the boundary itself was resized or
  // moved, as when the screen turns: the rows that it now takes in or leaves out come and go too.
  const bool moved =
      glm::dot(position - _containerPosition, position - _containerPosition) >= 1e-10f ||
      BoundaryInContainer() != _boundaryRect;
  if (!moved && !_isLayoutDirty) return;
  if (std::exchange(_isLayoutDirty, false)) MeasureElements();

  _containerPosition = position;
  _boundaryRect = BoundaryInContainer();
  _isVisibilityDirty = false;
  for (int index = 0; index < _elementsCount; ++index) {
    const int visible = IsVisible(_elementsRects[index]);
    _elementsVisibilityDelta[index] = visible - std::exchange(_elementsVisibility[index], visible);
    if (_elementsVisibilityDelta[index] != 0) _isVisibilityDirty = true;
  }
}

}  // namespace Tarnix::UI
