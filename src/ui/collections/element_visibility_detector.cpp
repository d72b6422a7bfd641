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

Rect ElementVisibilityDetector::BoundaryInContainer() const {
  return RelativeRect(*_elementsContainer, *_visibilityBoundary);
}

void ElementVisibilityDetector::MeasureElements() {
  Layout::Settle();
  _elementsRects.clear();
  for (const SceneObject* child : _elementsContainer->Owner().Children()) {
    const Rect own = child->GetRectTransform() ? child->GetRectTransform()->GetRect() : Rect{};
    const Vector2 position = child->LocalPosition();
    _elementsRects.push_back(Rect::FromMinMax(own.Min() + position, own.Max() + position));
  }
  _elementsVisibility.assign(_elementsRects.size(), 0);
  _elementsVisibilityDelta.assign(_elementsRects.size(), 0);
}

void ElementVisibilityDetector::UpdateElementsVisibility() {
  if (!_elementsContainer || !_visibilityBoundary) return;
  if (std::exchange(_isLayoutDirty, false)) {
    MeasureElements();
  } else if (BoundaryInContainer() == _boundaryRect) {
    return;
  }

  _boundaryRect = BoundaryInContainer();
  _isVisibilityDirty = false;
  for (size_t index = 0; index < _elementsRects.size(); ++index) {
    const int visible = IsVisible(_elementsRects[index]);
    _elementsVisibilityDelta[index] = visible - std::exchange(_elementsVisibility[index], visible);
    if (_elementsVisibilityDelta[index] != 0) _isVisibilityDirty = true;
  }
}

}  // namespace Tarnix::UI
