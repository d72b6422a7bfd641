/*
 * Flips a state, shows it by activating objects, and keeps the toggles of a group exclusive. A
 * toggle is on its group's list from enable to disable. When one goes on, `Set` has the group
 * switch off the others through their own setters; those calls pass false and so don't come back
 * to the group.
 */
#include "engine/ui/controls/toggle.h"

#include "base/lists.h"

namespace Tarnix {

REGISTER_TYPE(Toggle);
REGISTER_TYPE(ToggleGroup);

void Toggle::Describe(Fields<Toggle>& fields) {
  fields.Inherit<Selectable>();
  fields.Optional("isOn", &Toggle::_isOn);
  fields.Optional("group", &Toggle::_group);
  fields.Optional("whenOn", &Toggle::_whenOn);
  fields.Optional("whenOff", &Toggle::_whenOff);
  fields.Optional("onValueChanged", &Toggle::onValueChanged);
  fields.Method("SetIsOn", &Toggle::SetIsOn);
}

void Toggle::SetGroup(Ref<ToggleGroup> group) {
  // Has to come first, as it takes the toggle off the list of whichever group `_group` still
  // names.
  LeaveGroup();
  _group = std::move(group);
  if (IsActiveAndEnabled()) JoinGroup();
}

void Toggle::OnPointerClick(PointerEventData&) {
  // Tested before `_clicks`, so that a refused click doesn't use up the frame's one flip.
  if (!AcceptsInput() || (_isOn && _group && !_group->AllowsSwitchOff())) return;
  // Two fingers on it in one frame flip it once, not on and straight back off.
  if (!_clicks.First()) return;
  SetIsOn(!_isOn);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  JoinGroup();
  ShowState();
}

void Toggle::OnDisable() {
  Selectable::OnDisable();
  LeaveGroup();
}

void Toggle::OnFieldsChanged() {
  Selectable::OnFieldsChanged();
  if (IsAwake()) ShowState();
}

void Toggle::Set(bool on, bool notify) {
  if (std::exchange(_isOn, on) == on) return;
  ShowState();
  if (on && _group && IsActiveAndEnabled()) _group->SwitchOffAllBut(this, notify);
  if (notify) onValueChanged.Invoke(on);
}

void Toggle::JoinGroup() {
  if (!_group || Contains(_group->_toggles, this)) return;
  _group->_toggles.push_back(this);
  // A toggle that joins while on wins over those already listed, and they notify.
  if (_isOn) _group->SwitchOffAllBut(this, true);
}

void Toggle::LeaveGroup() {
  if (_group) RemoveFirst(_group->_toggles, this);
}

void Toggle::ShowState() {
  for (const Ref<SceneObject>& object : _whenOn) {
    if (object) object->SetActive(_isOn);
  }
  for (const Ref<SceneObject>& object : _whenOff) {
    if (object) object->SetActive(!_isOn);
  }
}

void ToggleGroup::Describe(Fields<ToggleGroup>& fields) {
  fields.Optional("allowSwitchOff", &ToggleGroup::_allowSwitchOff);
}

Ref<Toggle> ToggleGroup::ActiveToggle() const {
  for (const Ref<Toggle>& toggle : _toggles) {
    if (toggle->IsOn()) return toggle;
  }
  return nullptr;
}

void ToggleGroup::SetAllTogglesOff() {
  SwitchOffAllBut(nullptr, true);
}

void ToggleGroup::SwitchOffAllBut(const Toggle* kept, bool notify) {
  // Loops over a copy, because a handler may disable a toggle, which takes it off `_toggles`
  // midway. With `kept` null, every toggle goes off.
  for (const Ref<Toggle>& toggle : std::vector(_toggles)) {
    if (!toggle || toggle == kept) continue;
    notify ? toggle->SetIsOn(false) : toggle->SetIsOnWithoutNotify(false);
  }
}

}  // namespace Tarnix
