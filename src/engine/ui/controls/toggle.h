#pragma once

#include <vector>

#include "engine/runtime/time.h"
#include "engine/ui/selectable.h"

namespace Tarnix {

class ToggleGroup;

/// A switch that a click flips. The objects under `whenOn` are active while it is on, and those
/// under `whenOff` while it isn't.
class Toggle : public Selectable, public IPointerClickHandler {
 public:
  static void Describe(Fields<Toggle>& fields);

  bool IsOn() const { return _isOn; }
  /// Raises `onValueChanged` only if that changes it; the group's other toggle hears first.
  void SetIsOn(bool on) { Set(on, true); }
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }

  const Ref<ToggleGroup>& Group() const { return _group; }
  void SetGroup(Ref<ToggleGroup> group);

  void OnPointerClick(PointerEventData& event) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFieldsChanged() override;

  AuthoredEvent<bool> onValueChanged;

 private:
  void Set(bool on, bool notify);
  void JoinGroup();
  void LeaveGroup();
  void ShowState();

  bool _isOn = false;
  Time::OncePerFrame _clicks;
  Ref<ToggleGroup> _group;
  std::vector<Ref<SceneObject>> _whenOn;
  std::vector<Ref<SceneObject>> _whenOff;
};

/// Lets at most one of its enabled toggles be on. Unless `allowSwitchOff` is set, a click can't
/// switch that one off; code can.
class ToggleGroup final : public Behaviour {
 public:
  static void Describe(Fields<ToggleGroup>& fields);

  bool AllowsSwitchOff() const { return _allowSwitchOff; }
  void SetAllowSwitchOff(bool allow) { _allowSwitchOff = allow; }

  /// The one that is on, if any.
  Ref<Toggle> ActiveToggle() const;
  void SetAllTogglesOff();

 private:
  friend class Toggle;

  void SwitchOffAllBut(const Toggle* kept, bool notify);

  bool _allowSwitchOff = false;
  std::vector<Ref<Toggle>> _toggles;
};

}  // namespace Tarnix
