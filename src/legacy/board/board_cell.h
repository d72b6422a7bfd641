#pragma once

#include <cstdint>

#include "base/object.h"
#include "engine/scene/scene_object.h"

namespace Tarnix::CellBoard {

/// One square of the room-building board.
// TODO(room-building): the board itself. Until then no cell holds anything.
class Cell final : public Object {
 public:
  static Ref<Cell> GetCellWithCellId(uint64_t cellId) { return nullptr; }
  static Ref<Cell> GetCellWithCategory(int category, int subcategory) { return nullptr; }
  /// The first valid cell that holds the item; empty when none does.
  static Ref<Cell> GetCellWithItemId(int itemId) { return nullptr; }
  /// The first valid cell whose item is a level of that base item.
  static Ref<Cell> GetCellWithBaseItemId(int baseItemId) { return nullptr; }

  /// The scene object that the player selects to pick the cell.
  Ref<SceneObject> GetGameObject() const { return nullptr; }
  float GetItemColliderHeight() const { return 0; }
  /// Clamped at 0.
  void SetItemColliderHeight(float height) {}
};

}  // namespace Tarnix::CellBoard
