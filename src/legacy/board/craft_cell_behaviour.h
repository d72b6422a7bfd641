#pragma once

#include "engine/scene/component.h"

namespace Tarnix::CellBoard {

/// The crafting of one board cell.
// TODO(room-building): the craft queues. Until then nothing starts, ripens or is harvested.
class CraftCellBehaviour final : public Component {
 public:
  bool StartCraft(int craftId) { return false; }
  bool Fertilize() { return false; }
  bool HarvestCraft() { return false; }
};

}  // namespace Tarnix::CellBoard
