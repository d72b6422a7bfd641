#pragma once

#include "core/lifecycle/managed_singleton.h"

namespace Tarnix::CellBoard {

/// The items that the player owns but has not placed.
// TODO(room-building): the storage itself. Until then it takes nothing.
class BoardStorageManager final : public Core::ManagedSingleton<BoardStorageManager> {
 public:
  bool StoreBoardItem(int itemId, int quantity, bool checkStorageCapacity, bool sendEvent) {
    return false;
  }
  int GetItemCountInStorage(int itemId) const { return 0; }
};

}  // namespace Tarnix::CellBoard
