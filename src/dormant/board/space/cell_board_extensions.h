#pragma once

#include "base/geometry.h"
#include "core/math/int_rect.h"
#include "protocol/messages/dormant/board/board_space.h"
#include "protocol/messages/live_ops/placement.gen.h"

// The only conversions between the two spaces of the board. The server's records are in whole
// server units, 120 to a scene unit, with the server's x along the scene's z and its z along the
// scene's x; heights pass unscaled. Server to client multiplies by the single-precision factor,
// client to server divides by it, so one scene unit becomes 119.99999 until it is rounded.
// Rounding is to the nearest integer, halves to the even one, of the float result widened to
// double: 60 server units make 0, but 180 make 2. The factor and the three-value
// `ServerToClientVector` are in protocol/messages/dormant/board/board_space.h, where the board's
// wire records reach them.
namespace Tarnix::CellBoard::CellBoardExtensions {

Vector3 ServerToClientVector(Vector3 server);
Vector3 ClientToServerVector(float x, float y, float z);
Vector3 ClientToServerVector(Vector3 client);

int ServerToClientDistance(int serverDistance);
int ClientToServerDistance(int clientDistance);

/// That many degrees about the vertical axis; any integer, 450 being 90.
Quaternion ServerToClientRotation(int rotation);
/// The yaw in whole degrees from 0 to 359; pitch and roll are dropped.
int ClientToServerRotation(Quaternion rotation);

/// Its width is the server height and its height the server width. Each value is rounded by
/// itself, so the far edge isn't derived from the rounded near edge.
Rect ServerToClientRect(float x, float z, float width, float height);
Core::IntRect ServerToClientIntRect(float x, float z, float width, float height);

/// Down 0, Up 180, Left 90, Right 270; 0 for anything else.
int RotationDegreesForDirection(Core::Direction direction);

}  // namespace Tarnix::CellBoard::CellBoardExtensions
