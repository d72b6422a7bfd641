/*
 * Swallows a click while a drag is marked, and clears the mark with it.
 */
#include "ui/widgets/buttons/drag_through_button.h"

namespace Tarnix::UI {

REGISTER_TYPE(DragThroughButton);

void DragThroughButton::OnPointerClick(PointerEventData& event) {
  if (!std::exchange(_didDrag, false)) Button::OnPointerClick(event);
}

}  // namespace Tarnix::UI
