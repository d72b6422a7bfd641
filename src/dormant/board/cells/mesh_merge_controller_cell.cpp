#include "dormant/board/cells/mesh_merge_controller_cell.h"

#include "base/errors.h"
#include "dormant/board/cells/cell.h"
#include "dormant/board/cells/cell_item.h"

namespace Tarnix::CellBoard {

REGISTER_TYPE(MeshMergeControllerCell);

void MeshMergeControllerCell::HandleAwake() {
  const Ref<Cell> cell = GetComponent<Cell>();
  if (!cell) throw InvalidOperationError("A cell's mesh-merge controller needs the cell beside it");
  _cellItem = cell->Item();
  if (!_cellItem) return;
  _itemLoaded = _cellItem->CellItemLoaded.Subscribe(
      Bind(this, &MeshMergeControllerCell::HandleCellItemLoaded));
  if (!_cellItem->IsLoadingItem()) HandleCellItemLoaded();
}

void MeshMergeControllerCell::HandleCellItemLoaded() {
  if (!_cellItem || !_cellItem->LoadedItem()) return;
  SetTarget(_cellItem->LoadedItem());
  RefreshMeshMergeComponents();
}

void MeshMergeControllerCell::HandleOnDestroy() {
  _itemLoaded.Reset();
}

}  // namespace Tarnix::CellBoard
