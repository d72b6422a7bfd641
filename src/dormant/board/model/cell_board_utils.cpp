/*
 * Counts the player's items by id from two sources: the shared board's cell records, and the
 * stored items reached through the BoardStorageAccess hook. The combined count starts from the
 * board's map and adds the stored one to it. The factory picks which counting object answers,
 * settles on it at the first request and hands out the same one afterwards.
 */
#include "dormant/board/model/cell_board_utils.h"

#include "base/numbers.h"
#include "dormant/board/model/board.h"
#include "dormant/board/model/board_storage_access.h"
#include "dormant/board/model/cell_message_extensions.h"
#include "engine/authoring/type_info.h"

namespace Tarnix::CellBoard {

OrderedMap<int, int> CellBoardUtils::GetOnBoardItemCounts() const {
  OrderedMap<int, int> counts;
  for (const Ref<ProtobufMessage>& message : SharedBoard::Instance()->Cells()) {
    const auto record = As<ICellMessage>(message);
    if (!record) continue;
    const CellMessage& cell = record->BaseCell();
    // Only what is finished counts as owned on the board.
    if (CellMessageExtensions::IsUnderConstruction(cell)) continue;
    if (CellMessageExtensions::BuildingTimeLeft(cell) > 0) continue;
    // Ids of 0 or less are left out; two finished cells of item 7 give 7 a count of 2.
    if (cell.itemId > 0) ++counts[cell.itemId];
  }
  return counts;
}

OrderedMap<int, int> CellBoardUtils::GetOffBoardItemCounts() const {
  OrderedMap<int, int> counts;
  // The first parentheses fetch the hook, the second call it.
  const Ref<UserItemDictionaryMessage> stored = BoardStorageAccess::UserItems()();
  if (!stored) return counts;
  for (const auto& [itemId, item] : stored->data) {
    if (item) counts[itemId] += item->count;
  }
  return counts;
}

OrderedMap<int, int> CellBoardUtils::GetOnAndOffBoardItemCounts() const {
  OrderedMap<int, int> counts = GetOnBoardItemCounts();
  // A stored count from the server near the top of the range stays there with the board's added.
  for (const auto& [itemId, count] : GetOffBoardItemCounts())
    counts[itemId] = SaturateToInt(int64_t{counts.GetOr(itemId)} + count);
  return counts;
}

REGISTER_TYPE(CellBoardUtilsFactory);

void CellBoardUtilsFactory::Describe(Fields<CellBoardUtilsFactory>& fields) {
  fields.Optional("cellBoardUtilsType", &CellBoardUtilsFactory::_cellBoardUtilsType);
}

Ref<ICellBoardUtils> CellBoardUtilsFactory::GetCellBoardUtils() {
  if (_cellBoardUtils) return _cellBoardUtils;
  if (!_cellBoardUtilsType.empty()) {
    const TypeInfo* type = TypeInfo::Find(_cellBoardUtilsType);
    // An unknown name, a type without a maker or an object of another class leaves this null, and
    // the default steps in below.
    if (type && type->create) _cellBoardUtils = As<ICellBoardUtils>(type->create());
  }
  if (!_cellBoardUtils) _cellBoardUtils = GetDefaultCellBoardUtils();
  return _cellBoardUtils;
}

Ref<ICellBoardUtils> CellBoardUtilsFactory::GetDefaultCellBoardUtils() {
  if (!_defaultCellBoardUtils) _defaultCellBoardUtils = New<CellBoardUtils>();
  return _defaultCellBoardUtils;
}

}  // namespace Tarnix::CellBoard
