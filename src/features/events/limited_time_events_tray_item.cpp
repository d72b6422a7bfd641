#include "features/events/limited_time_events_tray_item.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"

namespace Tarnix::Game::BingoEvents {
inline namespace ILimitedTimeEventTrayItemViewControllerExtensions {

void UpdateAlpha(ILimitedTimeEventsTrayItemViewController* item) {
  if (!item) return;
  const auto group = item->GetCanvasGroup();
  if (!group) return;

  const FadeConfig config = item->GetFadeConfig();
  // The distances are set in the canvas's own units, like the tray's cells, so that the fade looks
  // the same on every screen; world units shrink and grow with the screen's height.
  Vector3 here = group->Owner().Position();
  Vector3 from = item->FadePosition();
  if (const auto canvas = group->Owner().GetComponentInParent<Canvas>()) {
    const SceneObject& space = canvas->Root().Owner();
    here = space.InverseTransformPoint(here);
    from = space.InverseTransformPoint(from);
  }
  here.z = 0;
  from.z = 0;
  const float span = std::abs(config.endDistance - config.startDistance);
  const float low = std::min(config.startDistance, config.endDistance);
  const float high = std::max(config.startDistance, config.endDistance);
  const float distance = std::clamp(glm::distance(here, from), low, high);
  const float t = span > 0 ? (distance - config.startDistance) / span : 0;
  const float blend = std::clamp(config.animationCurve.Evaluate(t), 0.0f, 1.0f);
  const float alpha = config.startAlpha + (config.endAlpha - config.startAlpha) * blend;
  group->SetAlpha(alpha);
  group->SetInteractable(alpha > config.interactableAlphaThreshold);
}

}  // namespace ILimitedTimeEventTrayItemViewControllerExtensions
}  // namespace Tarnix::Game::BingoEvents
