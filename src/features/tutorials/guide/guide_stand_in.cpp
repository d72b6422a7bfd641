#include "features/tutorials/guide/guide_stand_in.h"

#include "engine/ui/canvas_group.h"
#include "features/tutorials/tutorial_manager.h"

namespace Tarnix::Tutorials {

REGISTER_TYPE(GuideStandIn);

void GuideStandIn::Describe(Fields<GuideStandIn>&) {}

void GuideStandIn::OnEnable() {
  // Through its group, which a sprite that loads late doesn't switch back on.
  const Ref<CanvasGroup> group = Owner().GetComponent<CanvasGroup>();
  if (!group) return;
  group->SetAlpha(TutorialManager::Instance()->IsUserInTutorial() ? 0.0f : 1.0f);
}

}  // namespace Tarnix::Tutorials
