/*
 * Tries an item's keys from the most specific to the most general, and the first one present gives
 * the storage type.
 */
#include "dormant/board/model/board_storage_type_map.h"

#include "base/format.h"
#include "engine/authoring/type_info.h"
#include "game_data/items/i_cell_board_item.h"

namespace Tarnix::CellBoard {

REGISTER_TYPE(BoardStorageTypeMap);

int BoardStorageTypeMap::StorageTypeForItem(const Items::ICellBoardItem& item) const {
  if (Is<Items::NullCellBoardItem>(&item) || !Data()) return 0;
  const auto& types = Data()->data;
  if (const int32_t* type = types.Find(Format("{0}-{1}", item.Category(), item.SubCategory()))) {
    return *type;
  }
  // A subcategory of 0 stands for the whole category: without "3-7", item 3-7 takes "3-0".
  if (const int32_t* type = types.Find(Format("{0}-0", item.Category()))) return *type;
  return types.GetOr(kDefaultStorageTypeKey, 0);
}

}  // namespace Tarnix::CellBoard
