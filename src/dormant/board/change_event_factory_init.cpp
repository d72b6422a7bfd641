/*
 * Tells the change event factory which wrapper class to put around each board record, so that a
 * queued record can be asked about its cell or its craft. The registrations run as a side effect
 * of initialising a constant at the bottom, so no caller has to remember them.
 */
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
  using Factory = Core::ChangeEventFactory;
  // Adding and upgrading have wrapper types of their own, while the plain cell records share
  // CellChangeEvent.
  Factory::RegisterChangeEventWrapper<AddCellChangeEventMessage, AddCellChangeEvent>();
  Factory::RegisterChangeEventWrapper<FertilizeBuildingChangeEventMessage, CellChangeEvent>();
  Factory::RegisterChangeEventWrapper<MoveCellChangeEventMessage, CellChangeEvent>();
  Factory::RegisterChangeEventWrapper<SellCellChangeEventMessage, CellChangeEvent>();
  Factory::RegisterChangeEventWrapper<StoreCellChangeEventMessage, CellChangeEvent>();
  Factory::RegisterChangeEventWrapper<TapOnCellChangeEventMessage, CellChangeEvent>();
  Factory::RegisterChangeEventWrapper<UnstoreCellChangeEventMessage, CellChangeEvent>();
  Factory::RegisterChangeEventWrapper<UpgradeCellChangeEventMessage, UpgradeCellChangeEvent>();
  Factory::RegisterChangeEventWrapper<FertilizeCraftChangeEventMessage, CellChangeEvent>();
  Factory::RegisterChangeEventWrapper<HarvestCraftChangeEventMessage, CellChangeEvent>();
  Factory::RegisterChangeEventWrapper<StartCraftChangeEventMessage, CellChangeEvent>();
  Factory::RegisterChangeEventWrapper<FertilizeGlobalCraftChangeEventMessage,
                                      GlobalCraftQueue::FertilizeGlobalCraftChangeEvent>();
  // Selling from storage names no cell: the cell wrapper can't take it, and the record is queued
  // as it stands.
  Factory::RegisterChangeEventWrapper<SellItemFromStorageChangeEventMessage, CellChangeEvent>();
  Factory::RegisterChangeEventWrapper<StoreGlobalCraftChangeEventMessage,
                                      GlobalCraftQueue::StoreGlobalCraftChangeEvent>();
  // This wrapper adds the craft id and slot index to the loot hash prefix, which the plain cell
  // wrapper does not know about.
  Factory::RegisterChangeEventWrapper<StoreCellCraftQueueItemChangeEventMessage,
                                      StoreCellCraftQueueItemChangeEvent>();
}

namespace {

// The comma expression runs Init() for its effect and yields true. This happens during static
// initialisation, so the factory's table must be usable then, in whatever order the source files
// are initialised. Nothing reads the constant, hence the attribute.
[[maybe_unused]] const bool kInitialised = (Init(), true);

}  // namespace
}  // namespace Tarnix::CellBoard::ChangeEventFactoryInit
