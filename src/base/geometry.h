#pragma once

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "base/numbers.h"

namespace Tarnix {

// x points right, y up, z away from the viewer. Vectors start as zero, the others as identity.
using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Vector2Int = glm::ivec2;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

/// Degrees, applied about z, then x, then y.
Quaternion FromEuler(Vector3 degrees);
/// Each angle in [0, 360).
Vector3 ToEuler(Quaternion rotation);
Quaternion AngleAxis(float degrees, Vector3 axis);
/// The rotation that turns +z to `forward`.
Quaternion LookRotation(Vector3 forward, Vector3 up = {0, 1, 0});
/// The turn about y, in degrees from 0 up to 360, as `ToEuler` gives it.
float YawOf(Quaternion rotation);
/// The angle between two rotations, in degrees from 0 to 180.
float AngleBetween(Quaternion a, Quaternion b);

/// Length 1, or zero for a vector too short to have a direction.
Vector2 Normalized(Vector2 vector);
Vector3 Normalized(Vector3 vector);
Vector3 MoveTowards(Vector3 current, Vector3 target, float maxStep);

Matrix4 ComposeMatrix(Vector3 position, Quaternion rotation, Vector3 scale);
/// For a matrix without perspective.
Vector3 MultiplyPoint(const Matrix4& matrix, Vector3 point);

/// A rectangle from its bottom-left corner.
struct Rect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;

  static Rect FromMinMax(Vector2 min, Vector2 max) {
    return {min.x, min.y, max.x - min.x, max.y - min.y};
  }

  float XMax() const { return x + width; }
  float YMax() const { return y + height; }
  Vector2 Min() const { return {x, y}; }
  Vector2 Max() const { return {XMax(), YMax()}; }
  Vector2 Size() const { return {width, height}; }
  Vector2 Center() const { return {x + width / 2, y + height / 2}; }

  /// The left and bottom edges are inside, the other two outside.
  bool Contains(Vector2 point) const;
  bool Overlaps(const Rect& other) const;
  /// Of size zero when they don't overlap.
  Rect Intersection(const Rect& other) const;

  bool operator==(const Rect&) const = default;
};

struct Ray {
  Vector3 origin;
  Vector3 direction;

  Vector3 PointAt(float distance) const { return origin + direction * distance; }
};

/// The points p with dot(normal, p) + distance = 0; the normal has length 1.
struct Plane {
  Vector3 normal{0};
  float distance = 0;

  /// Through the point, facing along the normal, which it makes of length 1.
  static Plane Through(Vector3 normal, Vector3 point);

  /// Positive on the side that the normal points to.
  float SignedDistance(Vector3 point) const { return glm::dot(normal, point) + distance; }
  /// How far along the ray it meets the plane's line: negative behind the origin, and 0 when the
  /// ray runs parallel to it.
  float DistanceAlong(const Ray& ray) const;

  bool operator==(const Plane&) const = default;
};

/// An axis-aligned box.
struct Bounds {
  Vector3 center;
  Vector3 size;

  static Bounds FromMinMax(Vector3 min, Vector3 max) { return {(min + max) / 2.0f, max - min}; }

  Vector3 Extents() const { return size / 2.0f; }
  Vector3 Min() const { return center - Extents(); }
  Vector3 Max() const { return center + Extents(); }

  bool Contains(Vector3 point) const;
  bool Intersects(const Bounds& other) const;
  void Encapsulate(Vector3 point);
  void Encapsulate(const Bounds& other);
  /// The box around this one's corners after the transform.
  Bounds Transformed(const Matrix4& matrix) const;

  bool operator==(const Bounds&) const = default;
};

}  // namespace Tarnix
