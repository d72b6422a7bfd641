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
/// through the cell's own wrapper, which the loot answers of the kinds build on.
template <class Record>
class CellRecordChangeEvent : public Core::IChangeEventWrapper<Record>,
                              public Loot::ILootDropChangeEvent {
 public:
  void SetChangeEvent(Ref<Record> changeEvent) override {
    _cellChangeEvent = New<CellChangeEvent>();
    _cellChangeEvent->SetChangeEvent(changeEvent);
    KeepRecord(std::move(changeEvent));
  }
  Ref<ChangeEventMessage> GetChangeEventMessage() const override {
    return _cellChangeEvent->GetChangeEventMessage();
  }
  Bytes Serialize() const override { return _cellChangeEvent->Serialize(); }
  void Deserialize(std::span<const uint8_t> bytes) override {
    _cellChangeEvent->Deserialize(bytes);
  }
  std::string GetSerializationKey() const override {
    return _cellChangeEvent->GetSerializationKey();
  }

 protected:
  /// Each kind keeps the record that it wraps, and answers loot from it.
  virtual void KeepRecord(Ref<Record> record) = 0;

  Ref<CellChangeEvent> _cellChangeEvent;
};

/// Answers from its own fields, since the cell isn't registered when it is queued.
class AddCellChangeEvent final : public CellRecordChangeEvent<AddCellChangeEventMessage>,
                                 public Loot::IItemIdLootConditionChangeEvent {
 public:
  std::string LootHashPrefix() const override;
  std::string EventName() const override;
  Vector3 DropPosition() const override;
  int ItemId() const override;
  int SecondaryItemId() const override { return 0; }

 private:
  void KeepRecord(Ref<AddCellChangeEventMessage> record) override {
    _addCellChangeEventMessage = std::move(record);
  }

  Ref<AddCellChangeEventMessage> _addCellChangeEventMessage;
};

class UpgradeCellChangeEvent final : public CellRecordChangeEvent<UpgradeCellChangeEventMessage>,
                                     public Loot::IItemIdLootConditionChangeEvent {
 public:
  std::string LootHashPrefix() const override;
  std::string EventName() const override;
  Vector3 DropPosition() const override;
  /// The item that it becomes.
  int ItemId() const override;
  int SecondaryItemId() const override;

 private:
  void KeepRecord(Ref<UpgradeCellChangeEventMessage> record) override {
    _upgradeCellChangeEventMessage = std::move(record);
  }

  Ref<UpgradeCellChangeEventMessage> _upgradeCellChangeEventMessage;
};

}  // namespace Tarnix::CellBoard
