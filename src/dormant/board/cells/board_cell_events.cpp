/*
 * Keeps the board's cell events in one shared object and hands out references to them. Whoever
 * raises an event and whoever subscribes meet on the same one by calling the same accessor;
 * nothing is raised here.
 */
#include "dormant/board/cells/board_cell_events.h"

#include "base/static.h"

namespace Tarnix::CellBoard {
namespace {

struct Announcements {
  Core::QzEvent<Cell&> cellAdded;
  Core::QzEvent<Cell&> cellRemoved;
  Core::QzEvent<const std::vector<Ref<Cell>>&> initialCellsAdded;
  Core::QzEvent<Cell&, const UI::TransformData&, const UI::TransformData&> transformWillChange;
  Core::QzEvent<Cell&, const UI::TransformData&, const UI::TransformData&> transformDidChange;
};

// Unnamed-namespace linkage leaves the accessors below as the only way in from other sources. They
// return mutable references, so any caller can raise as well as subscribe.
Static<Announcements> announcements;

}  // namespace

Core::QzEvent<Cell&>& BoardCellEvents::CellAdded() {
  return announcements->cellAdded;
}

Core::QzEvent<Cell&>& BoardCellEvents::CellRemoved() {
  return announcements->cellRemoved;
}

Core::QzEvent<const std::vector<Ref<Cell>>&>& BoardCellEvents::InitialCellsAdded() {
  return announcements->initialCellsAdded;
}

Core::QzEvent<Cell&, const UI::TransformData&, const UI::TransformData&>&
BoardCellEvents::CellTransformWillChange() {
  return announcements->transformWillChange;
}

Core::QzEvent<Cell&, const UI::TransformData&, const UI::TransformData&>&
BoardCellEvents::CellTransformDidChange() {
  return announcements->transformDidChange;
}

}  // namespace Tarnix::CellBoard
