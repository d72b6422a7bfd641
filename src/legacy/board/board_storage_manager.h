#pragma once

#include "core/lifecycle/managed_singleton.h"
#include "protocol/messages/board/cell_board.gen.h"

namespace Tarnix::CellBoard {

/// The items that the player owns but has not placed.
// TODO(room-building): the storage itself. Until then it holds and takes nothing.
class BoardStorageManager final : public Core::ManagedSingleton<BoardStorageManager> {
 public:
  bool StoreBoardItem(int itemId, int quantity, bool checkStorageCapacity, bool sendEvent) {
    return false;
  }
  bool UnstoreItem(int itemId, int quantity) { return false; }
  bool HasItem(int itemId, int quantity = 1) const { return false; }
  int GetItemCountInStorage(int itemId) const { return 0; }
  int GetAvailableSpaceForItem(int itemId) const { return 0; }
  /// Item id to its stored count; without a board a new empty one on every call.
  Ref<UserItemDictionaryMessage> UserItems() const { return New<UserItemDictionaryMessage>(); }
};

}  // namespace Tarnix::CellBoard
