/*
 * Converts a wall's server position to scene coordinates and rounds them to whole numbers.
 */
#include "base/numbers.h"
#include "protocol/messages/dormant/board/board_space.h"
#include "protocol/messages/dormant/board/cell_board.gen.h"

namespace Tarnix {

Vector3 WallMessage::Position() const {
  // A wall at server x = 240, z = 120 stands at about x = 1, z = 2 in the scene.
  return CellBoard::CellBoardExtensions::ServerToClientVector(static_cast<float>(x), 0,
                                                              static_cast<float>(z));
}

int32_t WallMessage::RoundedClientX() const {
  return RoundToInt(ClientX());
}

int32_t WallMessage::RoundedClientZ() const {
  return RoundToInt(ClientZ());
}

}  // namespace Tarnix
