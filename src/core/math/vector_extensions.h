#pragma once

#include <algorithm>
#include <cmath>
#include <span>

#include "base/geometry.h"

// Small operations on vectors and rotations. None changes its argument.

namespace Tarnix::Core {

namespace Vector2Utils {

/// The mean of the points' x and y, or zero for no points.
inline Vector2 Average(std::span<const Vector3> verts) {
  Vector2 sum(0);
  for (const Vector3& vertex : verts) sum += Vector2(vertex);
  return verts.empty() ? sum : sum / static_cast<float>(verts.size());
}

}  // namespace Vector2Utils

namespace Vector2Extensions {

inline Vector2 FlipXY(Vector2 v) {
  return {v.y, v.x};
}

}  // namespace Vector2Extensions

namespace Vector3Extensions {

[[nodiscard]] inline Vector3 SetY(Vector3 a, float y) {
  return {a.x, y, a.z};
}
[[nodiscard]] inline Vector3 SetZ(Vector3 a, float z) {
  return {a.x, a.y, z};
}
[[nodiscard]] inline Vector3 AddX(Vector3 a, float x) {
  return {a.x + x, a.y, a.z};
}

/// Whether the points are at most `precision` apart.
inline bool EqualsVector3(Vector3 a, Vector3 b, float precision) {
  return glm::distance(a, b) <= precision;
}

}  // namespace Vector3Extensions

namespace Vector3Utils {

inline Vector3 InverseScale(Vector3 a, Vector3 b) {
  return a / b;
}

}  // namespace Vector3Utils

namespace QuaternionExtensions {

/// Whether the rotations are at most `precision` degrees apart.
inline bool EqualsQuaternion(Quaternion self, Quaternion other, float precision) {
  // The arc cosine of the dot product would turn rounding noise into whole hundredths of a degree.
  const Quaternion difference = glm::conjugate(self) * other;
  const float sine = glm::length(Vector3(difference.x, difference.y, difference.z));
  return glm::degrees(2 * std::atan2(sine, std::abs(difference.w))) <= precision;
}

}  // namespace QuaternionExtensions
}  // namespace Tarnix::Core
