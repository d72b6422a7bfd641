#pragma once

#include "engine/scene/component.h"
#include "legacy/board/grid/grid_contracts.h"

namespace Tarnix::CellBoard {

/// Lights the grid's slots under a dragged cell green where it may stand and red where it may not.
// TODO(grid-highlights): the lighting itself. Until then it keeps the grid and lights nothing.
class HighlightGridOnCellDrag : public Behaviour {
 public:
  void SetGrid(Ref<IGrid> grid) { _grid = std::move(grid); }
  const Ref<IGrid>& Grid() const { return _grid; }

 private:
  Ref<IGrid> _grid;
};

}  // namespace Tarnix::CellBoard
