/*
 * Tests a screen point against the enabled masks on an object's ancestors, and lets a mask keep
 * its own graphic visible or not.
 */
#include "engine/ui/mask.h"

#include "engine/ui/canvas.h"
#include "engine/ui/rect_conversions.h"

namespace Tarnix {

REGISTER_TYPE(RectMask);
REGISTER_TYPE(Mask);

bool RectMask::Admit(const SceneObject& object, Vector2 screenPoint, const Camera* camera) {
  for (const SceneObject* each = &object; each->Parent(); each = each->Parent()) {
    const Ref<Canvas> canvas = each->GetComponent<Canvas>();
    // The canvas is looked for before the parent's mask, so a canvas on the object itself already
    // frees it from every mask above.
    if (canvas && (canvas->OverridesSorting() || canvas->IsRoot())) break;

    const Ref<RectMask> mask = each->Parent()->GetComponent<RectMask>();
    if (!mask || !mask->IsEnabled()) continue;
    if (!RectangleContainsScreenPoint(mask->GetRectTransform(), screenPoint, camera)) return false;
  }
  return true;
}

void Mask::Describe(Fields<Mask>& fields) {
  fields.Optional("showGraphic", &Mask::_showGraphic);
}

void Mask::SetShowGraphic(bool show) {
  _showGraphic = show;
  Owner().MarkChanged();
}

}  // namespace Tarnix
