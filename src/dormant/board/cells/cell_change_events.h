#pragma once

#include <string>

#include "base/geometry.h"
#include "client/change_events/change_event_factory.h"
#include "dormant/board/loot/loot_drop_change_event.h"
#include "protocol/messages/dormant/board/cell_change_event.h"
#include "protocol/messages/dormant/board/cell_events.gen.h"

namespace Tarnix::CellBoard {

// What loot needs to know of a board action: a text that makes its draw unique, its name, where
// a drop shows, and the item ids that loot conditions test. A wrapper is the record it wraps on
// the wire. The change-event factory wraps the cell records in these.

/// Of the cell records that name a cell by its id; it answers from the live cell.
class CellChangeEvent final : public Core::IChangeEventWrapper<ICellChangeEvent>,
                              public Loot::ILootDropChangeEvent,
                              public Loot::IItemIdLootConditionChangeEvent {
 public:
  void SetChangeEvent(Ref<ICellChangeEvent> changeEvent) override;
  Ref<ChangeEventMessage> GetChangeEventMessage() const override;
  Bytes Serialize() const override;
  void Deserialize(std::span<const uint8_t> bytes) override;
  std::string GetSerializationKey() const override;

  /// The header's version, time, the cell id and the event's name, run together.
  std::string LootHashPrefix() const override;
  /// The class name of the record.
  std::string EventName() const override;
  /// The live cell's place; the origin without one.
  Vector3 DropPosition() const override;
  /// 0 without a live cell.
  int ItemId() const override;
  /// The live cell's secondary item, else its craft; 0 without either.
  int SecondaryItemId() const override;
  uint64_t CellId() const;

 private:
  Ref<ICellChangeEvent> _changeEvent;
  Ref<CellChangeEventMessage> _cellChangeEventMessage;
};

/// The wire side of a wrapper of one kind of cell record: the record goes out and comes back
/// through the cell's own wrapper, on which the loot answers of the kinds build. Each kind keeps
/// that wrapper as its `_cellChangeEvent`, beside its own record, and lets this base reach both.
template <class Self, class Record>
class CellRecordChangeEvent : public Core::IChangeEventWrapper<Record>,
                              public Loot::ILootDropChangeEvent {
 public:
  void SetChangeEvent(Ref<Record> changeEvent) override {
    Ref<CellChangeEvent> inner = New<CellChangeEvent>();
    inner->SetChangeEvent(changeEvent);
    Me()._cellChangeEvent = std::move(inner);
    Me().KeepRecord(std::move(changeEvent));
  }
  Ref<ChangeEventMessage> GetChangeEventMessage() const override {
    return Inner().GetChangeEventMessage();
  }
  Bytes Serialize() const override { return Inner().Serialize(); }
  void Deserialize(std::span<const uint8_t> bytes) override { Inner().Deserialize(bytes); }
  std::string GetSerializationKey() const override { return Inner().GetSerializationKey(); }

 private:
  Self& Me() { return static_cast<Self&>(*this); }
  CellChangeEvent& Inner() const { return *static_cast<const Self&>(*this)._cellChangeEvent; }
};

/// Answers from its own fields, since the cell isn't registered when it is queued.
class AddCellChangeEvent final
    : public CellRecordChangeEvent<AddCellChangeEvent, AddCellChangeEventMessage>,
      public Loot::IItemIdLootConditionChangeEvent {
 public:
  std::string LootHashPrefix() const override;
  std::string EventName() const override;
  Vector3 DropPosition() const override;
  int ItemId() const override;
  int SecondaryItemId() const override { return 0; }

 private:
  friend class CellRecordChangeEvent<AddCellChangeEvent, AddCellChangeEventMessage>;
  void KeepRecord(Ref<AddCellChangeEventMessage> record) {
    _addCellChangeEventMessage = std::move(record);
  }

  Ref<AddCellChangeEventMessage> _addCellChangeEventMessage;
  Ref<CellChangeEvent> _cellChangeEvent;
};

class UpgradeCellChangeEvent final
    : public CellRecordChangeEvent<UpgradeCellChangeEvent, UpgradeCellChangeEventMessage>,
      public Loot::IItemIdLootConditionChangeEvent {
 public:
  std::string LootHashPrefix() const override;
  std::string EventName() const override;
  Vector3 DropPosition() const override;
  /// The item that it becomes.
  int ItemId() const override;
  int SecondaryItemId() const override;

 private:
  friend class CellRecordChangeEvent<UpgradeCellChangeEvent, UpgradeCellChangeEventMessage>;
  void KeepRecord(Ref<UpgradeCellChangeEventMessage> record) {
    _upgradeCellChangeEventMessage = std::move(record);
  }

  Ref<UpgradeCellChangeEventMessage> _upgradeCellChangeEventMessage;
  Ref<CellChangeEvent> _cellChangeEvent;
};

}  // namespace Tarnix::CellBoard
