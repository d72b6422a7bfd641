#include "dormant/board/model/board_storage_access.h"

namespace Tarnix::CellBoard {

// Filled before the engine starts and kept for the whole run, as a registry is.

Delegate<int(int itemId)>& BoardStorageAccess::AvailableSpaceForItem() {
  static Delegate<int(int)> hook;
  return hook;
}

Delegate<bool(int itemId)>& BoardStorageAccess::StoreOneWithoutEvent() {
  static Delegate<bool(int)> hook;
  return hook;
}

Delegate<Ref<UserItemDictionaryMessage>()>& BoardStorageAccess::UserItems() {
  static Delegate<Ref<UserItemDictionaryMessage>()> hook;
  return hook;
}

}  // namespace Tarnix::CellBoard
