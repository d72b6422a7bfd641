#pragma once

#include "base/geometry.h"

/// What is drawn immediately, call by call rather than from the scene, is placed in pixels from
/// the screen's top-left corner, y downwards, and reaches the screen through one transform. Main
/// thread only; the engine's start sets it back to none.
namespace Tarnix::ImmediateGui {

/// Identity until it is set.
const Matrix4& Matrix();
void SetMatrix(const Matrix4& matrix);

/// Where a point so placed lands on the screen, and back; in pixels from its top-left corner.
Vector2 ToScreenPoint(Vector2 point);
Vector2 FromScreenPoint(Vector2 screenPoint);

}  // namespace Tarnix::ImmediateGui
