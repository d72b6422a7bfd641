#pragma once

#include "base/delegate.h"
#include "protocol/messages/dormant/board/cell_board.gen.h"

namespace Tarnix::CellBoard {

/// What the board model asks of the board's storage, which stands above the model and answers for
/// itself: storage/board_storage_manager.cpp fills these as the program loads, from the storage
/// manager of the scene.
struct BoardStorageAccess {
  /// Room left in storage for one more of the item.
  static Delegate<int(int itemId)>& AvailableSpaceForItem();
  /// Stores one of the item within the storage's capacity, without an event of its own: the model
  /// queues the cell's.
  static Delegate<bool(int itemId)>& StoreOneWithoutEvent();
  /// The items kept in storage, or none.
  static Delegate<Ref<UserItemDictionaryMessage>()>& UserItems();
};

}  // namespace Tarnix::CellBoard
