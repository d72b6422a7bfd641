/*
 * Sets a rectangle's width from its parent's during layout, and asks for a new layout when a late
 * frame finds that the parent's width has changed since.
 */
#include "ui/layout/width_share_of_parent.h"

#include <algorithm>

#include "engine/authoring/fields.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/scene_object.h"

namespace Tarnix::UI {

REGISTER_TYPE(WidthShareOfParent);

void WidthShareOfParent::Describe(Fields<WidthShareOfParent>& fields) {
  fields.Required("share", &WidthShareOfParent::_share);
  fields.Optional("margin", &WidthShareOfParent::_margin);
  fields.Optional("minimum", &WidthShareOfParent::_minimum);
}

// Returns -1 without a parent rectangle, which no real width equals.
float WidthShareOfParent::ParentWidth() const {
  const SceneObject* parent = Owner().Parent();
  const RectTransform* rect = parent ? parent->GetRectTransform() : nullptr;
  return rect ? rect->Size().x : -1;
}

void WidthShareOfParent::ApplyLayout(int axis) {
  if (axis != kHorizontal) return;
  // Stored before the early return, so that an object without a parent rectangle is not marked
  // dirty every frame.
  _laidOutFor = ParentWidth();
  if (_laidOutFor < 0) return;
  // With share 0.5, margin 20 and minimum 100, a parent 800 wide gives 380, and one 200 wide gives
  // 100 rather than 80.
  GetRectTransform().SetSizeAlong(kHorizontal, std::max(_minimum, _laidOutFor * _share - _margin));
}

void WidthShareOfParent::OnLateFrame() {
  // A parent that is resized lays out its children only when they stretch with it.
  if (ParentWidth() != _laidOutFor) Layout::MarkDirty(Owner());
}

}  // namespace Tarnix::UI
