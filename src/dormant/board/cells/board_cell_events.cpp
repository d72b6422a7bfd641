#include "dormant/board/cells/board_cell_events.h"

#include "base/static.h"

namespace Tarnix::CellBoard {
namespace {

struct Events {
  Core::QzEvent<Cell&> cellAdded;
  Core::QzEvent<Cell&> cellRemoved;
  Core::QzEvent<const std::vector<Ref<Cell>>&> initialCellsAdded;
};

Static<Events> events;

}  // namespace

Core::QzEvent<Cell&>& BoardCellEvents::CellAdded() {
  return events->cellAdded;
}

Core::QzEvent<Cell&>& BoardCellEvents::CellRemoved() {
  return events->cellRemoved;
}

Core::QzEvent<const std::vector<Ref<Cell>>&>& BoardCellEvents::InitialCellsAdded() {
  return events->initialCellsAdded;
}

}  // namespace Tarnix::CellBoard
