#include "game_data/items/item_factory.h"

#include "client/context/game_context_controller.h"

namespace Tarnix::Items {
namespace {

void HandleGameContextUpdated(const Core::GameContextData& updatedKeys) {
  if (updatedKeys.Contains("Items")) ItemFactory::ItemListUpdated().Invoke();
}

struct Registrations {
  Registrations() {
    Core::GameContextController::OnGameContextUpdated() += HandleGameContextUpdated;
    nullObjects[typeid(IItem)] = NullItem::Instance();
    nullObjects[typeid(ICellBoardItem)] = NullCellBoardItem::Instance();
  }

  Core::QzEvent<> itemListUpdated;
  OrderedMap<std::type_index, Ref<Object>> nullObjects;
  OrderedMap<std::type_index, Ref<Object>> itemLists;
};

Static<Registrations> registrations;

}  // namespace

Core::QzEvent<>& ItemFactory::ItemListUpdated() {
  return registrations->itemListUpdated;
}

ItemFactory::ByType& ItemFactory::ItemLists() {
  return registrations->itemLists;
}

ItemFactory::ByType& ItemFactory::NullObjects() {
  return registrations->nullObjects;
}

}  // namespace Tarnix::Items
