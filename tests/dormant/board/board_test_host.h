#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "base/ordered_map.h"
#include "dormant/board/host/cell_board_host.h"
#include "dormant/board/items/simple_cell_board_item.h"

// Board hosts for tests that build a board, its storage or its crafts without the game above it.
// A test derives from one and overrides only what it looks at.
namespace Tarnix::Testing {

/// Every positive item id is a plain one-cell item, and the game events go nowhere.
class PlainItemsHost : public CellBoard::ICellBoardHost {
 public:
  Ref<Items::ICellBoardItem> LoadItem(int itemId) const override {
    if (itemId < 1) return Items::NullCellBoardItem::Instance();
    return New<CellBoard::SimpleCellBoardItem>(itemId);
  }
  std::string ItemName(int) const override { return ""; }
  int BaseItemId(int itemId) const override { return itemId; }
  void AddCash(int) override {}
  void AddFavorPoints(int) override {}
  void ItemGained(int, int) override {}
  void CoinsSpentOnItem(int, int) override {}
  void ItemPlaced(int) override {}
  void ItemAddedOrRemovedFromBoard(int) override {}
  void ItemUpgraded(int) override {}
  void ItemCountChanged(int) override {}
};

/// Only the items that the test adds, by id. It keeps the cash that it is paid, and the items
/// gained and placed as lines: "gain 7", "place 7".
class AddedItemsHost : public CellBoard::ICellBoardHost {
 public:
  Ref<Items::ICellBoardItem> LoadItem(int itemId) const override {
    const Ref<CellBoard::SimpleCellBoardItem>* item = items.Find(itemId);
    return item ? Ref<Items::ICellBoardItem>(*item) : Items::NullCellBoardItem::Instance();
  }
  int BaseItemId(int itemId) const override { return itemId; }
  std::string ItemName(int) const override { return {}; }
  void AddCash(int amount) override { cash += amount; }
  void AddFavorPoints(int) override {}
  void ItemGained(int itemId, int) override { events.push_back("gain " + std::to_string(itemId)); }
  void CoinsSpentOnItem(int, int) override {}
  void ItemPlaced(int itemId) override { events.push_back("place " + std::to_string(itemId)); }
  void ItemAddedOrRemovedFromBoard(int) override {}
  void ItemUpgraded(int) override {}
  void ItemCountChanged(int) override {}

  Ref<CellBoard::SimpleCellBoardItem> Add(int itemId, Core::IntVector2 size = {1, 1}) {
    const auto item = New<CellBoard::SimpleCellBoardItem>(itemId, size);
    items[itemId] = item;
    return item;
  }

  OrderedMap<int, Ref<CellBoard::SimpleCellBoardItem>> items;
  std::vector<std::string> events;
  int cash = 0;
};

/// A plain host whose player is at `level`, pays cash without limit and spends the `favor` it
/// has; finishing early costs the part of the price that the time left is of the whole.
class PayingHost : public PlainItemsHost {
 public:
  int ProratedFertilizeCost(int maturity, int baseCost, int secondsLeft, int) const override {
    if (maturity < 1) return 0;
    const int64_t cost = int64_t{baseCost} * secondsLeft / maturity;
    return static_cast<int>(std::clamp<int64_t>(cost, INT_MIN, INT_MAX));
  }
  bool CanAffordFavor(int cost) const override { return cost >= 0 && cost <= favor; }
  int FavorMissing(int cost) const override { return cost - favor; }
  bool SpendFavor(int cost) override { return CanAffordFavor(cost) && (favor -= cost, true); }
  int UserLevel() const override { return level; }
  bool CanAffordCash(int cost) const override { return cost >= 0; }
  bool SpendCash(int cost) override { return CanAffordCash(cost); }

  int favor = 0;
  int level = 10;
};

}  // namespace Tarnix::Testing
