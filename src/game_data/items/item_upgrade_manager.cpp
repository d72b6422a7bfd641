#include "game_data/items/item_upgrade_manager.h"

#include "game_data/items/item_factory.h"

namespace Tarnix::Items {
namespace {

int IdOf(const Ref<ICellBoardItem>& item) {
  return IsValid(item) ? item->ItemId() : 0;
}

}  // namespace

Ref<ItemUpgradeManager> ItemUpgradeManager::Instance() {
  if (!*_instance) {
    *_instance = New<ItemUpgradeManager>();
    (*_instance)->Init();
  }
  return *_instance;
}

void ItemUpgradeManager::Init() {
  if (_initialized) return;
  _initialized = true;
  _itemListUpdated =
      ItemFactory::ItemListUpdated().Subscribe(BindWeak(this, &ItemUpgradeManager::ConstructMap));
  ConstructMap();
}

void ItemUpgradeManager::Dispose() {
  _itemListUpdated.Reset();
  _initialized = false;
}

void ItemUpgradeManager::ConstructMap() {
  _upgradeMap.Clear();
  _itemToBaseMap.Clear();
  std::vector<Ref<ICellBoardItem>> baseItems;
  for (const Ref<ICellBoardItem>& item : ItemFactory::GetItems<ICellBoardItem>()) {
    if (item->RequirementItemId() < 1) {
      baseItems.push_back(item);
    } else {
      // The first item to name a requirement is its next level; later ones join no chain.
      _upgradeMap.TryAdd(item->RequirementItemId(), item);
    }
  }
  for (const Ref<ICellBoardItem>& base : baseItems) {
    Ref<ICellBoardItem> current = base;
    for (int level = 1;; ++level) {
      const Ref<ICellBoardItem> next = _upgradeMap.GetOr(current->ItemId());
      // A chain that leads back into itself would never end.
      if (!IsValid(next) || _itemToBaseMap.Contains(next->ItemId())) break;
      _itemToBaseMap[next->ItemId()] = {current, level};
      current = next;
    }
  }
}

Ref<ICellBoardItem> ItemUpgradeManager::NextLevelItem(int itemId) const {
  const Ref<ICellBoardItem> next = _upgradeMap.GetOr(itemId);
  return next ? next : NullCellBoardItem::Instance();
}

Ref<ICellBoardItem> ItemUpgradeManager::PreviousLevelItem(int itemId) const {
  const ItemUpgradeInfo* info = _itemToBaseMap.Find(itemId);
  return info && info->baseItem ? info->baseItem : NullCellBoardItem::Instance();
}

int ItemUpgradeManager::NextLevelItemId(int itemId) const {
  return IdOf(NextLevelItem(itemId));
}

int ItemUpgradeManager::PreviousLevelItemId(int itemId) const {
  return IdOf(PreviousLevelItem(itemId));
}

int ItemUpgradeManager::PreviousLevelItemLevel(int itemId) const {
  const ItemUpgradeInfo* info = _itemToBaseMap.Find(itemId);
  return info ? info->level : 0;
}

Ref<ICellBoardItem> ItemUpgradeManager::BaseItem(int itemId) const {
  Ref<ICellBoardItem> item = ItemFactory::LoadById<ICellBoardItem>(itemId);
  // No chain is longer than the map. A catalogue that names one id twice can link an item below
  // itself, and the walk down would then never end.
  size_t steps = 0;
  for (const ItemUpgradeInfo* info = _itemToBaseMap.Find(itemId);
       info && steps <= _itemToBaseMap.size(); info = _itemToBaseMap.Find(item->ItemId())) {
    item = info->baseItem;
    ++steps;
  }
  return item;
}

int ItemUpgradeManager::BaseItemId(int itemId) const {
  return IdOf(BaseItem(itemId));
}

int ItemUpgradeManager::TopLevelItemId(int itemId) const {
  int top = itemId;
  // A chain can't be longer than the map; the bound keeps a loop in the catalogue from hanging.
  for (size_t steps = 0; steps <= _upgradeMap.size(); ++steps) {
    const Ref<ICellBoardItem> next = NextLevelItem(top);
    if (!IsValid(next)) break;
    top = next->ItemId();
  }
  return top;
}

}  // namespace Tarnix::Items
