#include "legacy/board/cell_item.h"

#include "legacy/board/cell_board_host.h"

namespace Tarnix::CellBoard {

void CellItem::Describe(Fields<CellItem>& fields) {
  fields.Optional("colliderHeight", &CellItem::colliderHeight);
}

REGISTER_TYPE(CellItem);
REGISTER_TYPE(MultiEntityItem);

void CellItem::SetItemId(int itemId) {
  _itemInfo = CellBoardHostLocator::Get()->LoadItem(itemId);
}

void CellItem::SetupWithCell(Cell& cell) {
  CellItemLoadFailed();
}

}  // namespace Tarnix::CellBoard
