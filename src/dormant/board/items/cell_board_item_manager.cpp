/*
 * Finds registered board items by entity, category or level, and keeps a currency map and an
 * ingredient index derived from them. The searches scan the item factory's list on each call,
 * whereas the map and the index start empty and are rebuilt when the factory announces an updated
 * list. The shared criteria and hooks are made on first use, so items can query them before any
 * feature has set them up.
 */
#include "dormant/board/items/cell_board_item_manager.h"

#include <algorithm>

#include "base/static.h"
#include "game_data/items/item_factory.h"
#include "protocol/messages/dormant/board/board_item.gen.h"

namespace Tarnix::Items {

REGISTER_TYPE(IngredientList);

namespace {

template <class Predicate>
std::vector<Ref<ICellBoardItem>> ItemsWhere(Predicate predicate) {
  std::vector<Ref<ICellBoardItem>> found;
  for (const Ref<ICellBoardItem>& item : ItemFactory::GetItems<ICellBoardItem>()) {
    if (predicate(*item)) found.push_back(item);
  }
  return found;
}

}  // namespace

// The slot itself is returned, so a caller can add rules or assign a whole new set for all items.
// After a null is assigned, the next call makes an empty set again.
Ref<Core::Criteria<Ref<ICellBoardItem>>>& CellBoardItemCriteria::UnlockedCriteria() {
  if (!*isUnlockedCriteria) *isUnlockedCriteria = New<Core::Criteria<Ref<ICellBoardItem>>>();
  return *isUnlockedCriteria;
}

Ref<Core::HookList<ICellBoardItem, int>>& CellBoardItemHooks::IncomeHooks() {
  if (!*incomeHooks) *incomeHooks = New<Core::NullHookList<ICellBoardItem, int>>();
  return *incomeHooks;
}

Ref<Core::IHook<ICellBoardItem, int>>& CellBoardItemHooks::LegacyCurrencyCostHook() {
  if (!*legacyCurrencyCostHook)
    *legacyCurrencyCostHook = New<Core::NullHook<ICellBoardItem, int>>();
  return *legacyCurrencyCostHook;
}

void CellBoardItemLegacyCurrencyRewardMap::Register(Currency::CurrencyType currencyType,
                                                    int itemId) {
  // One side already taken blocks the whole pair, which keeps the two maps exact inverses. After
  // CASH with 10, registering CASH with 11 changes nothing, and 11 still has no currency.
  if (_currencyTypeToItemIdMap.Contains(currencyType) || _itemIdToCurrencyTypeMap.Contains(itemId))
    return;
  _currencyTypeToItemIdMap[currencyType] = itemId;
  _itemIdToCurrencyTypeMap[itemId] = currencyType;
}

Ref<CellBoardItemManager> CellBoardItemManager::Instance() {
  if (!*_instance) *_instance = New<CellBoardItemManager>();
  return *_instance;
}

CellBoardItemManager::CellBoardItemManager()
    : _itemToCurrencyLegacyMap(New<CellBoardItemLegacyCurrencyRewardMap>()) {
  Init();
}

void CellBoardItemManager::Init() {
  // Dispose clears this flag, so a later Init can subscribe again. Until then Instance keeps
  // returning the same manager, with its last map but no updates.
  if (_initialized) return;
  _initialized = true;
  _itemListUpdated = ItemFactory::ItemListUpdated().Subscribe(
      BindWeak(this, &CellBoardItemManager::HandleItemListUpdated));
}

void CellBoardItemManager::Dispose() {
  _itemListUpdated.Reset();
  _initialized = false;
}

void CellBoardItemManager::HandleItemListUpdated() {
  // A fresh map is needed because Register keeps the first claim: refilling the old one would hold
  // on to items from the earlier list.
  auto map = New<CellBoardItemLegacyCurrencyRewardMap>();
  for (const Ref<ICellBoardItem>& item : ItemFactory::GetItems<ICellBoardItem>()) {
    const Ref<RewardItemMessage> reward = item->RewardItem();
    // If items 10 and 12 both reward loot cash, only the first in the list is registered. With 10
    // first, GetCurrencyType gives NONE for 12.
    if (reward &&
        reward->rewardType == RewardItemMessage_ItemRewardType::ITEM_REWARD_TYPE_LOOT_CASH)
      map->Register(Currency::CurrencyType::CASH, item->ItemId());
  }
  _itemToCurrencyLegacyMap = map;
}

std::vector<Ref<ICellBoardItem>> CellBoardItemManager::GetCellBoardItemsWithEntity(
    int entityId) const {
  return ItemsWhere([&](const ICellBoardItem& item) { return item.HasEntity(entityId); });
}

std::vector<Ref<ICellBoardItem>> CellBoardItemManager::GetItemsForCategory(
    const std::vector<int>& categories) const {
  return ItemsWhere([&](const ICellBoardItem& item) {
    // An empty list of categories matches nothing.
    return std::ranges::find(categories, item.Category()) != categories.end();
  });
}

std::vector<Ref<ICellBoardItem>> CellBoardItemManager::GetItemsForCategory(int category,
                                                                           int subcategory) const {
  return ItemsWhere([&](const ICellBoardItem& item) {
    // As 0 is the wildcard, items whose own subcategory is 0 can't be asked for separately.
    return item.Category() == category && (subcategory == 0 || item.SubCategory() == subcategory);
  });
}

std::vector<Ref<ICellBoardItem>> CellBoardItemManager::GetItemsUnlockedAtLevel(int level) const {
  return ItemsWhere([&](const ICellBoardItem& item) { return item.MinLevel() == level; });
}

void IngredientList::OnWake() {
  _itemListUpdated =
      ItemFactory::ItemListUpdated().Subscribe(Bind(this, &IngredientList::HandleItemListUpdated));
}

void IngredientList::OnDestroy() {
  // Ends the updates along with the object, since the handler writes to its index.
  _itemListUpdated.Reset();
}

void IngredientList::HandleItemListUpdated() {
  // Clearing first drops ingredients that the updated list no longer has.
  ingredients.Clear();
  for (const Ref<ICellBoardItem>& item : ItemFactory::GetItems<ICellBoardItem>()) {
    if (item->Category() == kIngredientCategory) ingredients[item->ItemId()] = item;
  }
}

}  // namespace Tarnix::Items
