#pragma once

#include "core/math/rect_extensions.h"
#include "engine/forward.h"
#include "engine/scene/rect_transform.h"
#include "protocol/messages/live_ops/placement.gen.h"

namespace Tarnix::UI {

/// Where rectangles lie. `canvasCamera` is the camera of their canvas: null for an overlay.
namespace RectTransformExtensions {

/// These two run from the bottom-left to the top-right corner, and so are no bounding boxes of a
/// turned rectangle. Each takes its `corners` afresh rather than into one buffer kept for the whole
/// program: two measurements that overlapped, as a nested layout's can, would read each other's.
Rect GetWorldRect(const RectTransform& rectTransform);
Rect GetScreenRect(const RectTransform& rectTransform, const Camera* canvasCamera);

// The corners of its bounding box on the screen.
Vector2 ScreenRectMin(const RectTransform& rect, const Camera* canvasCamera);
Vector2 ScreenRectMax(const RectTransform& rect, const Camera* canvasCamera);
Vector2 GetScreenCenter(const RectTransform& rect, const Camera* canvasCamera);

/// A shared edge is no overlap.
bool IsChildOverlapping(const RectTransform& rect, const RectTransform& child);
/// Where the first sticks out of the other, and the move that brings it inside.
Core::RectExtensions::CollisionResult TestWorldCollision(const RectTransform& rectTransform,
                                                         const RectTransform& otherTransform,
                                                         Vector2& delta);
/// From the middle of the first to where the other's must be to stand beside it.
Vector2 GetAdjacentPositionInDirection(const RectTransform& rectTransform,
                                       const RectTransform& otherTransform,
                                       Core::Direction direction);

Ref<RectTransform> FirstChild(const RectTransform& rect);
Ref<RectTransform> LastChild(const RectTransform& rect);

/// The pivot goes to the same point, except that `TopCenter` centres it.
void SetAnchor(RectTransform& rect, Core::Anchor anchor, bool setPivot);

/// The first one's position plus `localPoint` pixels, in the other's own space.
Vector2 LocalPointToLocalPointInRectangle(const RectTransform& rectTransform, Vector2 localPoint,
                                          const RectTransform& otherTransform,
                                          const Camera* canvasCamera);

}  // namespace RectTransformExtensions

namespace CanvasExtensions {

Rect GetScreenRect(Canvas& canvas);

/// The point of the canvas that covers a point of `originCamera`'s world (by default the main
/// camera's). Zero for an overlay, and when there is no such point.
Vector3 GetUIWorldPoint(Canvas& canvas, Vector3 originWorldPoint,
                        const Camera* originCamera = nullptr);

}  // namespace CanvasExtensions
}  // namespace Tarnix::UI
