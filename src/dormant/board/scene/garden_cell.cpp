#include "dormant/board/scene/garden_cell.h"

#include "engine/authoring/fields.h"

namespace Tarnix::CellBoard {

void GardenCell::Describe(Fields<GardenCell>& fields) {
  fields.Inherit<Cell>();
}
REGISTER_TYPE(GardenCell);

// One site serves every item: it stands on the middle of the footprint, as the item's art does.
std::string GardenCell::DefaultBuildingStatePrefabName(int) const {
  return kBuildingSitePrefabName;
}

}  // namespace Tarnix::CellBoard
