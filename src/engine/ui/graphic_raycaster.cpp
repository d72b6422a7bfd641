/*
 * Finds the graphics under a pointer by casting one ray through the canvases that share a root.
 * Each canvas lists its items with the raycaster that answers for them, and a hit has to pass the
 * padded rectangle and then the masks. Hits are appended unsorted, with the distance, depth and
 * sorting values to order them by.
 */
#include "engine/ui/graphic_raycaster.h"

#include "base/lists.h"
#include "engine/graphics/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_conversions.h"

namespace Tarnix {

REGISTER_TYPE(GraphicRaycaster);

void GraphicRaycaster::Raycast(const PointerEventData& pointer,
                               std::vector<RaycastResult>& results) {
  const Ref<Canvas> own = GetComponentInParent<Canvas>();
  if (!own) return;
  const Ref<Camera> camera = own->EventCamera();
  // Other render modes go on without a camera, and their hits get a distance of 0.
  if (!camera && own->GetRenderMode() == RenderMode::World) return;

  const Ray ray = ScreenPointToRay(camera.Get(), pointer.position);
  Canvas& root = own->Root();
  const float distance = camera ? camera->DistanceTo(root.Owner().Position()) : 0;
  for (Canvas* canvas : Canvas::All()) {
    if (&canvas->Root() != &root) continue;
    const std::span<const CanvasContents::Item> items = canvas->Contents().Items();
    for (int i = Count(items) - 1; i >= 0; --i) {
      // Items of a nested canvas that name another raycaster are left to that one, so they aren't
      // reported twice.
      const Graphic* graphic = items[i].raycaster == this ? items[i].GetGraphic() : nullptr;
      if (!graphic || !graphic->IsRaycastTarget()) continue;

      SceneObject& object = graphic->Owner();
      const std::optional<Vector2> local = IntersectPlane(object, ray);
      if (!local || !graphic->HitRect().Contains(*local)) continue;
      if (!RectMask::Admit(object, pointer.position, camera.Get())) continue;
      // The depth keeps the item's index in its low 24 bits, below the canvas's creation order:
      // item 5 of canvas 2 gets 2 * 16777216 + 5 = 33554437.
      results.push_back({.object = &object,
                         .raycaster = this,
                         .distance = distance,
                         .index = Count(results),
                         .depth = static_cast<int64_t>(canvas->CreationOrder() << 24) + i,
                         .sortingLayer = canvas->SortingLayer(),
                         .sortingOrder = canvas->SortingOrder(),
                         .worldPosition = object.TransformPoint({*local, 0}),
                         .worldNormal = -object.Forward(),
                         .screenPosition = pointer.position});
    }
  }
}

Ref<Camera> GraphicRaycaster::EventCamera() const {
  const Ref<Canvas> canvas = GetComponentInParent<Canvas>(Inactive::Include);
  return canvas ? canvas->EventCamera() : nullptr;
}

}  // namespace Tarnix
