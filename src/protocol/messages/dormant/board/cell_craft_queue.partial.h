#include "protocol/messages/dormant/board/cell_change_event.h"

namespace Tarnix {

class UserCellCraftQueueMessage {
 public:
  std::vector<Ref<UserCellCraftQueueStateMessage>>& QueuedCrafts() { return _queueCrafts; }
};

// Each event's header accessors come first, as the generated class declares them for every change
// event; the cell header's, written here, follows them, as hand-written members always follow the
// generated ones. Both go through `ICellChangeEvent`, which extends the change events' interface.
class EnqueueCellCraftQueueSlotChangeEventMessage : public ICellChangeEvent {
 public:
  EnqueueCellCraftQueueSlotChangeEventMessage(uint64_t cellId, int32_t craftId, int32_t slotIndex);

  Ref<CellChangeEventMessage> GetCellChangeEventMessage() const override {
    return cellChangeEventMessage;
  }
};

class FertilizeCellCraftQueueSlotChangeEventMessage : public ICellChangeEvent {
 public:
  Ref<CellChangeEventMessage> GetCellChangeEventMessage() const override {
    return cellChangeEventMessage;
  }
};

class StoreCellCraftQueueItemChangeEventMessage : public ICellChangeEvent {
 public:
  StoreCellCraftQueueItemChangeEventMessage(uint64_t cellId, int32_t craftId, int32_t productItemId,
                                            int32_t productItemQuantity, int32_t slotIndex);

  Ref<CellChangeEventMessage> GetCellChangeEventMessage() const override {
    return cellChangeEventMessage;
  }
};

class UnlockCellCraftQueueSlotChangeEventMessage : public ICellChangeEvent {
 public:
  Ref<CellChangeEventMessage> GetCellChangeEventMessage() const override {
    return cellChangeEventMessage;
  }
};

}  // namespace Tarnix
