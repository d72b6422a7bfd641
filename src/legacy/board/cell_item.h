#pragma once

#include <vector>

#include "base/multicast.h"
#include "engine/scene/component.h"
#include "legacy/board/cell_board_item.h"

namespace Tarnix {
class EntityMessage;
}

namespace Tarnix::CellBoard {

class Cell;

/// A cell's item definition and the art that shows it.
// TODO(room-building): loading the art. Until then there is none: each setup reports a failed load.
class CellItem final : public Behaviour {
 public:
  static void Describe(Fields<CellItem>& fields);

  /// Reads the definition; loading starts with `SetupWithCell`.
  void SetItemId(int itemId);
  const Ref<Items::ICellBoardItem>& ItemInfo() const { return _itemInfo; }
  int ItemId() const { return _itemInfo->ItemId(); }
  Core::IntVector2 Size() const { return _itemInfo->Size(); }
  /// None until the art has loaded.
  const Ref<SceneObject>& LoadedItem() const { return _loadedItem; }

  void SetupWithCell(Cell& cell);

  Multicast<void()> CellItemLoaded;
  Multicast<void(const Ref<SceneObject>& loaded)> CellItemFullyLoaded;
  Multicast<void()> CellItemLoadFailed;

  /// Of the cell's box collider.
  float colliderHeight = 2;

 private:
  Ref<Items::ICellBoardItem> _itemInfo = Items::NullCellBoardItem::Instance();
  Ref<SceneObject> _loadedItem;
};

/// The entities that a cell's item places.
// TODO(room-building): the entities themselves.
class MultiEntityItem final : public Behaviour {
 public:
  void InitializeWithEntities(const std::vector<Ref<EntityMessage>>& entities) {}
};

}  // namespace Tarnix::CellBoard
