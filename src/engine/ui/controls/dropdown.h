#pragma once

#include <string>
#include <vector>

#include "engine/ui/selectable.h"

namespace Tarnix {

class TextGraphic;

/// Shows one of several options in its `label`, and on a click the list of them. `list` is an
/// inactive child that is copied to open. The toggle below it, which has a text, is copied for each
/// option, and the toggle's parent becomes as high as they all.
class Dropdown : public Selectable, public IPointerClickHandler {
 public:
  static void Describe(Fields<Dropdown>& fields);

  Dropdown() : Selectable(0) {}

  const std::vector<std::string>& Options() const { return _options; }
  /// Keeps the index if there still is such an option, and raises nothing.
  void SetOptions(std::vector<std::string> options);

  /// The index of the chosen option. Setting it clamps, and raises `onValueChanged` on a change.
  int Value() const { return _value; }
  void SetValue(int index);
  void SetValueWithoutNotify(int index);

  bool IsOpen() const { return static_cast<bool>(_openList); }
  void Show();
  void Hide();

  void OnPointerClick(PointerEventData& event) override;
  void OnEnable() override;
  void OnDisable() override;

  AuthoredEvent<int> onValueChanged;

 private:
  void FillList(SceneObject& item);
  void KeepListOnScreen(const RectTransform& screen);

  Ref<TextGraphic> _label;
  Ref<SceneObject> _list;
  std::vector<std::string> _options;
  int _value = 0;

  Ref<SceneObject> _openList;
  Ref<SceneObject> _blocker;
};

}  // namespace Tarnix
