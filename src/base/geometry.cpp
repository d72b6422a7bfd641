/*
 * Does the vector, rotation, rectangle and box arithmetic on top of glm, with angles in degrees on
 * the outside and no state kept between calls. Every normalization ends in the Vector3 overload,
 * whose zero result for a too short vector tells LookRotation that a direction is missing. Bounds
 * treats a point as a box of size zero, so one test and one union serve both.
 */
#include "base/geometry.h"

namespace Tarnix {
namespace {

constexpr float kShortest = 1e-5f;

}  // namespace

Quaternion AngleAxis(float degrees, Vector3 axis) {
  return glm::angleAxis(degrees * kDegToRad, Normalized(axis));
}

Quaternion FromEuler(Vector3 degrees) {
  const Quaternion roll = AngleAxis(degrees.z, {0, 0, 1});
  if (degrees.x == 0 && degrees.y == 0) return roll;
  return AngleAxis(degrees.y, {0, 1, 0}) * AngleAxis(degrees.x, {1, 0, 0}) * roll;
}

Vector3 ToEuler(Quaternion rotation) {
  const glm::mat3 m = glm::mat3_cast(rotation);
  // Rounding can carry the sine a hair past 1, where asin would give NaN.
  const float sinX = Clamp(-m[2][1], -1, 1);
  Vector3 radians{std::asin(sinX), std::atan2(m[2][0], m[2][2]), std::atan2(m[0][1], m[1][1])};
  if (std::abs(sinX) > 0.99999f) {
    // Looking straight up or down, y and z turn about the same axis: give it all to y.
    radians = {radians.x, std::atan2(-m[0][2], m[0][0]), 0};
  }
  const auto wrap = [](float angle) { return std::fmod(Repeat(angle * kRadToDeg, 360), 360.0f); };
  return {wrap(radians.x), wrap(radians.y), wrap(radians.z)};
}

float YawOf(Quaternion rotation) {
  return ToEuler(rotation).y;
}

float AngleBetween(Quaternion a, Quaternion b) {
  // A quaternion and its negative are the same turn, hence abs; a dot of 0.7071 gives 2 * 45 = 90
  // degrees.
  const float dot = std::min(std::abs(glm::dot(a, b)), 1.0f);
  return 2 * std::acos(dot) * kRadToDeg;
}

Plane Plane::Through(Vector3 normal, Vector3 point) {
  const Vector3 unit = Normalized(normal);
  return {unit, -glm::dot(unit, point)};
}

float Plane::DistanceAlong(const Ray& ray) const {
  const float speed = glm::dot(ray.direction, normal);
  if (std::abs(speed) < kShortest) return 0;
  // Solves for t in lengths of the direction: from (0, 5, 0) along (0, -1, 0) to the plane y = 0,
  // it is -5 / -1 = 5.
  return (-glm::dot(ray.origin, normal) - distance) / speed;
}

Quaternion LookRotation(Vector3 forward, Vector3 up) {
  forward = Normalized(forward);
  if (forward == Vector3()) return {};
  Vector3 right = Normalized(glm::cross(up, forward));
  // With up along forward there is no right to take, so another vector replaces up: forward (0, 1,
  // 0) gets (1, 0, 0), making right (0, 0, 1).
  if (right == Vector3())
    right = Normalized(glm::cross({forward.y, forward.z, -forward.x}, forward));
  return glm::quat_cast(glm::mat3(right, glm::cross(forward, right), forward));
}

Vector2 Normalized(Vector2 vector) {
  return Normalized(Vector3(vector, 0));
}

Vector3 Normalized(Vector3 vector) {
  const float length = glm::length(vector);
  return length > kShortest ? vector / length : Vector3();
}

Vector3 MoveTowards(Vector3 current, Vector3 target, float maxStep) {
  if (glm::distance(current, target) <= maxStep) return target;
  return current + Normalized(target - current) * maxStep;
}

Matrix4 ComposeMatrix(Vector3 position, Quaternion rotation, Vector3 scale) {
  Matrix4 matrix = glm::mat4_cast(rotation);
  // Scaling the columns makes the scale act before the rotation, along the object's own axes.
  for (int axis = 0; axis < 3; ++axis) matrix[axis] *= scale[axis];
  matrix[3] = Vector4(position, 1);
  return matrix;
}

Vector3 MultiplyPoint(const Matrix4& matrix, Vector3 point) {
  return matrix * Vector4(point, 1);
}

bool Rect::Contains(Vector2 point) const {
  return point.x >= x && point.x < XMax() && point.y >= y && point.y < YMax();
}

bool Rect::Overlaps(const Rect& other) const {
  return other.XMax() > x && other.x < XMax() && other.YMax() > y && other.y < YMax();
}

Rect Rect::Intersection(const Rect& other) const {
  const Vector2 min = glm::max(Min(), other.Min());
  // The outer max keeps the size from going negative: x spans 0 to 2 and 5 to 6 give min 5 and max
  // 2, raised to 5.
  return FromMinMax(min, glm::max(min, glm::min(Max(), other.Max())));
}

bool Bounds::Contains(Vector3 point) const {
  return Intersects({point, {}});
}

bool Bounds::Intersects(const Bounds& other) const {
  return glm::all(glm::lessThanEqual(Min(), other.Max())) &&
         glm::all(glm::lessThanEqual(other.Min(), Max()));
}

void Bounds::Encapsulate(Vector3 point) {
  Encapsulate({point, {}});
}

void Bounds::Encapsulate(const Bounds& other) {
  *this = FromMinMax(glm::min(Min(), other.Min()), glm::max(Max(), other.Max()));
}

Bounds Bounds::Transformed(const Matrix4& matrix) const {
  Bounds result{MultiplyPoint(matrix, center), {}};
  // Absolute values add up each axis's reach: a cube of size 2 turned 45 degrees about z becomes
  // 1.41 + 1.41 = 2.83 wide.
  for (int axis = 0; axis < 3; ++axis) result.size += glm::abs(Vector3(matrix[axis]) * size[axis]);
  return result;
}

}  // namespace Tarnix
