/*
 * Has a list of selectables refresh for their canvas groups each time this behaviour is enabled.
 */
#include "ui/widgets/behaviours/canvas_group_changed_forced_refresh.h"

#include "engine/ui/selectable.h"

namespace Tarnix::UI {

void CanvasGroupChangedForcedRefresh::Describe(Fields<CanvasGroupChangedForcedRefresh>& fields) {
  fields.Optional("selectables", &CanvasGroupChangedForcedRefresh::_selectables);
}
REGISTER_TYPE(CanvasGroupChangedForcedRefresh);

void CanvasGroupChangedForcedRefresh::OnWake() {
  // An authored list is kept as it is; only an empty one is filled, with the selectables on this
  // object.
  if (_selectables.empty()) _selectables = Owner().GetComponents<Selectable>();
}

void CanvasGroupChangedForcedRefresh::OnEnable() {
  if (!_onCanvasGroupChanged) _onCanvasGroupChanged = &Selectable::OnCanvasGroupChanged;
  // One that has gone since is passed over; those after it still refresh.
  for (const Ref<Selectable>& selectable : _selectables) {
    if (selectable) (selectable.Get()->*_onCanvasGroupChanged)();
  }
}

}  // namespace Tarnix::UI
