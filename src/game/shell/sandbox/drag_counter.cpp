/*
 * Content binds the three drag handlers by name; a call to one raises its own counter and has Show
 * rewrite the whole label from the stored counts.
 */
#include "game/shell/sandbox/drag_counter.h"

#include "base/format.h"
#include "engine/authoring/fields.h"
#include "ui/text/font_controller.h"

namespace Tarnix::Game {

REGISTER_TYPE(DragCounter);

void DragCounter::Describe(Fields<DragCounter>& fields) {
  fields.Optional("name", &DragCounter::_name);
  fields.Required("label", &DragCounter::_label);
  fields.Method("OnDragStarted", &DragCounter::OnDragStarted);
  fields.Method("OnDragUpdated", &DragCounter::OnDragUpdated);
  fields.Method("OnDragEnded", &DragCounter::OnDragEnded);
}

void DragCounter::OnDragStarted() {
  ++_started;
  Show();
}

void DragCounter::OnDragUpdated() {
  ++_updated;
  Show();
}

void DragCounter::OnDragEnded() {
  ++_ended;
  Show();
}

// With the name "Leaf" and no drag yet, the label reads "Leaf: 0 begun, 0 steps heard, 0 ended".
void DragCounter::Show() {
  _label->SetText(
      Format("{0}: {1} begun, {2} steps heard, {3} ended", _name, _started, _updated, _ended));
}

}  // namespace Tarnix::Game
