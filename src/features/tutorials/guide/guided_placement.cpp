/*
 * Shifts a part of a screen aside for the guide each time it is enabled during a tutorial, and
 * puts it back when it is enabled outside one; a tutorial that starts or ends in between moves
 * nothing.
 */
#include "features/tutorials/guide/guided_placement.h"

#include "engine/authoring/fields.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/scene_object.h"
#include "features/tutorials/tutorial_manager.h"

namespace Tarnix::Tutorials {

REGISTER_TYPE(GuidedPlacement);

void GuidedPlacement::Describe(Fields<GuidedPlacement>& fields) {
  fields.Required("guidedPosition", &GuidedPlacement::_guidedPosition);
  fields.Optional("guidedAlign", &GuidedPlacement::_guidedAlign);
}

void GuidedPlacement::OnEnable() {
  RectTransform& rect = GetRectTransform();
  const Ref<LayoutGroup> layout = Owner().GetComponent<LayoutGroup>();
  // Kept from the first enabling only: on a later one the rect may already stand at the guided
  // position, which would then pass for its own.
  if (!_ownPosition) _ownPosition = rect.AnchoredPosition();
  if (layout && !_ownAlign) _ownAlign = layout->GetChildAlignment();

  const bool guided = TutorialManager::Instance()->IsUserInTutorial();
  rect.SetAnchoredPosition(guided ? _guidedPosition : *_ownPosition);
  if (layout && _guidedAlign) layout->SetChildAlignment(guided ? *_guidedAlign : *_ownAlign);
}

}  // namespace Tarnix::Tutorials
