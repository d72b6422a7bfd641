/*
 * Holds a group's settings and marks the owner changed when one that CanvasContents copies into
 * its items gets a new value. Interactability isn't copied: AllowInteraction looks it up through
 * the parents when asked.
 */
#include "engine/ui/canvas_group.h"

namespace Tarnix {

REGISTER_TYPE(CanvasGroup);

void CanvasGroup::Describe(Fields<CanvasGroup>& fields) {
  fields.Optional("alpha", &CanvasGroup::_alpha);
  fields.Optional("interactable", &CanvasGroup::_interactable);
  fields.Optional("blocksRaycasts", &CanvasGroup::_blocksRaycasts);
  fields.Optional("ignoreParentGroups", &CanvasGroup::_ignoreParentGroups);
}

bool CanvasGroup::AllowInteraction(const SceneObject& object) {
  for (const SceneObject* each = &object; each; each = each->Parent()) {
    const Ref<CanvasGroup> group = each->GetComponent<CanvasGroup>();
    if (!group || !group->IsEnabled()) continue;
    // Tested before the break below, so a group that ignores its parents can still refuse by
    // itself.
    if (!group->_interactable) return false;
    if (group->_ignoreParentGroups) break;
  }
  return true;
}

void CanvasGroup::SetAlpha(float alpha) {
  // Compares the old value with the clamped one: setting 1.5 over 1 marks nothing.
  if (std::exchange(_alpha, Clamp01(alpha)) != Clamp01(alpha)) Owner().MarkChanged();
}

void CanvasGroup::SetBlocksRaycasts(bool blocks) {
  if (std::exchange(_blocksRaycasts, blocks) != blocks) Owner().MarkChanged();
}

void CanvasGroup::SetIgnoreParentGroups(bool ignores) {
  if (std::exchange(_ignoreParentGroups, ignores) != ignores) Owner().MarkChanged();
}

}  // namespace Tarnix
