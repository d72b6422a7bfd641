/*
 * Tells whether a view is out of sight beneath a cover. Covers stand in one shared list while
 * enabled, and `Hides` compares their root canvases with the object's, by camera depth first and
 * by sorting under the same camera. Without a canvas, or with equal sorting, the object counts as
 * seen.
 */
#include "ui/views/screen_cover.h"

#include <algorithm>
#include <vector>

#include "engine/graphics/camera.h"
#include "engine/ui/canvas.h"

namespace Tarnix::UI {
namespace {

std::vector<ScreenCover*>& Enabled() {
  static std::vector<ScreenCover*> covers;
  return covers;
}

/// Cameras are drawn by depth, and the overlay after them all.
float DepthOf(Canvas& root) {
  const Ref<Camera> camera = root.WorldCamera();
  return camera ? camera->Depth() : std::numeric_limits<float>::infinity();
}

bool DrawnBefore(Canvas& view, Canvas& cover) {
  const float viewDepth = DepthOf(view);
  const float coverDepth = DepthOf(cover);
  if (viewDepth != coverDepth) return viewDepth < coverDepth;
  // Different cameras of equal depth give no order, so the view counts as seen. Two overlays get
  // past this, both with infinite depth and no camera.
  if (view.WorldCamera() != cover.WorldCamera()) return false;
  if (view.SortingLayer() != cover.SortingLayer())
    return view.SortingLayer() < cover.SortingLayer();
  return view.SortingOrder() < cover.SortingOrder();
}

}  // namespace

REGISTER_TYPE(ScreenCover);

void ScreenCover::Describe(Fields<ScreenCover>&) {}

bool ScreenCover::Hides(const SceneObject& object) {
  if (Enabled().empty()) return false;
  const Ref<Canvas> canvas = object.GetComponentInParent<Canvas>();
  if (!canvas) return false;
  Canvas& root = canvas->Root();
  return std::ranges::any_of(Enabled(), [&](ScreenCover* cover) {
    if (object.IsWithin(cover->Owner())) return false;
    const Ref<Canvas> covering = cover->GetComponent<Canvas>();
    return covering && &covering->Root() != &root && DrawnBefore(root, covering->Root());
  });
}

void ScreenCover::OnEnable() {
  Enabled().push_back(this);
}

void ScreenCover::OnDisable() {
  // The list holds plain pointers, so none may outlive its cover.
  std::erase(Enabled(), this);
}

}  // namespace Tarnix::UI
