/*
 * Turns the server's record of a board item into sizes, prices, flags and purchases. An item has
 * either a valid currency cost or a legacy price in favor points or cash, and CashCost,
 * CanPurchase and Purchase all branch on that same test. Income and the legacy price pass through
 * shared hooks, and unlocking through shared criteria, so a change to those reaches every item.
 * Currency costs and rewards are built on first request and kept in the item.
 */
#include "dormant/board/items/cell_board_item.h"

#include "base/errors.h"
#include "base/numbers.h"
#include "client/context/shared_constants.h"
#include "client/context/user_info.h"
#include "core/time/time_utils.h"
#include "dormant/board/items/cell_board_item_manager.h"
#include "dormant/board/space/cell_board_extensions.h"
#include "features/economy/currency/legacy_currency_manager.h"
#include "game_data/currency/currency_cost.h"
#include "game_data/currency/currency_manager.h"
#include "game_data/currency/currency_reward.h"

namespace Tarnix::Items {

using CellBoard::CellBoardExtensions::ServerToClientDistance;

Core::IntVector2 CellBoardItem::Size() const {
  return {ServerToClientDistance(_message->height), ServerToClientDistance(_message->width)};
}

int CellBoardItem::TileCount() const {
  // Each side comes from the server; their product is worked out wide so that it can't wrap.
  const Core::IntVector2 size = Size();
  // Scene sides of 100000 by 100000 would make 10000000000 tiles, which comes back as 2147483647.
  return SaturateToInt(SaturatingMultiply(size.x, size.y));
}

int CellBoardItem::Income() const {
  return CellBoardItemHooks::IncomeHooks()->Apply(*this, _message->income);
}

int CellBoardItem::LegacyCurrencyCost() const {
  // A favor cost of 1 or more wins over the plain cost: favorCost 5 with cost 200 gives 5, and
  // favorCost 0 with cost 200 gives 200. LegacyCurrencyType draws the line at the same point, so
  // the amount and its currency stay paired only if both change together.
  const int base = _message->favorCost >= 1 ? _message->favorCost : _message->cost;
  return CellBoardItemHooks::LegacyCurrencyCostHook()->GetValue(*this, base);
}

Currency::CurrencyType CellBoardItem::LegacyCurrencyType() const {
  return _message->favorCost > 0 ? Currency::CurrencyType::FAVORPOINTS
                                 : Currency::CurrencyType::CASH;
}

int CellBoardItem::CashCost() const {
  const Ref<Currency::ICurrencyCost> cost = CurrencyCost();
  // Only the cash part of a currency cost is reported; amounts in its other currencies are not
  // added in.
  if (Currency::IsValid(cost)) {
    const auto amount =
        Currency::GetCurrencyAmount(*cost, Core::SharedConstants::Instance()->CashCurrencyId());
    // A price past an int's reach costs the most an int holds: cut to its low 32 bits, it could
    // come out as a small price, or a negative one, that the player could pay.
    return SaturateToInt(amount->Amount());
  }
  // An item priced in favor points takes no cash, so favorCost 5 gives 0 here. Otherwise the
  // legacy price applies, with its hook.
  return _message->favorCost > 0 ? 0 : LegacyCurrencyCost();
}

Ref<Currency::ICurrencyCost> CellBoardItem::CurrencyCost() const {
  // The built cost is kept, so putting another group in the record later has no effect on it. A
  // record without a group gets the shared null cost, which gives callers an object to test.
  if (!_currencyCost) {
    _currencyCost =
        _message->costCurrencyGroup
            ? Currency::GameCurrencyCost::CreateGameCurrencyCost(_message->costCurrencyGroup)
            : Currency::NullCurrencyCost::Instance();
  }
  return _currencyCost;
}

Ref<Currency::ICurrencyCost> CellBoardItem::FertilizeCurrencyCost() const {
  if (!_fertilizeCurrencyCost) {
    _fertilizeCurrencyCost = _message->fertilizeCostCurrencyGroup
                                 ? Currency::GameCurrencyCost::CreateGameCurrencyCost(
                                       _message->fertilizeCostCurrencyGroup)
                                 : Currency::NullCurrencyCost::Instance();
  }
  return _fertilizeCurrencyCost;
}

Ref<Currency::ICurrencyReward> CellBoardItem::CurrencyReward() const {
  if (!_currencyReward) {
    _currencyReward =
        _message->rewardCurrencyGroup
            ? Currency::GameCurrencyReward::CreateGameCurrencyReward(_message->rewardCurrencyGroup)
            : Currency::NullCurrencyReward::Instance();
  }
  return _currencyReward;
}

int CellBoardItem::StorageCapacity() const {
  return _message->storage ? _message->storage->capacity : 0;
}

bool CellBoardItem::IsUnlocked() const {
  // The criteria are typed for a non-const item, so this const method casts its own constness away
  // to pass itself. A rule that altered the item would do so from inside a mere query.
  return CellBoardItemCriteria::UnlockedCriteria()->IsCriterionMet(
      Ref<ICellBoardItem>(const_cast<CellBoardItem*>(this)));
}

bool CellBoardItem::HasFlag(int flag) const {
  // Each flag is a single bit, so several can be set at once: flags of 12 make an item both loot
  // (4) and storable (8), but not non-sellable.
  return ItemFlags::IsSet(_message->flags, flag);
}

bool CellBoardItem::NeedsEarlyUnlock() const {
  return HasFlag(ItemFlags::FLAG_NEEDS_EARLY_UNLOCK);
}

bool CellBoardItem::IsLoot() const {
  return HasFlag(ItemFlags::FLAG_LOOT);
}

bool CellBoardItem::IsStorable() const {
  return HasFlag(ItemFlags::FLAG_STORABLE);
}

bool CellBoardItem::IsNonSellable() const {
  return HasFlag(ItemFlags::FLAG_NONSELLABLE);
}

bool CellBoardItem::IsNonMovable() const {
  return HasFlag(ItemFlags::FLAG_NONMOVABLE);
}

bool CellBoardItem::IsOnSale() const {
  // A presale cost of 0 means there was none. Presale 100 with cost 80 is on sale, while 100 with
  // 100 is not.
  return _message->presaleCost != 0 && _message->cost != _message->presaleCost;
}

bool CellBoardItem::IsRewardOfType(RewardItemMessage_ItemRewardType type) const {
  // An item without a reward matches no type, so all three loot queries answer false for it.
  return _message->rewardItem && _message->rewardItem->rewardType == type;
}

bool CellBoardItem::IsLootCash() const {
  return IsRewardOfType(RewardItemMessage_ItemRewardType::ITEM_REWARD_TYPE_LOOT_CASH);
}

bool CellBoardItem::IsLootExp() const {
  return IsRewardOfType(RewardItemMessage_ItemRewardType::ITEM_REWARD_TYPE_LOOT_EXP);
}

bool CellBoardItem::IsLootFavor() const {
  return IsRewardOfType(RewardItemMessage_ItemRewardType::ITEM_REWARD_TYPE_LOOT_FAVOR);
}

bool CellBoardItem::IsExpired() const {
  const int64_t end = _message->releaseEndTime;
  // An end time of 0 means the item never expires. With an end of 500 it is still current at 500
  // and expired at 501.
  return end != 0 && end < Core::TimeUtils::Now();
}

bool CellBoardItem::IsEarlyUnlocked() const {
  // Items without the flag count as unlocked and the user's record isn't asked. The others are
  // looked up by the key of the general item that shares this id.
  if (!NeedsEarlyUnlock()) return true;
  return Core::UserInfo::Instance()->HasUnlockedItem(
      ItemFactory::LoadById<IItem>(ItemId())->ItemKey());
}

bool CellBoardItem::HasEntity(int entityId) const {
  for (const Ref<EntityMessage>& entity : _message->entities) {
    // Empty entries in the list are passed over.
    if (entity && entity->entityId == entityId) return true;
  }
  return false;
}

bool CellBoardItem::CanPurchase() const {
  const Ref<Currency::ICurrencyCost> cost = CurrencyCost();
  // A valid currency cost decides alone, even when the legacy price would be affordable. Purchase
  // must keep the same branch.
  if (Currency::IsValid(cost)) {
    return Currency::CurrencyManagerFactory::GetCurrencyManager()->CheckIfUserCanAffordAll(*cost);
  }
  return Currency::LegacyCurrencyManagerFactory::GetCurrencyManager()->CheckIfUserCanAfford(
      LegacyCurrencyCost(), LegacyCurrencyType());
}

// Doesn't call CanPurchase and reports no result, so the caller has to check first.
void CellBoardItem::Purchase() {
  // The price checked is the price paid: an item with a currency price doesn't also pay its
  // legacy price, which nothing made sure the player could afford.
  const Ref<Currency::ICurrencyCost> cost = CurrencyCost();
  if (Currency::IsValid(cost)) {
    Currency::CurrencyManagerFactory::GetCurrencyManager()->SpendAllCurrency(*cost);
    return;
  }
  Currency::LegacyCurrencyManagerFactory::GetCurrencyManager()->SpendCurrency(LegacyCurrencyCost(),
                                                                              LegacyCurrencyType());
}

Ref<ICellBoardItem> CellBoardItemList::LoadById(int itemId) const {
  throw NotImplementedError("The board items are looked up through the item factory.");
}

// Throws just as LoadById does, so it can't serve as a test before a lookup.
bool CellBoardItemList::IsValid(int itemId) const {
  throw NotImplementedError("The board items are looked up through the item factory.");
}

}  // namespace Tarnix::Items
