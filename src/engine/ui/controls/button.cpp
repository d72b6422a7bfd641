/*
 * Turns a pointer click into the onClick event, unless the control isn't accepting input at that
 * moment.
 */
#include "engine/ui/controls/button.h"

namespace Tarnix {

REGISTER_TYPE(Button);

void Button::Describe(Fields<Button>& fields) {
  fields.Inherit<Selectable>();
  fields.Optional("onClick", &Button::onClick);
}

void Button::OnPointerClick(PointerEventData&) {
  if (AcceptsInput()) onClick.Invoke();
}

}  // namespace Tarnix
