/*
 * Sizes an object's own rectangle, from what its content measures or from a ratio of width to
 * height. Setters store the value and mark the layout dirty; the size changes later, when a layout
 * pass calls ApplyLayout, first for the horizontal axis and then for the vertical.
 */
#include "engine/ui/layout/fitters.h"

#include "engine/scene/rect_transform.h"

namespace Tarnix {

REGISTER_TYPE(ContentSizeFitter);
REGISTER_TYPE(AspectRatioFitter);

void ContentSizeFitter::Describe(Fields<ContentSizeFitter>& fields) {
  fields.Optional("width", &ContentSizeFitter::_width);
  fields.Optional("height", &ContentSizeFitter::_height);
}

void ContentSizeFitter::SetFitAlong(int axis, Fit fit) {
  (axis == kHorizontal ? _width : _height) = fit;
  Layout::MarkDirty(Owner());
}

void ContentSizeFitter::ApplyLayout(int axis) {
  if (FitAlong(axis) == Fit::None) return;
  const LayoutSize size = Layout::Measure(Owner(), axis);
  GetRectTransform().SetSizeAlong(axis, FitAlong(axis) == Fit::Min ? size.min : size.preferred);
}

void AspectRatioFitter::Describe(Fields<AspectRatioFitter>& fields) {
  fields.Optional("mode", &AspectRatioFitter::_mode);
  fields.Optional("ratio", &AspectRatioFitter::_ratio);
}

void AspectRatioFitter::SetAspectRatio(float ratio) {
  _ratio = ratio;
  Layout::MarkDirty(Owner());
}

void AspectRatioFitter::SetMode(Mode mode) {
  _mode = mode;
  Layout::MarkDirty(Owner());
}

void AspectRatioFitter::ApplyLayout(int axis) {
  // The ratio is a divisor below, so a zero, negative or non-finite one leaves the rectangle as it
  // is.
  if (!std::isfinite(_ratio) || _ratio <= 0) return;
  RectTransform& rect = GetRectTransform();
  if (_mode == Mode::WidthControlsHeight)
    return rect.SetSizeAlong(kVertical, rect.Size().x / _ratio);
  if (_mode == Mode::HeightControlsWidth)
    return rect.SetSizeAlong(kHorizontal, rect.Size().y * _ratio);

  const RectTransform* parent = Owner().Parent() ? Owner().Parent()->GetRectTransform() : nullptr;
  if (!parent) return;
  const Vector2 room = parent->Size();
  // In a parent of 200 by 100 with ratio 1, fitting takes min(100, 200) and gives 100 by 100;
  // covering takes the max and gives 200 by 200.
  const float height = _mode == Mode::FitInParent ? std::min(room.y, room.x / _ratio)
                                                  : std::max(room.y, room.x / _ratio);
  // Stretched anchors make it hear when the parent is resized.
  rect.SetAnchors({0, 0}, {1, 1});
  rect.SetAnchoredPosition({0, 0});
  rect.SetSize({height * _ratio, height});
}

}  // namespace Tarnix
