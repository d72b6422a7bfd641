/*
 * Hides and shows one camera layer by counting the callers that want it hidden, so that
 * overlapping requests don't undo one another.
 */
#include "legacy/board/cta_behaviour.h"

#include <algorithm>

#include "base/static.h"
#include "core/lifecycle/scene_change_resettable.h"
#include "engine/graphics/camera.h"
#include "ui/visuals/cameras/camera_utils.h"

namespace Tarnix::CellBoard {

namespace {

/// How many callers have the markers hidden; every scene load sets it back to 0.
Core::SceneChangeResettableInt& DisableCount() {
  static Static<Core::SceneChangeResettableInt> count;
  return *count;
}

}  // namespace

void CTABehaviour::DisableCTAs() {
  Core::SceneChangeResettableInt& count = DisableCount();
  // Only the step from 0 to 1 touches the camera. The count rises even without a main camera, so
  // the matching enable still balances.
  if (count.Value() == 0) {
    if (const Ref<Camera> camera = Camera::Main()) {
      UI::CameraExtensions::LayerCullingHide(camera, kCTALayerName);
    }
  }
  count.SetValue(count.Value() + 1);
}

void CTABehaviour::EnableCTAs() {
  Core::SceneChangeResettableInt& count = DisableCount();
  // An enable with no disable before it leaves the count at 0; at -1 the next disable would hide
  // nothing.
  count.SetValue(std::max(0, count.Value() - 1));
  if (count.Value() != 0) return;
  if (const Ref<Camera> camera = Camera::Main()) {
    UI::CameraExtensions::LayerCullingShow(camera, kCTALayerName);
  }
}

bool CTABehaviour::CTAsDisabled() {
  return DisableCount().Value() > 0;
}

}  // namespace Tarnix::CellBoard
