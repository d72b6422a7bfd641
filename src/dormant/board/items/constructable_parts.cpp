/*
 * Works out what a construction still lacks, what that costs in favor points, and grants or spends
 * it. A part keeps only its target and progress and reads holdings from the board storage or the
 * currency manager at each call, so answers change as the player gains or spends. The non-virtual
 * missing count rests on virtual counts, which lets the list treat item and currency parts alike.
 * The factory picks the kind of part, and the list sums, filters, grants and spends over its
 * parts. Spending checks the whole list before it takes anything.
 */
#include "dormant/board/items/constructable_parts.h"

#include <algorithm>

#include "base/errors.h"
#include "base/numbers.h"
#include "base/static.h"
#include "base/totals.h"
#include "core/events/event_manager.h"
#include "dormant/board/items/cell_board_item_manager.h"
#include "dormant/board/storage/board_storage_manager.h"
#include "features/economy/currency/currency_converter.h"
#include "features/economy/currency/legacy_currency_manager.h"
#include "game_data/events/game_events.h"
#include "game_data/items/item_factory.h"

namespace Tarnix::Items {
namespace {

// Fetched at each use, so no part holds on to a manager.
Ref<Currency::ILegacyCurrencyManager> Wallet() {
  return Currency::LegacyCurrencyManagerFactory::GetCurrencyManager();
}

/// The converter's answer, or `unpriced` when it prices no currency.
template <class Value, class Ask>
Value Priced(Value unpriced, Ask ask) {
  // The factory lookup sits inside the try as well, so a missing implementation there or in the
  // converter's method gives the fallback. Any other exception still reaches the caller.
  try {
    return ask(*Currency::CurrencyPackageConverterFactory::GetCurrencyPackageConverter());
  } catch (const NotImplementedError&) {
    return unpriced;
  }
}

}  // namespace

int ConstructablePart::QuantityOwned() const {
  return CellBoard::BoardStorageManager::Instance()->GetNumberInStorage(_partId);
}

// The counts, the progress and the prices are the server's, each anywhere in an int's range: what
// they add up to, or multiply to, stays at the end of the range rather than wrap round.
int ConstructablePart::QuantityTowardProgress() const {
  // The first operand is widened so that the sum is done in 64 bits; adding two ints first could
  // overflow before the clamp sees the result.
  return SaturateToInt(int64_t{QuantityOwned()} + _progress);
}

// Shared by both kinds of part through the virtual progress count. Needing 10 with 4 held and 3 of
// progress leaves 3 missing; with 12 held the difference is -5, which becomes 0, so callers never
// see a negative count.
int ConstructablePart::QuantityMissing() const {
  return std::max(0, SaturateToInt(int64_t{_quantity} - QuantityTowardProgress()));
}

int ConstructablePart::BuyNowFavorCost() const {
  // The price of one item times the missing count. Two ints always multiply within 64 bits, so
  // only the final clamp can change the result; nothing missing costs 0.
  return SaturateToInt(int64_t{ItemFactory::LoadById<ICellBoardItem>(_partId)->FavorCost()} *
                       QuantityMissing());
}

std::vector<Ref<IItem>> ConstructablePart::PurchaseItemList() const {
  const int missing = QuantityMissing();
  if (missing <= 0) return {};
  return {New<Item>(_partId, missing)};
}

void ConstructablePart::GrantAll() {
  const int missing = QuantityMissing();
  // The missing count is never negative, so this leaves only real grants: a complete part stores
  // nothing and sends no event.
  if (missing == 0) return;
  // The items are stored before the event that reports them goes out.
  CellBoard::BoardStorageManager::Instance()->StoreBoardItem(_partId, missing, false, true);
  Events::EventManager::Broadcast(Events::GainItemEvent(_partId, missing));
}

// Having nothing missing is not enough to pay: a part needing 10 with 6 held and 4 of progress
// misses 0, yet this asks the storage for all 10.
bool ConstructablePart::SpendAll() {
  return CellBoard::BoardStorageManager::Instance()->UnstoreItem(_partId, _quantity);
}

bool ConstructablePart::IsUnlocked() const {
  return ItemFactory::LoadById<ICellBoardItem>(_partId)->IsUnlocked();
}

int ConstructablePart::MinLevel() const {
  return ItemFactory::LoadById<ICellBoardItem>(_partId)->MinLevel();
}

int ConstructableCurrencyPart::QuantityOwned() const {
  return Wallet()->CurrencyAmount(_currencyType);
}

int ConstructableCurrencyPart::QuantityTowardProgress() const {
  return SaturateToInt(int64_t{QuantityOwned()} + _progress);
}

int ConstructableCurrencyPart::BuyNowFavorCost() const {
  // Taken once, before the converter is asked, and negative for a surplus: needing 5 with 8 held
  // and no progress passes on -3.
  const int difference = Difference();
  return Priced(0, [&](Currency::ICurrencyPackageConverter& converter) {
    return converter.FavorCostForCurrency(difference, _currencyType);
  });
}

std::vector<Ref<IItem>> ConstructableCurrencyPart::PurchaseItemList() const {
  const int difference = Difference();
  return Priced(std::vector<Ref<IItem>>{}, [&](Currency::ICurrencyPackageConverter& converter) {
    return converter.PurchaseListForCurrency(difference, _currencyType);
  });
}

void ConstructableCurrencyPart::GrantAll() {
  const int difference = Difference();
  // The amount added is the converter's answer, which need not equal the difference. The fallback
  // of 0 leaves the wallet untouched below.
  const int amount = Priced(0, [&](Currency::ICurrencyPackageConverter& converter) {
    return converter.RewardAmountForCurrency(difference, _currencyType);
  });
  if (amount != 0) Wallet()->AddCurrency(amount, _currencyType);
}

bool ConstructableCurrencyPart::SpendAll() {
  return Wallet()->SpendCurrency(_quantity, _currencyType);
}

Ref<ConstructablePartFactory> ConstructablePartFactory::GetFactory() {
  if (!*_factoryInstance) *_factoryInstance = New<ConstructablePartFactory>();
  return *_factoryInstance;
}

Ref<ConstructablePart> ConstructablePartFactory::MakeConstructablePartWithProgress(int partId,
                                                                                   int quantity,
                                                                                   int progress) {
  // The item id alone decides the kind of part, so callers with mixed lists needn't tell
  // currencies from items.
  const Currency::CurrencyType currency = CellBoardItemManager::Instance()->GetCurrencyType(partId);
  if (currency != Currency::CurrencyType::NONE)
    return New<ConstructableCurrencyPart>(partId, quantity, progress, currency);
  return New<ConstructablePart>(partId, quantity, progress);
}

Ref<ConstructablePart> ConstructablePartFactory::MakeConstructablePartWithProgress(
    Currency::CurrencyType currencyType, int quantity, int progress) {
  // The id is derived from the currency here, while the part keeps the currency it was given and
  // pays by that.
  const int partId = CellBoardItemManager::Instance()->GetCurrencyItemId(currencyType);
  return New<ConstructableCurrencyPart>(partId, quantity, progress, currencyType);
}

ConstructablePartList::ConstructablePartList(
    const std::vector<Ref<ItemPartMessage>>& partMessages) {
  for (const Ref<ItemPartMessage>& part : partMessages) {
    _parts.push_back(ConstructablePartFactory::GetFactory()->MakeConstructablePart(part->partId,
                                                                                   part->quantity));
  }
}

ConstructablePartList::ConstructablePartList(const std::vector<ItemQuantity>& quantities) {
  for (const ItemQuantity& part : quantities) {
    _parts.push_back(ConstructablePartFactory::GetFactory()->MakeConstructablePart(
        part.ItemId(), part.Quantity()));
  }
}

int ConstructablePartList::BuyAllCost() const {
  int64_t cost = 0;
  for (const auto& part : _parts) {
    // A currency part hands its surplus to the converter as a negative difference, so complete
    // parts are kept out of the sum.
    if (part->QuantityMissing() > 0) cost = SaturatingAdd(cost, part->BuyNowFavorCost());
  }
  return SaturateToInt(cost);
}

bool ConstructablePartList::NeedsParts() const {
  return std::ranges::any_of(_parts, [](const auto& part) { return part->QuantityMissing() >= 1; });
}

bool ConstructablePartList::AllPartsUnlocked() const {
  return std::ranges::all_of(_parts, [](const auto& part) { return part->IsUnlocked(); });
}

// One missing item part settles the answer at once, while a missing currency part only sets the
// flag. With nothing missing, or no parts, the flag stays false.
bool ConstructablePartList::NeedsOnlyCurrency() const {
  bool missing = false;
  for (const auto& part : _parts) {
    if (part->QuantityMissing() <= 0) continue;
    if (!part->IsCurrency()) return false;
    missing = true;
  }
  return missing;
}

// The new list shares the part objects with this one, so granting through it acts on the same
// parts. Which parts it holds is settled now and doesn't follow later changes in holdings.
Ref<ConstructablePartList> ConstructablePartList::GetMissingParts() const {
  auto missing = New<ConstructablePartList>();
  for (const auto& part : _parts) {
    if (part->QuantityMissing() > 0) missing->_parts.push_back(part);
  }
  return missing;
}

void ConstructablePartList::GrantAll() {
  for (const auto& part : _parts) part->GrantAll();
}

bool ConstructablePartList::SpendAll() {
  // All of it or none: every part is checked before any is spent, the parts of one item or one
  // currency added up, as spending them one after another takes them. A part that can't be paid
  // left the parts before it spent for nothing.
  TotalsByKey<int> items;
  // With 5 of an item held, parts needing 3 and 4 would each pass alone, but their total of 7 is
  // refused.
  TotalsByKey<Currency::CurrencyType> currencies;
  for (const auto& part : _parts) {
    if (!part || part->QuantityNeeded() == 0) continue;
    // Refused outright, since a negative quantity would lower the total of the other parts with
    // the same key.
    if (part->QuantityNeeded() < 0) return false;
    // Currencies are keyed by type and not by part id, as currencies without an item share the id
    // 0.
    if (const auto currency = As<ConstructableCurrencyPart>(part))
      currencies.Add(currency->CurrencyType(), part->QuantityNeeded());
    else
      items.Add(part->PartId(), part->QuantityNeeded());
  }
  // The checks below take int amounts, so a total beyond that range counts as one that can't be
  // paid.
  if (items.PassedAnInt() || currencies.PassedAnInt()) return false;
  const auto storage = CellBoard::BoardStorageManager::Instance();
  for (const auto& [itemId, quantity] : items) {
    if (!storage->HasItem(itemId, quantity)) return false;
  }
  for (const auto& [currency, amount] : currencies) {
    if (!Wallet()->CheckIfUserCanAfford(amount, currency)) return false;
  }
  // Reached only when every total passed. Negative quantities ended the call earlier, so this test
  // just skips null and empty parts, as the first pass did.
  for (const auto& part : _parts) {
    if (part && part->QuantityNeeded() > 0 && !part->SpendAll()) return false;
  }
  return true;
}

void ConstructablePartList::AppendPart(int partId, int quantity, int progress) {
  if (quantity <= 0) return;
  _parts.push_back(ConstructablePartFactory::GetFactory()->MakeConstructablePartWithProgress(
      partId, quantity, progress));
}

void ConstructablePartList::AppendCurrencyPart(Currency::CurrencyType currencyType, int quantity,
                                               int progress) {
  if (quantity <= 0) return;
  _parts.push_back(ConstructablePartFactory::GetFactory()->MakeConstructablePartWithProgress(
      currencyType, quantity, progress));
}

void ConstructablePartList::AppendParts(const std::vector<Ref<ItemPartMessage>>& partMessages) {
  for (const Ref<ItemPartMessage>& part : partMessages) AppendPart(part->partId, part->quantity);
}

Ref<BuyAllItemsChangeEventMessage> ConstructablePartList::CreateBuyAllItemsChangeEventMessage(
    Core::ChangeEvents::BuyAllItemsChangeEventSource source, int targetItemId) const {
  auto event = New<BuyAllItemsChangeEventMessage>(source);
  if (targetItemId > 0) event->targetItemId = targetItemId;
  for (const auto& part : _parts) {
    // Both lists grow together, so an item id and its quantity share an index. A complete item
    // part adds nothing, while a currency part adds whatever entries the converter lists.
    for (const Ref<IItem>& item : part->PurchaseItemList()) {
      event->itemIds.push_back(item->ItemId());
      event->quantities.push_back(item->Quantity());
    }
  }
  return event;
}

// Gives the first match when several parts share an id.
int ConstructablePartList::IndexOfPart(int partId) const {
  for (size_t i = 0; i < _parts.size(); ++i) {
    if (_parts[i]->PartId() == partId) return int(i);
  }
  return kNotFoundIndex;
}

int ConstructablePartList::IndexOfPart(const Ref<ConstructablePart>& part) const {
  // Compares the references and not the part ids, so it can find a later part whose id an earlier
  // one shares.
  const auto found = std::ranges::find(_parts, part);
  return found == _parts.end() ? kNotFoundIndex : int(found - _parts.begin());
}

}  // namespace Tarnix::Items
