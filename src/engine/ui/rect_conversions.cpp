/*
 * Converts between screen points, world points and a rectangle's own space. A screen point first
 * becomes a ray, which is then met with the rectangle's plane; the hit test builds on that result
 * in local space. A null camera means that world x and y are already pixels. Rectangles are
 * compared with each other through their transforms alone, without camera or ray.
 */
#include "engine/ui/rect_conversions.h"

#include "engine/graphics/camera.h"
#include "engine/scene/rect_transform.h"

namespace Tarnix {

Vector2 WorldToScreenPoint(const Camera* camera, Vector3 worldPoint) {
  return camera ? camera->WorldToScreenPoint(worldPoint) : worldPoint;
}

Ray ScreenPointToRay(const Camera* camera, Vector2 screenPoint) {
  constexpr float kOverlayEyeDistance = 1000;
  if (camera) return camera->ScreenPointToRay(screenPoint);
  // Starts in front of the canvas and looks along +z, so that planes at z above -1000 lie ahead of
  // it.
  return {{screenPoint, -kOverlayEyeDistance}, {0, 0, 1}};
}

std::optional<Vector2> IntersectPlane(const SceneObject& object, const Ray& ray) {
  // Solves origin + t * direction = position + x * right + y * up, by Cramer's rule.
  const Matrix4& toWorld = object.LocalToWorld();
  const Vector3 right(toWorld[0]);
  const Vector3 up(toWorld[1]);
  const Vector3 offset = ray.origin - Vector3(toWorld[3]);
  const Vector3 normal = glm::cross(right, up);
  const float facing = glm::dot(normal, ray.direction);
  // A zero `facing` means that the ray runs along the plane, or that an axis is scaled to nothing;
  // either would divide by zero below. The ray parameter is the negated quotient, so a positive
  // quotient puts the plane behind the origin.
  if (facing == 0 || glm::dot(normal, offset) / facing > 0) return std::nullopt;
  // The axes keep their scale, so the result is in local units. With both axes 2 long, the object
  // at the world origin and an overlay ray through (10, 6), `facing` is 4 and the result is (20,
  // 12) / 4 = (5, 3).
  return Vector2(glm::dot(glm::cross(offset, up), ray.direction),
                 glm::dot(glm::cross(right, offset), ray.direction)) /
         facing;
}

std::optional<Vector3> ScreenPointToWorldPointInRectangle(const RectTransform& rect,
                                                          Vector2 screenPoint,
                                                          const Camera* camera) {
  const Ray ray = ScreenPointToRay(camera, screenPoint);
  const Vector3 normal = rect.Owner().Forward();
  const float facing = glm::dot(normal, ray.direction);
  if (Approximately(facing, 0)) return std::nullopt;
  // The distance along the ray to the plane through the object's position; negative means behind
  // the ray's origin.
  const float distance = glm::dot(normal, rect.Owner().Position() - ray.origin) / facing;
  return distance < 0 ? std::nullopt : std::optional(ray.PointAt(distance));
}

std::optional<Vector2> ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                          Vector2 screenPoint,
                                                          const Camera* camera) {
  return IntersectPlane(rect.Owner(), ScreenPointToRay(camera, screenPoint));
}

bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint,
                                  const Camera* camera) {
  const auto local = ScreenPointToLocalPointInRectangle(rect, screenPoint, camera);
  return local && rect.GetRect().Contains(*local);
}

Rect RelativeRect(const RectTransform& space, const RectTransform& rect) {
  // Up through the local transforms where possible: that is exact, whatever the scale above.
  Matrix4 toSpace(1);
  const SceneObject* object = &rect.Owner();
  // Ends at `space` when that is an ancestor or the same object. Otherwise it runs past the root
  // and leaves `object` null, with `toSpace` leading to world space.
  for (; object && object != &space.Owner(); object = object->Parent()) {
    toSpace =
        ComposeMatrix(object->LocalPosition(), object->LocalRotation(), object->LocalScale()) *
        toSpace;
  }
  if (!object) toSpace = space.Owner().WorldToLocal() * toSpace;

  const Rect& own = rect.GetRect();
  // A turned rectangle gets the box around its corners: 100 by 100 turned by 45 degrees becomes
  // about 141 by 141.
  const Bounds box = Bounds{{own.Center(), 0}, {own.Size(), 0}}.Transformed(toSpace);
  return Rect::FromMinMax(box.Min(), box.Max());
}

}  // namespace Tarnix
