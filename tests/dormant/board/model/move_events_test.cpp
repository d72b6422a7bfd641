/*
 * Builds a move event from a cell message and checks that the target takes the cell's position as
 * it is and its rotation within one turn: -90 becomes 270, 450 becomes 90.
 */
#include "dormant/board/model/move_events.h"

#include <gtest/gtest.h>

namespace Tarnix::Core {
namespace {

TEST(MoveEventsTest, AMovedCellGoesWhereItNowStandsTurnedWithinOneCircle) {
  for (const auto& [rotation, sent] : {std::pair{90, 90}, {-90, 270}, {450, 90}, {-720, 0}}) {
    const auto cell = New<CellMessage>();
    cell->cellId = 41;
    cell->x = 3;
    cell->z = -2;
    cell->rotation = rotation;
    const auto event = MoveCellChangeEventMessageExtensions::MakeWithMessage(*cell);
    EXPECT_EQ(event->cellChangeEventMessage->cellId, 41u);
    EXPECT_EQ(event->targetX, 3);
    EXPECT_EQ(event->targetZ, -2);
    EXPECT_EQ(event->targetRotation, sent) << rotation;
  }
}

}  // namespace
}  // namespace Tarnix::Core
