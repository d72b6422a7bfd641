/*
 * Sets the item factory up once, on the first use of an accessor, and turns game-context updates
 * that carry "Items" into the factory's own event.
 */
#include "game_data/items/item_factory.h"

#include "client/context/game_context_controller.h"

namespace Tarnix::Items {
namespace {

void HandleGameContextUpdated(const Core::GameContextData& updatedKeys) {
  if (updatedKeys.Contains("Items")) ItemFactory::ItemListUpdated().Invoke();
}

}  // namespace

void ItemFactory::Register() {
  // The flag is set before the rest, so a call that comes back in here during set-up returns at
  // once instead of subscribing twice.
  if (*_registered) return;
  *_registered = true;
  Core::GameContextController::OnGameContextUpdated() += HandleGameContextUpdated;
  (*_nullObjects)[typeid(IItem)] = NullItem::Instance();
  (*_nullObjects)[typeid(ICellBoardItem)] = NullCellBoardItem::Instance();
}

Core::QzEvent<>& ItemFactory::ItemListUpdated() {
  Register();
  return *_itemListUpdated;
}

ItemFactory::ByType& ItemFactory::ItemLists() {
  Register();
  return *_itemLists;
}

ItemFactory::ByType& ItemFactory::NullObjects() {
  Register();
  return *_nullObjects;
}

}  // namespace Tarnix::Items
