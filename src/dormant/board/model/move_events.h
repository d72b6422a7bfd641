#pragma once

#include "core/math/int_vector2.h"
#include "protocol/messages/dormant/board/cell_board.gen.h"
#include "protocol/messages/dormant/board/cell_events.gen.h"
#include "protocol/messages/dormant/board/decoration_events.gen.h"

// The events for moving things on a room's board.
namespace Tarnix::Core {

namespace MoveCellChangeEventMessageExtensions {

inline Ref<MoveCellChangeEventMessage> MakeWithMessage(const CellMessage& cellMessageAfterMove) {
  const CellMessage& cell = cellMessageAfterMove;
  auto event = New<MoveCellChangeEventMessage>(cell.cellId, cell.ServerX(), cell.ServerZ());
  // The record keeps whole degrees about the vertical axis: taken round to 0..359, they are what
  // the angle of that turn reads, so there is nothing to round.
  event->targetRotation = (cell.rotation % 360 + 360) % 360;
  return event;
}

}  // namespace MoveCellChangeEventMessageExtensions

namespace MoveWallDecoChangeEventMessageExtensions {

inline void Setup(MoveWallDecoChangeEventMessage& message, IntVector2 point, IntVector2 newPoint,
                  int itemId, CellBoard::WallOrientation orientation,
                  CellBoard::WallOrientation newOrientation) {
  message.x = point.x;
  message.z = point.y;
  message.newX = newPoint.x;
  message.newZ = newPoint.y;
  message.itemId = itemId;
  message.orientation = orientation;
  message.newOrientation = newOrientation;
}

}  // namespace MoveWallDecoChangeEventMessageExtensions
}  // namespace Tarnix::Core
