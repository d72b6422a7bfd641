#pragma once

#include "base/subscription.h"
#include "ui/visuals/merging/mesh_merge.h"

namespace Tarnix::CellBoard {

class CellItem;

/// The mesh-merge controller of a board cell: it equips the cell's loaded item, and again each
/// time the item loads anew. It must sit beside the `Cell`.
class MeshMergeControllerCell final : public UI::MeshMergeControllerBase {
 public:
  void HandleCellItemLoaded();

 protected:
  void HandleAwake() override;
  void HandleOnDestroy() override;

 private:
  Ref<CellItem> _cellItem;
  Subscription _itemLoaded;
};

}  // namespace Tarnix::CellBoard
