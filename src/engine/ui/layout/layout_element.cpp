/*
 * Offers authored sizes to the layout and marks it dirty when a setter really changes one.
 */
#include "engine/ui/layout/layout_element.h"

namespace Tarnix {

REGISTER_TYPE(LayoutElement);

void LayoutElement::Describe(Fields<LayoutElement>& fields) {
  fields.Optional("minWidth", &LayoutElement::_minWidth);
  fields.Optional("minHeight", &LayoutElement::_minHeight);
  fields.Optional("width", &LayoutElement::_width);
  fields.Optional("height", &LayoutElement::_height);
  fields.Optional("flexibleWidth", &LayoutElement::_flexibleWidth);
  fields.Optional("flexibleHeight", &LayoutElement::_flexibleHeight);
  fields.Optional("ignore", &LayoutElement::_ignore);
}

void LayoutElement::SetIgnoreLayout(bool ignore) {
  if (std::exchange(_ignore, ignore) != ignore) Layout::MarkDirty(Owner());
}

LayoutSize LayoutElement::Measure(int axis) {
  // An unset -1 is handed on as it is: Layout::Measure skips negative offers before it compares
  // priorities, so a text's or image's own value still counts there.
  if (axis == kHorizontal) return {_minWidth, _width, _flexibleWidth};
  return {_minHeight, _height, _flexibleHeight};
}

void LayoutElement::Set(float& field, float value) {
  if (std::exchange(field, value) != value) Layout::MarkDirty(Owner());
}

}  // namespace Tarnix
