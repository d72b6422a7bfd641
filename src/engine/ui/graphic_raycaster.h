#pragma once

#include "engine/input/raycaster.h"

namespace Tarnix {

/// Lets pointers hit the graphics of the canvas on its object, and of the canvases below that have
/// no raycaster of their own.
class GraphicRaycaster : public Raycaster {
 public:
  void Raycast(const PointerEventData& pointer, std::vector<RaycastResult>& results) override;
  Ref<Camera> EventCamera() const override;
};

}  // namespace Tarnix
