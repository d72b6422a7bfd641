#pragma once

#include "base/geometry.h"

// The part of the board's space conversions that the board's own wire records use for their
// positions in the scene. The message layer stands below the board, so these two are here, in the
// same namespace; the rest of `CellBoardExtensions` is in
// dormant/board/space/cell_board_extensions.h.
namespace Tarnix::CellBoard::CellBoardExtensions {

/// Scene units per server unit. Multiply by it: dividing by 120 rounds differently.
inline constexpr float SERVER_TO_CLIENT_SCALE_RATIO = 1.0f / 120.0f;

/// A server position in the scene: the horizontal axes are swapped and scaled, the height is kept.
inline Vector3 ServerToClientVector(float x, float y, float z) {
  return {z * SERVER_TO_CLIENT_SCALE_RATIO, y, x * SERVER_TO_CLIENT_SCALE_RATIO};
}

}  // namespace Tarnix::CellBoard::CellBoardExtensions
