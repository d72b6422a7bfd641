#pragma once

#include "base/geometry.h"

/// How two rectangles lie to each other.
namespace Tarnix::Core::RectExtensions {

/// Stands for "no rectangle".
inline constexpr Rect NullRect{0, 0, -1, -1};

/// Flags: the sides on which a rectangle sticks out, and one of the last two.
enum class CollisionResult {
  Default = 0,
  Left = 1,
  Right = 2,
  Top = 4,
  Bottom = 8,
  Overlapping = 16,
  None = 32,
};

constexpr CollisionResult operator|(CollisionResult a, CollisionResult b) {
  return static_cast<CollisionResult>(static_cast<int>(a) | static_cast<int>(b));
}

bool IsNullRect(const Rect& rect);

/// Whether they touch along a stretch of an edge, give or take a thousandth.
bool IsAdjacent(const Rect& rect1, const Rect& rect2);

/// The maximum edges of `rect` count as outside, so no rectangle contains itself.
bool Contains(const Rect& rect, const Rect& other);

/// Tells where `rect` sticks out of `other`, and sets `delta` to the move that brings it inside.
/// When it sticks out on opposite sides, the right and the top edge are the ones brought in.
CollisionResult TestCollision(const Rect& rect, const Rect& other, Vector2& delta);

}  // namespace Tarnix::Core::RectExtensions
