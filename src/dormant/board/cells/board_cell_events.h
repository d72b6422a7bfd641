#pragma once

#include <vector>

#include "base/object.h"
#include "core/events/qz_event.h"
#include "ui/forward.h"

namespace Tarnix::CellBoard {

class Cell;

/// What the board announces of its cells as it places, moves and removes them. The board manager
/// raises them and offers them as its own (`BoardManager::OnCellAddedToBoard` and the rest); the
/// parts below it, such as the cells' registry, the storage and the walkers, hear them here.
class BoardCellEvents {
 public:
  /// Each of these starts with no handler: raised to nobody, an event does nothing.
  static Core::QzEvent<Cell&>& CellAdded();
  static Core::QzEvent<Cell&>& CellRemoved();
  /// Every cell of a freshly built board, in record order.
  /// It starts with no handler: raised to nobody, an event does nothing.
  static Core::QzEvent<const std::vector<Ref<Cell>>&>& InitialCellsAdded();
  static Core::QzEvent<Cell&, const UI::TransformData&, const UI::TransformData&>&
  CellTransformWillChange();
  static Core::QzEvent<Cell&, const UI::TransformData&, const UI::TransformData&>&
  CellTransformDidChange();
};

}  // namespace Tarnix::CellBoard
