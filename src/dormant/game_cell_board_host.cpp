/*
 * Turns the board's calls into calls on the live game: item lookups go to the item factory,
 * payments to the currency managers, and what happens on the board goes out as events on the event
 * bus. One host object does this, and `InstallGameCellBoardHost` hands it to the locator. The
 * object keeps no state and looks up a manager at each use, so it never holds one that has since
 * been replaced. Plain amounts of cash and favor points go through the legacy currency manager,
 * while costs made from a message group go through `CurrencyManagerFactory`.
 */
#include "dormant/game_cell_board_host.h"

#include "client/context/user_info.h"
#include "core/events/event_manager.h"
#include "dormant/board/host/cell_board_host.h"
#include "features/economy/currency/currency_converter.h"
#include "features/economy/currency/legacy_currency_manager.h"
#include "features/economy/rewards/interactive_reward.h"
#include "game_data/currency/currency_amount_group.h"
#include "game_data/currency/currency_cost.h"
#include "game_data/currency/currency_manager.h"
#include "game_data/events/game_events.h"
#include "game_data/items/item.h"
#include "game_data/items/item_factory.h"
#include "game_data/items/item_upgrade_manager.h"

namespace Tarnix {
namespace {

class GameCellBoardHost final : public CellBoard::ICellBoardHost {
 public:
  Ref<Items::ICellBoardItem> LoadItem(int itemId) const override {
    return Items::ItemFactory::LoadById<Items::ICellBoardItem>(itemId);
  }
  std::string ItemName(int itemId) const override {
    return Items::ItemFactory::LoadById<Items::IItem>(itemId)->Name();
  }
  Ref<Items::IItem> LoadGeneralItem(int itemId) const override {
    return Items::ItemFactory::LoadById<Items::IItem>(itemId);
  }
  int BaseItemId(int itemId) const override {
    return Items::ItemUpgradeManager::Instance()->BaseItemId(itemId);
  }
  void AddCash(int amount) override {
    Currency::LegacyCurrencyManagerFactory::GetCurrencyManager()->AddCurrency(
        amount, Currency::CurrencyType::CASH);
  }
  void AddFavorPoints(int amount) override {
    Currency::LegacyCurrencyManagerFactory::GetCurrencyManager()->AddCurrency(
        amount, Currency::CurrencyType::FAVORPOINTS);
  }
  // The event carries the item id alone, so a listener that needs the new count has to look it up;
  // `ItemGained` passes a quantity along.
  void ItemCountChanged(int itemId) override {
    Events::EventManager::Broadcast(Events::UpdateHaveItemEvent(itemId));
  }
  void ItemGained(int itemId, int quantity) override {
    Events::EventManager::Broadcast(Events::GainItemEvent(itemId, quantity));
  }
  void CoinsSpentOnItem(int coins, int itemId) override {
    Events::EventManager::Broadcast(Events::SpendCoinsOnItemQuestEvent(coins, itemId));
  }
  void ItemPlaced(int itemId) override {
    Events::EventManager::Broadcast(Events::PlaceItemEvent(itemId));
  }
  void ItemAddedOrRemovedFromBoard(int itemId) override {
    Events::EventManager::Broadcast(Events::ItemAddedOrRemovedFromBoardEvent(itemId));
  }
  // Only the id after the upgrade is sent. A listener that needs the item it came from has to work
  // that out from this id.
  void ItemUpgraded(int newItemId) override {
    Events::EventManager::Broadcast(Events::UpgradeItemEvent(newItemId));
  }
  int ProratedFertilizeCost(int maturity, int baseCost, int secondsToMaturity,
                            int timeInterval) const override {
    return Currency::CurrencyConverterFactory::GetFactory()->ProratedFertilizeCost(
        maturity, baseCost, secondsToMaturity, timeInterval);
  }
  bool CanAffordFavor(int cost) const override {
    return Favor()->CheckIfUserCanAfford(cost, Currency::CurrencyType::FAVORPOINTS);
  }
  int FavorMissing(int cost) const override {
    return Favor()->CurrencyMissing(cost, Currency::CurrencyType::FAVORPOINTS);
  }
  // Doesn't ask `CanAffordFavor` first: the manager's own result goes back unchanged, and it is
  // the one to act on.
  bool SpendFavor(int cost) override {
    return Favor()->SpendCurrency(cost, Currency::CurrencyType::FAVORPOINTS);
  }

