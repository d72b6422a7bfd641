#pragma once

#include "dormant/board/cells/cell.h"

namespace Tarnix::CellBoard {

/// The garden's own cell: while its item is being built it shows a building site in place of the
/// item's art.
class GardenCell final : public Cell {
 public:
  static constexpr char kBuildingSitePrefabName[] = "board_building_site";

  static void Describe(Fields<GardenCell>& fields);

  std::string DefaultBuildingStatePrefabName(int itemId) const override;
};

}  // namespace Tarnix::CellBoard
