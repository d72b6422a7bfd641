#pragma once

#include <optional>

#include "base/geometry.h"

namespace Tarnix {

class Camera;
class RectTransform;
class SceneObject;

// Between the screen and rectangles. `camera` is that of the rectangle's canvas: null for an
// overlay, where world x and y are screen pixels.

Vector2 WorldToScreenPoint(const Camera* camera, Vector3 worldPoint);
Ray ScreenPointToRay(const Camera* camera, Vector2 screenPoint);

/// Where the ray meets the object's xy plane, in the object's own space.
std::optional<Vector2> IntersectPlane(const SceneObject& object, const Ray& ray);

/// Where the screen point meets the rectangle's plane, inside the rectangle or not; nothing when
/// the camera looks along the plane or away from it.
std::optional<Vector3> ScreenPointToWorldPointInRectangle(const RectTransform& rect,
                                                          Vector2 screenPoint,
                                                          const Camera* camera);
/// The same in the rectangle's own space; nothing, too, when it is scaled to no size.
std::optional<Vector2> ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                          Vector2 screenPoint,
                                                          const Camera* camera);
bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint,
                                  const Camera* camera);

/// The upright box around `rect`, in the own space of `space`.
Rect RelativeRect(const RectTransform& space, const RectTransform& rect);

}  // namespace Tarnix
