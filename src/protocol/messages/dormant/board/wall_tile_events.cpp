/*
 * Builds a wall tile placement event from a block's position, leaving `position.y` out.
 */
#include "base/numbers.h"
#include "protocol/messages/dormant/board/wall_tile_events.gen.h"

namespace Tarnix {

PlaceWallTileChangeEventMessage::PlaceWallTileChangeEventMessage(
    int32_t tileId, Vector3 position, CellBoard::WallOrientation orientation)
    : PlaceWallTileChangeEventMessage() {
  changeEventMessage = New<ChangeEventMessage>();
  this->tileId = tileId;
  // The axes swap: a position of (2, 0, 5) gives x 5 and z 2.
  x = TruncateToInt(position.z);
  z = TruncateToInt(position.x);
  this->orientation = orientation;
}

}  // namespace Tarnix
