#pragma once

#include "engine/scene/component.h"

namespace Tarnix {

/// Fades, disables or makes untouchable everything on and below its object. Groups multiply, unless
/// one ignores those above it.
class CanvasGroup final : public Behaviour {
 public:
  static void Describe(Fields<CanvasGroup>& fields);

  /// Whether the groups on and above the object let its controls work.
  static bool AllowInteraction(const SceneObject& object);

  float Alpha() const { return _alpha; }
  void SetAlpha(float alpha);
  /// When false, controls still stop pointers but don't react to them.
  bool IsInteractable() const { return _interactable; }
  void SetInteractable(bool interactable) { _interactable = interactable; }
  /// When false, pointers pass through.
  bool BlocksRaycasts() const { return _blocksRaycasts; }
  void SetBlocksRaycasts(bool blocks);
  bool IgnoresParentGroups() const { return _ignoreParentGroups; }
  void SetIgnoreParentGroups(bool ignores);

 private:
  float _alpha = 1;
  bool _interactable = true;
  bool _blocksRaycasts = true;
  bool _ignoreParentGroups = false;
};

}  // namespace Tarnix
