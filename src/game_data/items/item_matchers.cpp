/*
 * Decides whether an event about an item meets a requirement. One matcher looks the item up in the
 * catalogue and compares its category; the other compares ids and can follow the upgrade chain.
 * Both refuse events that aren't about an item.
 */
#include "game_data/items/item_matchers.h"

#include "base/ordered_map.h"
#include "game_data/items/item_factory.h"
#include "game_data/items/item_upgrade_manager.h"

namespace Tarnix::Core {

using namespace Items;

void CategoryMatcher::SetValueToCompare(int category, int subcategory) {
  _category = category;
  _subcategory = subcategory;
}

bool CategoryMatcher::Matches(const IMatchable& matchable) const {
  const auto* event = dynamic_cast<const IItemMatchable*>(&matchable);
  if (!event) return false;

  const auto item = ItemFactory::LoadById<ICellBoardItem>(event->ItemId());
  if (!IsValid(item) || item->Category() != _category) return false;
  // Set to 3 and 0, this accepts the whole of category 3; set to 3 and 2, only its subcategory 2.
  return _subcategory < 1 || item->SubCategory() == _subcategory;
}

void ItemMatcher::SetValueToCompare(int itemId, bool checkUpgrades) {
  _itemId = itemId;
  _checkUpgrades = checkUpgrades;
}

bool ItemMatcher::Matches(const IMatchable& matchable) const {
  const auto* event = dynamic_cast<const IItemMatchable*>(&matchable);
  if (!event) return false;
  if (event->ItemId() == _itemId) return true;
  if (!_checkUpgrades) return false;

  const auto upgrades = ItemUpgradeManager::Instance();
  OrderedSet<int> visited;  // the chain comes from the server, and may run in a circle
  int id = upgrades->NextLevelItemId(_itemId);
  // If 5 upgrades to 6 and 6 to 7, a matcher for 5 accepts 6 and 7, but one for 7 doesn't accept
  // 5.
  for (; id != 0 && visited.Add(id); id = upgrades->NextLevelItemId(id)) {
    if (id == event->ItemId()) return true;
  }
  return false;
}

}  // namespace Tarnix::Core
