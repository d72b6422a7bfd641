/*
 * Brings a point back to a box by projecting it onto each bottom edge that it lies beyond, one
 * edge after another. The moved point carries over to the next test, so one that lies past a
 * corner can be moved twice.
 */
#include "core/scene/collider_extensions.h"

#include "core/math/math_utils.h"

namespace Tarnix::Core {

Vector3 MathUtils::OutOfBoundsWithFixedY(const SceneObject& object, Vector3 testPos) {
  const Ref<BoxCollider> box = object.GetComponent<BoxCollider>();
  if (!box) return testPos;

  const auto corner = [&](float x, float z) {
    return object.TransformPoint(box->Center() + box->Size() * Vector3(x, -1, z) / 2.0f);
  };
  const std::pair<Vector3, Vector3> edges[] = {{corner(-1, -1), corner(-1, 1)},
                                               {corner(1, -1), corner(-1, -1)},
                                               {corner(1, 1), corner(1, -1)},
                                               {corner(-1, 1), corner(1, 1)}};
  Vector3 point = testPos;
  for (const auto& [start, end] : edges) {
    const Vector3 edge = end - start;
    if (!IsVectorLeftSideWithFixedY(edge, point - start)) continue;
    // Unrotated box of size 2 at the origin, point (3, 0, 0): on the edge from (1, -1, 1) to (1,
    // -1, -1) the fraction is 2 / 4, which gives (1, -1, 0).
    point = start + edge * (glm::dot(point - start, edge) / glm::dot(edge, edge));
  }
  return point;
}

}  // namespace Tarnix::Core
