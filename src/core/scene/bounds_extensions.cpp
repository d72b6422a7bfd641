/*
 * Works out a box's eight corners first, then reduces them to a pixel rectangle, to four extreme
 * corners or to a flat box. The overload that takes an object reads the box in that object's local
 * space and transforms each corner, so rotation and scale count before an extreme is picked. The
 * 2D functions share one buffer, which each call overwrites in full.
 */
#include "core/scene/bounds_extensions.h"

#include <algorithm>
#include <limits>

#include "core/math/rect_extensions.h"
#include "engine/graphics/camera.h"

namespace Tarnix::Core::BoundsExtensions {

Static<std::array<Vector3, 8>> _worldCorners;

std::array<Vector3, 8> GetWorldCorners(const Bounds& bounds) {
  const Vector3 min = bounds.Min();
  const Vector3 max = bounds.Max();
  return {{{min.x, max.y, max.z},
           {min.x, max.y, min.z},
           {max.x, max.y, min.z},
           {max.x, max.y, max.z},
           {min.x, min.y, max.z},
           {min.x, min.y, min.z},
           {max.x, min.y, min.z},
           {max.x, min.y, max.z}}};
}

std::array<Vector3, 8> GetWorldCorners(const Bounds& localBounds, const SceneObject& t) {
  std::array<Vector3, 8> corners = GetWorldCorners(localBounds);
  for (Vector3& corner : corners) corner = t.TransformPoint(corner);
  return corners;
}

Rect GetScreenRect(const Bounds& bounds, const Camera* camera) {
  const Ref<Camera> main = camera ? nullptr : Camera::Main();
  if (!camera && !main) return RectExtensions::NullRect;
  const Camera& viewer = camera ? *camera : *main;
  // The limits start inverted, so the first corner replaces both: after one at (5, 7), min and max
  // are both (5, 7), and later corners can widen the rectangle but not shrink it.
  Vector2 min(std::numeric_limits<float>::max());
  Vector2 max = -min;
  for (const Vector3& corner : GetWorldCorners(bounds)) {
    const Vector2 point = viewer.WorldToScreenPoint(corner);
    min = glm::min(min, point);
    max = glm::max(max, point);
  }
  return Rect::FromMinMax(min, max);
}

std::array<Vector2, 4> GetWorld2DExtents(const Bounds& localBounds, const SceneObject& t) {
  std::array<Vector3, 8>& corners = *_worldCorners;
  corners = GetWorldCorners(localBounds, t);
  const auto x = [](const Vector3& corner) { return corner.x; };
  const auto y = [](const Vector3& corner) { return corner.y; };
  // On a tie the earliest corner wins: for an object neither rotated nor mirrored, the first
  // corner is both topmost and leftmost.
  return {*std::ranges::max_element(corners, {}, y), *std::ranges::max_element(corners, {}, x),
          *std::ranges::min_element(corners, {}, y), *std::ranges::min_element(corners, {}, x)};
}

Bounds Get2DAxisAlignedWorldBounds(const Bounds& localBounds, const SceneObject& t) {
  const auto [top, right, bottom, left] = GetWorld2DExtents(localBounds, t);
  // With left.x = -1 and right.x = 3 the width is 4 and the centre -1 + 2 = 1.
  const Vector2 size(right.x - left.x, top.y - bottom.y);
  return {{left.x + size.x * 0.5f, bottom.y + size.y * 0.5f, 0}, {size.x, size.y, 0}};
}

}  // namespace Tarnix::Core::BoundsExtensions
