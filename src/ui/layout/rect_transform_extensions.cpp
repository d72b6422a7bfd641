/*
 * Measures rectangles in world and screen space and converts points between them and a canvas. For
 * the screen, a rectangle's four world corners are projected one by one through the canvas's
 * camera; the world and screen rectangles then take two opposite corners, while the minimum and
 * maximum look at all four. Other functions work on sizes, anchors and children. No measurement is
 * kept between calls.
 */
#include "ui/layout/rect_transform_extensions.h"

#include "base/lists.h"
#include "engine/graphics/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_conversions.h"

namespace Tarnix::UI {
namespace RectTransformExtensions {
namespace {

// Indices into the four corners, which run round the rectangle, so that 0 and 2 lie opposite each
// other.
constexpr int kBottomLeft = 0;
constexpr int kTopRight = 2;

std::array<Vector2, 4> ScreenCorners(const RectTransform& rect, const Camera* camera) {
  std::array<Vector2, 4> corners;
  std::ranges::transform(rect.WorldCorners(), corners.begin(),
                         [camera](Vector3 corner) { return WorldToScreenPoint(camera, corner); });
  return corners;
}

}  // namespace

Rect GetWorldRect(const RectTransform& rectTransform) {
  const std::array<Vector3, 4> corners = rectTransform.WorldCorners();
  return Rect::FromMinMax(corners[kBottomLeft], corners[kTopRight]);
}

Rect GetScreenRect(const RectTransform& rectTransform, const Camera* canvasCamera) {
  const std::array<Vector2, 4> corners = ScreenCorners(rectTransform, canvasCamera);
  return Rect::FromMinMax(corners[kBottomLeft], corners[kTopRight]);
}

// A turned rectangle can have its lowest x and lowest y at different corners: for (0, -1), (-1,
// 0), (0, 1) and (1, 0) this gives (-1, -1), while corner 0 alone would give (0, -1).
Vector2 ScreenRectMin(const RectTransform& rect, const Camera* canvasCamera) {
  const auto [a, b, c, d] = ScreenCorners(rect, canvasCamera);
  return glm::min(glm::min(a, b), glm::min(c, d));
}

Vector2 ScreenRectMax(const RectTransform& rect, const Camera* canvasCamera) {
  const auto [a, b, c, d] = ScreenCorners(rect, canvasCamera);
  return glm::max(glm::max(a, b), glm::max(c, d));
}

// The centre is projected with a depth of 0, so the rectangle's own z plays no part.
Vector2 GetScreenCenter(const RectTransform& rect, const Camera* canvasCamera) {
  return WorldToScreenPoint(canvasCamera, {GetWorldRect(rect).Center(), 0});
}

bool IsChildOverlapping(const RectTransform& rect, const RectTransform& child) {
  // The local position moves the child's rectangle into its parent's space, so `child` should be a
  // direct child of `rect`. Its scale and rotation aren't counted.
  const Vector2 offset = child.Owner().LocalPosition();
  const Rect& area = child.GetRect();
  return rect.GetRect().Overlaps(Rect::FromMinMax(area.Min() + offset, area.Max() + offset));
}

Core::RectExtensions::CollisionResult TestWorldCollision(const RectTransform& rectTransform,
                                                         const RectTransform& otherTransform,
                                                         Vector2& delta) {
  return Core::RectExtensions::TestCollision(GetWorldRect(rectTransform),
                                             GetWorldRect(otherTransform), delta);
}

Vector2 GetAdjacentPositionInDirection(const RectTransform& rectTransform,
                                       const RectTransform& otherTransform,
                                       Core::Direction direction) {
  // Half of both sizes together: widths of 100 and 40 put the middles 70 apart, so `Right` gives
  // (70, 0).
  const Vector2 distance = (rectTransform.Size() + otherTransform.Size()) / 2.0f;
  switch (direction) {
    case Core::Direction::Down:
      return {0, -distance.y};
    case Core::Direction::Up:
      return {0, distance.y};
    case Core::Direction::Left:
      return {-distance.x, 0};
    case Core::Direction::Right:
      return {distance.x, 0};
  }
  return {0, 0};
}

// Null without children, and also when the first child has no `RectTransform`.
Ref<RectTransform> FirstChild(const RectTransform& rect) {
  const auto children = rect.Owner().Children();
  return children.empty() ? nullptr : children.front()->GetRectTransform();
}

Ref<RectTransform> LastChild(const RectTransform& rect) {
  const auto children = rect.Owner().Children();
  return children.empty() ? nullptr : children.back()->GetRectTransform();
}

void SetAnchor(RectTransform& rect, Core::Anchor anchor, bool setPivot) {
  // In the order of `Anchor`.
  static const std::array<Vector2, 9> kPoints{
      {{0.5f, 0.5f}, {0, 1}, {0.5f, 1}, {1, 1}, {0, 0.5f}, {1, 0.5f}, {0, 0}, {0.5f, 0}, {1, 0}}};

  // An anchor outside the table leaves the anchors alone, yet with `setPivot` the pivot is still
  // centred.
  Vector2 pivot{0.5f};
  if (const int index = static_cast<int>(anchor); IsIndexOf(kPoints, index)) {
    rect.SetAnchors(kPoints[index], kPoints[index]);
    if (anchor != Core::Anchor::TopCenter) pivot = kPoints[index];
  }
  if (setPivot) rect.SetPivot(pivot);
}

Vector2 LocalPointToLocalPointInRectangle(const RectTransform& rectTransform, Vector2 localPoint,
                                          const RectTransform& otherTransform,
                                          const Camera* canvasCamera) {
  const Vector2 position = rectTransform.Owner().Position();
  // `localPoint` is added after the projection, so the camera's zoom doesn't change its length in
  // pixels.
  const Vector2 screenPoint = WorldToScreenPoint(canvasCamera, {position, 0}) + localPoint;
  // A point that can't be converted gives zero, the same value as a hit on the other's origin.
  return ScreenPointToLocalPointInRectangle(otherTransform, screenPoint, canvasCamera)
      .value_or(Vector2(0));
}

}  // namespace RectTransformExtensions

namespace CanvasExtensions {

Rect GetScreenRect(Canvas& canvas) {
  return RectTransformExtensions::GetScreenRect(canvas.GetRectTransform(),
                                                canvas.WorldCamera().Get());
}

Vector3 GetUIWorldPoint(Canvas& canvas, Vector3 originWorldPoint, const Camera* originCamera) {
  if (canvas.GetRenderMode() == RenderMode::Overlay) return Vector3(0);
  // Two cameras take part: the origin's turns the world point into a screen point, and the
  // canvas's turns that into a point on the canvas's plane. One camera for both would misplace it
  // wherever their views differ.
  const Vector2 screenPoint =
      WorldToScreenPoint(originCamera ? originCamera : Camera::Main().Get(), originWorldPoint);
  return ScreenPointToWorldPointInRectangle(canvas.GetRectTransform(), screenPoint,
                                            canvas.WorldCamera().Get())
      .value_or(Vector3(0));
}

}  // namespace CanvasExtensions
}  // namespace Tarnix::UI
