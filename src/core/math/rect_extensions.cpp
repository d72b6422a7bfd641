/*
 * Tests float rectangles for touching and containment, and finds the move that fits one into
 * another. The tolerance serves the adjacency test alone.
 */
#include "core/math/rect_extensions.h"

#include <cmath>

namespace Tarnix::Core::RectExtensions {
namespace {

constexpr float kTolerance = 0.001f;

bool Touch(float edge1, float edge2) {
  return std::abs(edge1 - edge2) <= kTolerance;
}

}  // namespace

bool IsNullRect(const Rect& rect) {
  return rect == NullRect;
}

bool IsAdjacent(const Rect& rect1, const Rect& rect2) {
  if (Touch(rect1.XMax(), rect2.x) || Touch(rect1.x, rect2.XMax())) {
    // The shared stretch must be longer than the tolerance, or rectangles meeting at a corner
    // would pass through rounding.
    return rect1.y < rect2.YMax() - kTolerance && rect1.YMax() - kTolerance > rect2.y;
  }
  if (Touch(rect1.YMax(), rect2.y) || Touch(rect1.y, rect2.YMax())) {
    return rect1.x < rect2.XMax() - kTolerance && rect1.XMax() - kTolerance > rect2.x;
  }
  return false;
}

bool Contains(const Rect& rect, const Rect& other) {
  return rect.Contains(other.Min()) && rect.Contains(other.Max());
}

CollisionResult TestCollision(const Rect& rect, const Rect& other, Vector2& delta) {
  using enum CollisionResult;
  // Taken before any move, so `None` can come together with side flags.
  CollisionResult result = rect.Overlaps(other) ? Overlapping : None;
  delta = {0, 0};
  if (rect.x < other.x) {
    delta.x = other.x - rect.x;
    result = result | Left;
  }
  // Overwrites the left side's move: x from -1 to 6 against 0 to 4 sets both flags and leaves -2,
  // not 1.
  if (rect.XMax() > other.XMax()) {
    delta.x = other.XMax() - rect.XMax();
    result = result | Right;
  }
  // Here the smaller y is the bottom.
  if (rect.y < other.y) {
    delta.y = other.y - rect.y;
    result = result | Bottom;
  }
  if (rect.YMax() > other.YMax()) {
    delta.y = other.YMax() - rect.YMax();
    result = result | Top;
  }
  return result;
}

}  // namespace Tarnix::Core::RectExtensions