  void EnableInteractiveRewards() override {
    Rewards::InteractiveReward::EnableInteractiveRewards();
  }
  void DisableInteractiveRewards() override {
    Rewards::InteractiveReward::DisableInteractiveRewards();
  }

  int UserLevel() const override { return Core::UserInfo::Instance()->Level(); }
  bool CanAffordCash(int cost) const override {
    return Favor()->CheckIfUserCanAfford(cost, Currency::CurrencyType::CASH);
  }
  bool SpendCash(int cost) override {
    return Favor()->SpendCurrency(cost, Currency::CurrencyType::CASH);
  }
  // A missing group and a cost that `IsValid` rejects both come back as null, so a caller has one
  // check to make before it passes the cost on by reference to `CanAffordCurrencyCost` or
  // `SpendCurrencyCost`.
  Ref<Currency::ICurrencyCost> MakeCurrencyCost(
      const Ref<GameCurrencyAmountGroupMessage>& group) const override {
    if (!group) return nullptr;
    const auto cost = Currency::GameCurrencyCost::CreateGameCurrencyCost(group);
    return Currency::IsValid(cost) ? cost : nullptr;
  }
  // Asks the manager that handles whole costs, not the legacy one behind `Favor()`.
  // `SpendCurrencyCost` uses the same one, so check and payment agree on where the balance is
  // kept.
  bool CanAffordCurrencyCost(const Currency::ICurrencyCost& cost) const override {
    return Currency::CurrencyManagerFactory::GetCurrencyManager()->CheckIfUserCanAffordAll(cost);
  }
  bool SpendCurrencyCost(const Currency::ICurrencyCost& cost) override {
    return Currency::CurrencyManagerFactory::GetCurrencyManager()->SpendAllCurrency(cost);
  }
  // The way back from `MakeCurrencyCost`, but with another rule for nothing: a null cost gives an
  // empty group, not null, so the result can be used without a check.
  Ref<GameCurrencyAmountGroupMessage> CurrencyGroupOf(
      const Currency::ICurrencyCost* cost) const override {
    auto group = New<GameCurrencyAmountGroupMessage>();
    // The initializer takes a counted reference to a non-const cost, which the const pointer can't
    // give; the cast is there only to make one for the call.
    if (cost)
      Currency::InitializeFromICurrencyCost(
          *group, Ref<Currency::ICurrencyCost>(const_cast<Currency::ICurrencyCost*>(cost)));
    return group;
  }
  // One start makes two events, because listeners follow it by different ids: first the craft's
  // own id, then the item id of the cell it runs in. Dropping either one silences its listeners.
  void CraftStarted(int craftId, int cellItemId) override {
    Events::EventManager::Broadcast(Events::StartCraftEvent(craftId));
    Events::EventManager::Broadcast(Events::StartCraftWithItemIdEvent(cellItemId));
  }
  void CraftHarvested(int craftId) override {
    Events::EventManager::Broadcast(Events::HarvestCraftEvent(craftId));
  }
  void GlobalCraftProductHarvested(int productItemId) override {
    Events::EventManager::Broadcast(Events::HarvestGlobalCraftProductEvent(productItemId));
  }

 private:
  // Serves cash as well as favor points, whatever its name says: the currency type in each call
  // picks the balance. It is fetched anew each time rather than cached.
  static Ref<Currency::ILegacyCurrencyManager> Favor() {
    return Currency::LegacyCurrencyManagerFactory::GetCurrencyManager();
  }
};

}  // namespace

void InstallGameCellBoardHost() {
  CellBoard::CellBoardHostLocator::Set(New<GameCellBoardHost>());
}

}  // namespace Tarnix
