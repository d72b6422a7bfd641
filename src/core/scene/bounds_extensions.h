#pragma once

#include <array>

#include "base/geometry.h"
#include "base/static.h"
#include "engine/forward.h"

/// A box's corners, and the room that it takes up on the screen or in the world's XY plane.
namespace Tarnix::Core::BoundsExtensions {

/// The top face, then the bottom face; each goes far left, near left, near right, far right.
std::array<Vector3, 8> GetWorldCorners(const Bounds& bounds);
std::array<Vector3, 8> GetWorldCorners(const Bounds& localBounds, const SceneObject& t);

/// In pixels. Without a camera it uses the main one, and without that it is `NullRect`.
Rect GetScreenRect(const Bounds& bounds, const Camera* camera = nullptr);

/// The topmost, rightmost, lowest and leftmost corner.
std::array<Vector2, 4> GetWorld2DExtents(const Bounds& localBounds, const SceneObject& t);

/// Flat, at z = 0.
Bounds Get2DAxisAlignedWorldBounds(const Bounds& localBounds, const SceneObject& t);

/// The corners that the two above find the extents among, kept between calls so that a call
/// allocates nothing. Neither calls out, so it is never reentered.
extern Static<std::array<Vector3, 8>> _worldCorners;

}  // namespace Tarnix::Core::BoundsExtensions
