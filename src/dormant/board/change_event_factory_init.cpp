#include "dormant/board/change_event_factory_init.h"

#include "client/change_events/change_event_factory.h"
#include "dormant/board/cells/cell_change_events.h"
#include "dormant/board/crafting/cell_craft_queue.h"
#include "dormant/board/crafting/global_craft_queue.h"
#include "protocol/messages/change_events/items/item_events.gen.h"
#include "protocol/messages/dormant/board/cell_craft_queue.gen.h"
#include "protocol/messages/dormant/board/cell_events.gen.h"
#include "protocol/messages/dormant/board/global_craft_queue.gen.h"

namespace Tarnix::CellBoard::ChangeEventFactoryInit {

void Init() {
  using Core::ChangeEventFactory::RegisterChangeEventWrapper;
  RegisterChangeEventWrapper<AddCellChangeEventMessage, AddCellChangeEvent>();
  RegisterChangeEventWrapper<FertilizeBuildingChangeEventMessage, CellChangeEvent>();
  RegisterChangeEventWrapper<MoveCellChangeEventMessage, CellChangeEvent>();
  RegisterChangeEventWrapper<SellCellChangeEventMessage, CellChangeEvent>();
  RegisterChangeEventWrapper<StoreCellChangeEventMessage, CellChangeEvent>();
  RegisterChangeEventWrapper<TapOnCellChangeEventMessage, CellChangeEvent>();
  RegisterChangeEventWrapper<UnstoreCellChangeEventMessage, CellChangeEvent>();
  RegisterChangeEventWrapper<UpgradeCellChangeEventMessage, UpgradeCellChangeEvent>();
  RegisterChangeEventWrapper<FertilizeCraftChangeEventMessage, CellChangeEvent>();
  RegisterChangeEventWrapper<HarvestCraftChangeEventMessage, CellChangeEvent>();
  RegisterChangeEventWrapper<StartCraftChangeEventMessage, CellChangeEvent>();
  RegisterChangeEventWrapper<FertilizeGlobalCraftChangeEventMessage,
                             GlobalCraftQueue::FertilizeGlobalCraftChangeEvent>();
  // Selling from storage names no cell: the cell wrapper can't take it, and the record is queued
  // as it stands.
  RegisterChangeEventWrapper<SellItemFromStorageChangeEventMessage, CellChangeEvent>();
  RegisterChangeEventWrapper<StoreGlobalCraftChangeEventMessage,
                             GlobalCraftQueue::StoreGlobalCraftChangeEvent>();
  RegisterChangeEventWrapper<StoreCellCraftQueueItemChangeEventMessage,
                             StoreCellCraftQueueItemChangeEvent>();
}

namespace {

[[maybe_unused]] const bool kInitialised = (Init(), true);

}  // namespace
}  // namespace Tarnix::CellBoard::ChangeEventFactoryInit
