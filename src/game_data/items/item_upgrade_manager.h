#pragma once

#include "base/ordered_map.h"
#include "base/static.h"
#include "base/subscription.h"
#include "core/lifecycle/disposable.h"
#include "game_data/items/i_cell_board_item.h"

namespace Tarnix::Items {

/// Board items form upgrade chains: an item whose requirement names another is that item's next
/// level. The chains are built from the catalogue and rebuilt whenever it changes; without a list
/// of board items every item is a chain of its own.
class ItemUpgradeManager final : public Core::IDisposable {
 public:
  /// One step down a chain.
  struct ItemUpgradeInfo {
    /// The item that this one upgrades from.
    Ref<ICellBoardItem> baseItem;
    /// The level of `baseItem`; the chain's base item is 1.
    int level = 0;
  };

  /// Made and initialised on first use.
  static Ref<ItemUpgradeManager> Instance();

  /// Listens to the catalogue and builds the chains; once.
  void Init();
  /// Stops listening; the chains stay as they are.
  void Dispose() override;

  /// The null board item when there is none.
  Ref<ICellBoardItem> NextLevelItem(int itemId) const;
  Ref<ICellBoardItem> PreviousLevelItem(int itemId) const;
  /// 0 when there is none.
  int NextLevelItemId(int itemId) const;
  int PreviousLevelItemId(int itemId) const;
  /// The level of the item below; 0 when none is.
  int PreviousLevelItemLevel(int itemId) const;
  int ItemLevel(int itemId) const { return PreviousLevelItemLevel(itemId) + 1; }
  /// The first item of its chain, or the item itself when it is in none.
  Ref<ICellBoardItem> BaseItem(int itemId) const;
  int BaseItemId(int itemId) const;
  bool IsBaseItem(int itemId) const { return itemId == BaseItemId(itemId); }
  /// The last item of the chain above; the item itself when nothing is above it.
  int TopLevelItemId(int itemId) const;
  int TotalUpgradeLevels(int itemId) const {
    return PreviousLevelItemLevel(TopLevelItemId(itemId)) + 1;
  }

 private:
  void ConstructMap();

  /// The shared one, made on first use.
  static inline Static<Ref<ItemUpgradeManager>> _instance;
  /// By the id that the next level requires.
  OrderedMap<int, Ref<ICellBoardItem>> _upgradeMap;
  OrderedMap<int, ItemUpgradeInfo> _itemToBaseMap;
  bool _initialized = false;
  Subscription _itemListUpdated;
};

}  // namespace Tarnix::Items
