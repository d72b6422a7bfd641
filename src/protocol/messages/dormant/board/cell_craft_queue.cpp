/*
 * Fills in the events for enqueuing a craft in a cell's queue and for storing an item from it.
 * Each constructor runs the default one first, then makes the cell header from the cell id and
 * sets the event's own fields.
 */
#include "protocol/messages/dormant/board/cell_craft_queue.gen.h"

namespace Tarnix {

EnqueueCellCraftQueueSlotChangeEventMessage::EnqueueCellCraftQueueSlotChangeEventMessage(
    uint64_t cellId, int32_t craftId, int32_t slotIndex)
    : EnqueueCellCraftQueueSlotChangeEventMessage() {
  cellChangeEventMessage = New<CellChangeEventMessage>(cellId);
  // Here this-> is needed, because the parameter hides the field of the same name.
  this->craftId = craftId;
  this->slotIndex = slotIndex;
}

StoreCellCraftQueueItemChangeEventMessage::StoreCellCraftQueueItemChangeEventMessage(
    uint64_t cellId, int32_t craftId, int32_t productItemId, int32_t productItemQuantity,
    int32_t slotIndex)
    : StoreCellCraftQueueItemChangeEventMessage() {
  cellChangeEventMessage = New<CellChangeEventMessage>(cellId);
  this->craftId = craftId;
  this->productItemId = productItemId;
  this->productItemQuantity = productItemQuantity;
  this->slotIndex = slotIndex;
}

}  // namespace Tarnix
