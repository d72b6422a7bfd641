#pragma once

#include <limits>
#include <optional>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/layers.h"

namespace Tarnix {

class BoxCollider;

struct RaycastHit {
  Ref<BoxCollider> collider;
  Vector3 point{0};
  Vector3 normal{0};
  float distance = 0;
};

inline constexpr float kAnyDistance = std::numeric_limits<float>::infinity();

/// A box, in its object's own space, that rays can hit while it is enabled. It may be flat. A ray
/// that starts inside it misses.
class BoxCollider final : public Behaviour {
 public:
  static void Describe(Fields<BoxCollider>& fields);

  Vector3 Center() const { return _center; }
  void SetCenter(Vector3 center) { _center = center; }
  Vector3 Size() const { return _size; }
  void SetSize(Vector3 size) { _size = size; }

  Bounds WorldBounds() const;
  std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = kAnyDistance);

  void OnEnable() override;
  void OnDisable() override;

 private:
  Vector3 _center{0};
  Vector3 _size{1};
};

/// Queries over all enabled colliders, as they stand at the moment.
namespace Physics {

/// The nearest hit.
std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = kAnyDistance,
                                  LayerMask layers = LayerMask::All());
/// Nearest first. The list is good until the next query.
const std::vector<RaycastHit>& RaycastAll(const Ray& ray, float maxDistance = kAnyDistance,
                                          LayerMask layers = LayerMask::All());

}  // namespace Physics
}  // namespace Tarnix
