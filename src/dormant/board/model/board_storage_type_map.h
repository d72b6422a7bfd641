#pragma once

#include "client/context/game_context_model.h"
#include "protocol/messages/core/collections.gen.h"

namespace Tarnix::Items {
class ICellBoardItem;
}

namespace Tarnix::CellBoard {

/// The storage type of each kind of item, by "category-subcategory", "category-0" or "Default".
class BoardStorageTypeMap final
    : public Core::GameContextModel<StringToIntDictionaryMessage, BoardStorageTypeMap> {
 public:
  static constexpr char kDefaultStorageTypeKey[] = "Default";

  /// 0 for an item that isn't valid, or that no key names.
  int StorageTypeForItem(const Items::ICellBoardItem& item) const;
};

}  // namespace Tarnix::CellBoard
