/*
 * Looks up an item's next level once, at construction, and gathers that level's parts and cash
 * cost into one list that the other methods work from. Buying grants what is missing for favor
 * points and then tells the model's listeners; using spends the whole list, cash included. Both
 * answer with a bool, so the caller knows whether to go on.
 */
#include "dormant/board/items/item_upgrade_model.h"

#include "client/change_events/change_event_controller.h"
#include "core/events/event_manager.h"
#include "dormant/board/items/cell_board_item_manager.h"
#include "features/economy/currency/legacy_currency_manager.h"
#include "game_data/events/game_events.h"
#include "game_data/items/item_upgrade_manager.h"

namespace Tarnix::Items {

using Currency::CurrencyType;

ItemUpgradeModel::ItemUpgradeModel(int itemId)
    : _upgradedItem(ItemUpgradeManager::Instance()->NextLevelItem(itemId)) {
  // Without a next level the list stays empty, and neither parts nor cost are asked of the item.
  if (!HasUpgrade()) return;
  _partsForUpgrade->AppendParts(_upgradedItem->Parts());
  _partsForUpgrade->AppendCurrencyPart(CurrencyType::CASH, _upgradedItem->Cost());
}

bool ItemUpgradeModel::IsUpgradeUnlocked() const {
  return _partsForUpgrade->AllPartsUnlocked() && _upgradedItem->IsUnlocked();
}

int ItemUpgradeModel::BuyAllPartsCurrencyMissing() const {
  return Currency::LegacyCurrencyManagerFactory::GetCurrencyManager()->CurrencyMissing(
      BuyAllCost(), CurrencyType::FAVORPOINTS);
}

bool ItemUpgradeModel::BuyAllParts() {
  // Kept from before the grant: the cost follows the player's holdings, so asking again after
  // GrantAll could give another sum than the one checked.
  const int cost = BuyAllCost();
  const auto wallet = Currency::LegacyCurrencyManagerFactory::GetCurrencyManager();
  if (!wallet->CheckIfUserCanAfford(cost, CurrencyType::FAVORPOINTS)) return false;
  // Built before the grant, so that it lists what was missing. The target is the item that the
  // upgrade makes.
  Core::ChangeEventControllerLocator::Get()->AddChangeEvent(
      _partsForUpgrade->CreateBuyAllItemsChangeEventMessage(
          Core::ChangeEvents::BuyAllItemsChangeEventSource::UPGRADE, _upgradedItem->ItemId()));
  _partsForUpgrade->GrantAll();
  wallet->SpendCurrency(cost, CurrencyType::FAVORPOINTS);
  UpgradeModelChanged(*this);
  return true;
}

bool ItemUpgradeModel::UseAllParts() {
  // This loop only announces the cash that goes into the upgrade; the spending itself is left to
  // SpendAll.
  for (const auto& part : _partsForUpgrade->Parts()) {
    if (CellBoardItemManager::Instance()->GetCurrencyType(part->PartId()) == CurrencyType::CASH) {
      Events::EventManager::Broadcast(
          Events::SpendCoinsOnItemQuestEvent(part->QuantityNeeded(), _upgradedItem->ItemId()));
    }
  }
  return _partsForUpgrade->SpendAll();
}

}  // namespace Tarnix::Items
