#pragma once

#include "engine/physics/collider.h"

namespace Tarnix::Core {

namespace MathUtils {

/// Moves a point that lies outside the footprint of the object's box collider onto the edge of the
/// box's bottom face. Any other point, or any point without such a collider, stays where it is.
Vector3 OutOfBoundsWithFixedY(const SceneObject& object, Vector3 testPos);

}  // namespace MathUtils

namespace ColliderExtensions {

/// Only a box collider on the object moves the point: see `OutOfBoundsWithFixedY`.
inline Vector3 ClosestPointOnObjectOrientedBoundsWithFixedY(const Collider& c, Vector3 pos) {
  return MathUtils::OutOfBoundsWithFixedY(c.Owner(), pos);
}

}  // namespace ColliderExtensions
}  // namespace Tarnix::Core
