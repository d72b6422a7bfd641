#include "engine/physics/collider.h"

#include "base/static.h"

namespace Tarnix {
namespace {

Static<std::vector<BoxCollider*>> enabledColliders;
Static<std::vector<RaycastHit>> lastHits;

/// How far a flat box's two faces may seem to cross through rounding.
constexpr float kTolerance = 1e-5f;

/// At right angles to the object's other two axes, even if a parent's scale skews them.
Vector3 SlabNormal(const SceneObject& object, int axis) {
  const Matrix4& toWorld = object.LocalToWorld();
  const Vector3 face =
      glm::cross(Vector3(toWorld[(axis + 1) % 3]), Vector3(toWorld[(axis + 2) % 3]));
  if (const float area = glm::length(face); area > 0) return face / area;
  return glm::mat3_cast(object.Rotation())[axis];
}

}  // namespace

REGISTER_TYPE(BoxCollider);

void BoxCollider::Describe(Fields<BoxCollider>& fields) {
  fields.Optional("center", &BoxCollider::_center);
  fields.Optional("size", &BoxCollider::_size);
}

Bounds BoxCollider::WorldBounds() const {
  return Bounds{_center, glm::abs(_size)}.Transformed(Owner().LocalToWorld());
}

std::optional<RaycastHit> BoxCollider::Raycast(const Ray& ray, float maxDistance) {
  // The box is the overlap of three slabs. They are measured in the world, where a box scaled to
  // nothing is merely thin, and needs no inverse.
  const Matrix4& toWorld = Owner().LocalToWorld();
  const Vector3 direction = Normalized(ray.direction);
  const Vector3 toCenter = MultiplyPoint(toWorld, _center) - ray.origin;
  float enter = -kAnyDistance;
  float leave = kAnyDistance;
  Vector3 enterNormal{0};
  for (int axis = 0; axis < 3; ++axis) {
    const Vector3 across = SlabNormal(Owner(), axis);
    const float halfWidth = std::abs(glm::dot(across, Vector3(toWorld[axis])) * _size[axis]) / 2;
    const float offset = glm::dot(across, toCenter);
    const float speed = glm::dot(across, direction);
    if (speed == 0) {
      if (std::abs(offset) >= halfWidth) return std::nullopt;
      continue;
    }
    const float reach = halfWidth / std::abs(speed);
    if (offset / speed - reach > enter) {
      enter = offset / speed - reach;
      enterNormal = speed > 0 ? -across : across;
    }
    leave = std::min(leave, offset / speed + reach);
  }
  if (enter < 0 || enter > maxDistance || enter > leave + kTolerance) return std::nullopt;
  return RaycastHit{this, ray.origin + direction * enter, enterNormal, enter};
}

void BoxCollider::OnEnable() {
  enabledColliders->push_back(this);
}

void BoxCollider::OnDisable() {
  std::erase(*enabledColliders, this);
}

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance, LayerMask layers) {
  const std::vector<RaycastHit>& hits = RaycastAll(ray, maxDistance, layers);
  return hits.empty() ? std::nullopt : std::optional(hits.front());
}

const std::vector<RaycastHit>& Physics::RaycastAll(const Ray& ray, float maxDistance,
                                                   LayerMask layers) {
  std::vector<RaycastHit>& hits = *lastHits;
  hits.clear();
  for (BoxCollider* collider : *enabledColliders) {
    if (!layers.Contains(collider->Owner().Layer())) continue;
    if (auto hit = collider->Raycast(ray, maxDistance)) hits.push_back(std::move(*hit));
  }
  // At the same distance the newer object wins, as it is also the one drawn on top.
  std::ranges::sort(hits, {}, [](const RaycastHit& hit) {
    return std::pair(hit.distance, -hit.collider->Owner().Id());
  });
  return hits;
}

}  // namespace Tarnix
