#pragma once

#include <vector>

#include "base/ordered_map.h"
#include "base/static.h"
#include "base/subscription.h"
#include "core/lifecycle/disposable.h"
#include "core/lifecycle/singleton.h"
#include "core/rules/criteria.h"
#include "core/rules/hook_list.h"
#include "game_data/items/i_cell_board_item.h"
#include "protocol/messages/core/currency_type.h"

// What the game knows of the board's item definitions beyond the items themselves: their flags,
// the rules that unlock them and adjust their values, which item stands for which legacy currency,
// and the index of ingredients. The game registers no list of board items, so all of it answers
// as for an empty catalogue.

namespace Tarnix::Items {

/// Bits of a board item's `flags`.
namespace ItemFlags {
inline constexpr int FLAG_LOOT = 4;
inline constexpr int FLAG_STORABLE = 8;
inline constexpr int FLAG_NONSELLABLE = 8388608;
inline constexpr int FLAG_NONMOVABLE = 16777216;
inline constexpr int FLAG_NEEDS_EARLY_UNLOCK = 67108864;

inline bool IsSet(int flags, int flag) {
  return (flags & flag) > 0;
}
}  // namespace ItemFlags

/// The rules an item must meet to count as unlocked.
class CellBoardItemCriteria final {
 public:
  /// Made empty on first use: met by every item until a feature adds a rule.
  static Ref<Core::Criteria<Ref<ICellBoardItem>>>& UnlockedCriteria();

 private:
  static inline Static<Ref<Core::Criteria<Ref<ICellBoardItem>>>> isUnlockedCriteria;
};

/// What an item's income and legacy price pass through.
class CellBoardItemHooks final {
 public:
  /// Made a null list on first use, which changes nothing.
  static Ref<Core::HookList<ICellBoardItem, int>>& IncomeHooks();
  /// Made a null hook on first use, which changes nothing.
  static Ref<Core::IHook<ICellBoardItem, int>>& LegacyCurrencyCostHook();

 private:
  static inline Static<Ref<Core::HookList<ICellBoardItem, int>>> incomeHooks;
  static inline Static<Ref<Core::IHook<ICellBoardItem, int>>> legacyCurrencyCostHook;
};

/// Which board item stands for which legacy currency, both ways. The first to claim a currency or
/// an item keeps it.
class CellBoardItemLegacyCurrencyRewardMap final : public Object {
 public:
  void Register(Currency::CurrencyType currencyType, int itemId);
  /// 0 when none.
  int ItemIdFor(Currency::CurrencyType currencyType) const {
    return _currencyTypeToItemIdMap.GetOr(currencyType, 0);
  }
  /// `NONE` when none.
  Currency::CurrencyType CurrencyTypeFor(int itemId) const {
    return _itemIdToCurrencyTypeMap.GetOr(itemId, Currency::CurrencyType::NONE);
  }

 private:
  OrderedMap<Currency::CurrencyType, int> _currencyTypeToItemIdMap;
  OrderedMap<int, Currency::CurrencyType> _itemIdToCurrencyTypeMap;
};

/// Looks the registered board items up by what they hold, and maps loot-cash items to cash.
class CellBoardItemManager final : public Core::IDisposable {
 public:
  static Ref<CellBoardItemManager> Instance();

  CellBoardItemManager();
  /// Listens to item list updates; once.
  void Init();
  void Dispose() override;

  int GetCurrencyItemId(Currency::CurrencyType currencyType) const {
    return _itemToCurrencyLegacyMap->ItemIdFor(currencyType);
  }
  Currency::CurrencyType GetCurrencyType(int itemId) const {
    return _itemToCurrencyLegacyMap->CurrencyTypeFor(itemId);
  }

  // Each gives a new list, in the catalogue's order.
  std::vector<Ref<ICellBoardItem>> GetCellBoardItemsWithEntity(int entityId) const;
  std::vector<Ref<ICellBoardItem>> GetItemsForCategory(const std::vector<int>& categories) const;
  /// A subcategory of 0 matches every subcategory.
  std::vector<Ref<ICellBoardItem>> GetItemsForCategory(int category, int subcategory) const;
  /// Those whose lowest level is exactly `level`.
  std::vector<Ref<ICellBoardItem>> GetItemsUnlockedAtLevel(int level) const;

 private:
  static inline Static<Ref<CellBoardItemManager>> _instance;
  void HandleItemListUpdated();

  Ref<CellBoardItemLegacyCurrencyRewardMap> _itemToCurrencyLegacyMap;
  bool _initialized = false;
  Subscription _itemListUpdated;
};

/// Every registered board item of the ingredients' category, by id.
class IngredientList final : public Core::Singleton<IngredientList> {
 public:
  static constexpr int kIngredientCategory = 23;

  OrderedMap<int, Ref<ICellBoardItem>> ingredients;

  void OnWake() override;
  void OnDestroy() override;

 private:
  void HandleItemListUpdated();
  Subscription _itemListUpdated;
};

}  // namespace Tarnix::Items
