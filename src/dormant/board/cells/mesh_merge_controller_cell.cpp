#include "dormant/board/cells/mesh_merge_controller_cell.h"

#include "core/scene/game_object_extensions.h"
#include "dormant/board/cells/cell.h"
#include "dormant/board/cells/cell_item.h"

namespace Tarnix::CellBoard {

REGISTER_TYPE(MeshMergeControllerCell);

void MeshMergeControllerCell::HandleAwake() {
  const Ref<Cell> cell = Core::ComponentExtensions::GetRequiredComponent<Cell>(*this);
  _cellItem = cell->Item();
  if (!_cellItem) return;
  // Heard whether or not the item is loading now: a cell made from its template wakes before it
  // is told which item it holds, so its first load begins after this, and would go unheard.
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
