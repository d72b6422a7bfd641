#pragma once

#include "base/object.h"

namespace Tarnix::Items {

/// Knows which item is the next level of which.
// TODO(room-building): the index of upgrades. Until then no item has a next level.
class ItemUpgradeManager final : public Object {
 public:
  static Ref<ItemUpgradeManager> Instance() { return New<ItemUpgradeManager>(); }

  /// 0 when there is none.
  int NextLevelItemId(int itemId) const { return 0; }
};

}  // namespace Tarnix::Items
