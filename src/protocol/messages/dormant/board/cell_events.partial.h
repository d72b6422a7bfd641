/*
 * Makes the board's cell events readable through ICellChangeEvent and declares the constructors
 * that fill them. Code that knows just the interface can reach the cell header of an event
 * whatever its concrete type. The override returns the reference that the event itself holds, so a
 * change made to the header through it also shows in the event.
 */
#include "protocol/messages/dormant/board/cell_change_event.h"

namespace Tarnix {

class CellMessage;

class AddCellChangeEventMessage : public ICellChangeEvent {
 public:
  // The last four parameters are all int32_t, so the compiler won't notice if two of them are
  // swapped.
  AddCellChangeEventMessage(uint64_t cellId, int32_t x, int32_t z, int32_t rotation,
                            int32_t itemId);

  Ref<CellChangeEventMessage> GetCellChangeEventMessage() const override {
    return cellChangeEventMessage;
  }
};

class UnstoreCellChangeEventMessage : public ICellChangeEvent {
 public:
  UnstoreCellChangeEventMessage(uint64_t cellId, int32_t x, int32_t z, int32_t rotation,
                                int32_t itemId);

  Ref<CellChangeEventMessage> GetCellChangeEventMessage() const override {
    return cellChangeEventMessage;
  }
};

class MoveCellChangeEventMessage : public ICellChangeEvent {
 public:
  // The coordinates are whole numbers in the order x, z, with no height between them.
  MoveCellChangeEventMessage(uint64_t cellId, int32_t x, int32_t z);

  Ref<CellChangeEventMessage> GetCellChangeEventMessage() const override {
    return cellChangeEventMessage;
  }
};

// Declares no constructor from a cell id, unlike its neighbours, so the header has to be set
// separately.
class UpgradeCellChangeEventMessage : public ICellChangeEvent {
 public:
  Ref<CellChangeEventMessage> GetCellChangeEventMessage() const override {
    return cellChangeEventMessage;
  }
};

class FertilizeBuildingChangeEventMessage : public ICellChangeEvent {
 public:
  FertilizeBuildingChangeEventMessage(uint64_t cellId, int32_t proratedFertilizedCost);

  Ref<CellChangeEventMessage> GetCellChangeEventMessage() const override {
    return cellChangeEventMessage;
  }
};

class SellCellChangeEventMessage : public ICellChangeEvent {
 public:
  // Being explicit, it keeps a bare cell id from turning into a sell event by implicit conversion.
  explicit SellCellChangeEventMessage(uint64_t cellId);

  Ref<CellChangeEventMessage> GetCellChangeEventMessage() const override {
    return cellChangeEventMessage;
  }
};

class StoreCellChangeEventMessage : public ICellChangeEvent {
 public:
  explicit StoreCellChangeEventMessage(uint64_t cellId);

  Ref<CellChangeEventMessage> GetCellChangeEventMessage() const override {
    return cellChangeEventMessage;
  }
};

class TapOnCellChangeEventMessage : public ICellChangeEvent {
 public:
  explicit TapOnCellChangeEventMessage(uint64_t cellId);

  Ref<CellChangeEventMessage> GetCellChangeEventMessage() const override {
    return cellChangeEventMessage;
  }
};

class StartCraftChangeEventMessage : public ICellChangeEvent {
 public:
  // Swapped arguments would still compile, since both integer types convert implicitly, and a cell
  // id too large for int32_t would be cut down.
  StartCraftChangeEventMessage(int32_t craftId, uint64_t cellId);

  Ref<CellChangeEventMessage> GetCellChangeEventMessage() const override {
    return cellChangeEventMessage;
  }
};

class FertilizeCraftChangeEventMessage : public ICellChangeEvent {
 public:
  // Identifies the craft by its cell alone; no craft id is taken.
  explicit FertilizeCraftChangeEventMessage(uint64_t cellId);

  Ref<CellChangeEventMessage> GetCellChangeEventMessage() const override {
    return cellChangeEventMessage;
  }
};

class HarvestCraftChangeEventMessage : public ICellChangeEvent {
 public:
  // Takes the id of the product's item, not the craft id that StartCraftChangeEventMessage takes.
  HarvestCraftChangeEventMessage(uint64_t cellId, int32_t productItemId);

  Ref<CellChangeEventMessage> GetCellChangeEventMessage() const override {
    return cellChangeEventMessage;
  }
};

}  // namespace Tarnix
