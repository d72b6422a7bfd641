#pragma once

#include "base/multicast.h"
#include "dormant/board/items/constructable_parts.h"
#include "game_data/items/i_cell_board_item.h"

namespace Tarnix::Items {

/// One upgrade step of one board item: the next level, the parts it takes, and the two ways to
/// complete it, buying every missing part with favor points or using up the parts held. The model
/// is built once; its parts read the player's holdings whenever asked.
class ItemUpgradeModel final : public Object {
 public:
  explicit ItemUpgradeModel(int itemId);

  /// The null board item when there is no next level.
  const Ref<ICellBoardItem>& UpgradedItem() const { return _upgradedItem; }
  const Ref<ConstructablePartList>& PartsForUpgrade() const { return _partsForUpgrade; }

  bool HasUpgrade() const { return IsValid(_upgradedItem); }
  bool IsUpgradeUnlocked() const;
  int UpgradeUnlockLevel() const { return _upgradedItem->MinLevel(); }
  bool NeedsParts() const { return _partsForUpgrade->NeedsParts(); }
  /// In favor points.
  int BuyAllCost() const { return _partsForUpgrade->BuyAllCost(); }
  int BuyAllPartsCurrencyMissing() const;

  /// Buys what is missing and reports the purchase; false, changing nothing, when the player's
  /// favor points don't cover it.
  bool BuyAllParts();
  /// Spends the parts; false at the first that can't be spent.
  bool UseAllParts();

  /// What hears the model after its parts were bought.
  using UpgradeModelCallback = Multicast<void(ItemUpgradeModel& model)>;
  /// Raised after the parts were bought. It starts with no handler: raised to nobody, an event
  /// does nothing, so it needs none that does nothing.
  UpgradeModelCallback UpgradeModelChanged;

 private:
  Ref<ICellBoardItem> _upgradedItem;
  Ref<ConstructablePartList> _partsForUpgrade = New<ConstructablePartList>();
};

}  // namespace Tarnix::Items
