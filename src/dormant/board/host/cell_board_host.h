#pragma once

#include <string>

#include "base/object.h"
#include "game_data/items/i_cell_board_item.h"
#include "game_data/items/item.h"

namespace Tarnix {
class GameCurrencyAmountGroupMessage;
}  // namespace Tarnix

namespace Tarnix::Currency {
class ICurrencyCost;
}

namespace Tarnix::CellBoard {

/// What the board takes from the game that sits above it: item definitions and upgrade chains, the
/// player's cash, and the game-event bus that quests count from. The game installs its own at
/// start-up; until then the board sees only the null item, pays nothing and tells nobody.
class ICellBoardHost : public virtual Object {
 public:
  /// The null item for an unknown id.
  virtual Ref<Items::ICellBoardItem> LoadItem(int itemId) const = 0;
  /// The name of the general item with that id; empty when there is none.
  virtual std::string ItemName(int itemId) const = 0;
  /// The general item with that id; the null item when there is none. A host that knows its items
  /// by name alone makes one of the id and that name.
  virtual Ref<Items::IItem> LoadGeneralItem(int itemId) const;
  /// The first item of its upgrade chain; an item that needs no other is its own base.
  virtual int BaseItemId(int itemId) const = 0;
  /// Cash of the legacy currencies; a negative amount takes it away.
  virtual void AddCash(int amount) = 0;
  virtual void AddFavorPoints(int amount) = 0;

  // The game events that board actions raise.
  virtual void ItemGained(int itemId, int quantity) = 0;
  virtual void CoinsSpentOnItem(int coins, int itemId) = 0;
  virtual void ItemPlaced(int itemId) = 0;
  virtual void ItemAddedOrRemovedFromBoard(int itemId) = 0;
  virtual void ItemUpgraded(int newItemId) = 0;
  /// How many the player holds of it has changed.
  virtual void ItemCountChanged(int itemId) = 0;

  // What finishing a building early takes of the game. Without one, nothing can be afforded.
  /// The favor points that finish it now, from the whole price and the time left.
  virtual int ProratedFertilizeCost(int maturity, int baseCost, int secondsToMaturity,
                                    int timeInterval) const {
    return baseCost;
  }
  virtual bool CanAffordFavor(int cost) const { return false; }
  /// Negative when the player has more than enough.
  virtual int FavorMissing(int cost) const { return cost; }
  virtual bool SpendFavor(int cost) { return false; }

  /// The reward pickups on the board show while every disable has been matched by an enable.
  virtual void EnableInteractiveRewards() {}
  virtual void DisableInteractiveRewards() {}

  // What crafting takes of the game. Without one, the player is of no level and can pay nothing.
  virtual int UserLevel() const { return 0; }
  virtual bool CanAffordCash(int cost) const { return false; }
  virtual bool SpendCash(int cost) { return false; }
  /// Empty for no group, or one that asks for nothing.
  virtual Ref<Currency::ICurrencyCost> MakeCurrencyCost(
      const Ref<GameCurrencyAmountGroupMessage>& group) const {
    return nullptr;
  }
  virtual bool CanAffordCurrencyCost(const Currency::ICurrencyCost& cost) const { return false; }
  virtual bool SpendCurrencyCost(const Currency::ICurrencyCost& cost) { return false; }
  /// The wire form of a cost; an empty group for none.
  virtual Ref<GameCurrencyAmountGroupMessage> CurrencyGroupOf(
      const Currency::ICurrencyCost* cost) const;
  /// The game events of crafting, which quests count.
  virtual void CraftStarted(int craftId, int cellItemId) {}
  virtual void CraftHarvested(int craftId) {}
  virtual void GlobalCraftProductHarvested(int productItemId) {}
};

class NullCellBoardHost final : public ICellBoardHost {
 public:
  Ref<Items::ICellBoardItem> LoadItem(int itemId) const override {
    return Items::NullCellBoardItem::Instance();
  }
  std::string ItemName(int itemId) const override { return ""; }
  int BaseItemId(int itemId) const override { return itemId; }
  void AddCash(int amount) override {}
  void AddFavorPoints(int amount) override {}
  void ItemGained(int itemId, int quantity) override {}
  void CoinsSpentOnItem(int coins, int itemId) override {}
  void ItemPlaced(int itemId) override {}
  void ItemAddedOrRemovedFromBoard(int itemId) override {}
  void ItemUpgraded(int newItemId) override {}
  void ItemCountChanged(int itemId) override {}
};

namespace CellBoardHostLocator {
/// The null host until one is set.
Ref<ICellBoardHost> Get();
void Set(Ref<ICellBoardHost> host);
}  // namespace CellBoardHostLocator

}  // namespace Tarnix::CellBoard
