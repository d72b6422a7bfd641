#pragma once

#include <vector>

#include "engine/input/pointer_event.h"
#include "engine/scene/component.h"
#include "engine/scene/layers.h"

namespace Tarnix {

/// Base of what finds the objects under a pointer. The event system asks each one that is enabled,
/// oldest first, and then sorts the list; a subclass may also filter what is in it already.
class Raycaster : public Behaviour {
 public:
  static const std::vector<Raycaster*>& All();

  /// Appends its hits.
  virtual void Raycast(const PointerEventData& pointer, std::vector<RaycastResult>& results) = 0;
  /// Empty for an overlay.
  virtual Ref<Camera> EventCamera() const = 0;

  void OnEnable() override;
  void OnDisable() override;
};

/// Lets pointers hit the colliders that the camera on its object sees, nearest first. Among that
/// camera's canvases a hit counts as on the default sorting layer, at order 0.
class PhysicsRaycaster : public Raycaster {
 public:
  static void Describe(Fields<PhysicsRaycaster>& fields);

  LayerMask EventMask() const { return _eventMask; }
  void SetEventMask(LayerMask mask) { _eventMask = mask; }

  void Raycast(const PointerEventData& pointer, std::vector<RaycastResult>& results) override;
  Ref<Camera> EventCamera() const override;

 private:
  LayerMask _eventMask = LayerMask::All();
};

}  // namespace Tarnix
