/*
 * Keeps the list of enabled raycasters and finds the colliders under a pointer. OnEnable and
 * OnDisable maintain the list that All exposes, while PhysicsRaycaster casts a ray through the
 * camera on its own object and appends its hits.
 */
#include "engine/input/raycaster.h"

#include "base/lists.h"
#include "base/static.h"
#include "engine/graphics/camera.h"
#include "engine/physics/collider.h"

namespace Tarnix {
namespace {

// Holds plain pointers in the order of enabling, so each raycaster has to leave on being disabled.
Static<std::vector<Raycaster*>> enabledRaycasters;

}  // namespace

REGISTER_TYPE(PhysicsRaycaster);

const std::vector<Raycaster*>& Raycaster::All() {
  return *enabledRaycasters;
}

void Raycaster::OnEnable() {
  enabledRaycasters->push_back(this);
}

void Raycaster::OnDisable() {
  std::erase(*enabledRaycasters, this);
}

void PhysicsRaycaster::Describe(Fields<PhysicsRaycaster>& fields) {
  fields.Optional("eventMask", &PhysicsRaycaster::_eventMask);
}

void PhysicsRaycaster::Raycast(const PointerEventData& pointer,
                               std::vector<RaycastResult>& results) {
  const Ref<Camera> camera = EventCamera();
  if (!camera) return;

  // A layer must be in both masks: 0110 and 0011 leave 0010.
  const LayerMask layers{camera->CullingMask().bits & _eventMask.bits};
  const Ray ray = camera->ScreenPointToRay(pointer.position);
  const float reach = camera->FarClip() - camera->NearClip();
  for (const RaycastHit& hit : Physics::RaycastAll(ray, reach, layers)) {
    results.push_back({.object = &hit.collider->Owner(),
                       .raycaster = this,
                       .distance = camera->DistanceTo(hit.point),
                       .index = Count(results),
                       .worldPosition = hit.point,
                       .worldNormal = hit.normal,
                       .screenPosition = pointer.position});
  }
}

Ref<Camera> PhysicsRaycaster::EventCamera() const {
  return GetComponent<Camera>();
}

}  // namespace Tarnix
