/*
 * Answers what loot asks about a queued cell record: hash prefix, event name, drop place and item
 * ids. The general wrapper caches the cell message of its record and looks the live cell up by
 * that id, while the add and upgrade wrappers take their item id from their own record and leave
 * the rest partly to an inner general wrapper. A record has to be set before a wrapper is
 * serialized or read into.
 */
#include "dormant/board/cells/cell_change_events.h"

#include "dormant/board/cells/cell.h"
#include "dormant/board/cells/cell_registry.h"
#include "dormant/board/space/cell_board_extensions.h"
#include "protocol/messages/core/change_event.gen.h"
#include "protocol/messages/dormant/board/cell_events.gen.h"

namespace Tarnix::CellBoard {
namespace {

/// "Tarnix.Core.ChangeEvents.MoveCellChangeEventMessage" gives "MoveCellChangeEventMessage".
std::string ClassNameOf(const ISerializableByteArray& record) {
  // Cuts after the last dot; a key without one comes back whole.
  const std::string key = record.GetSerializationKey();
  const size_t dot = key.rfind('.');
  return dot == std::string::npos ? key : key.substr(dot + 1);
}

}  // namespace

// Setting null clears the cached message too, so the header is then null, the cell id 0 and the
// name empty.
void CellChangeEvent::SetChangeEvent(Ref<ICellChangeEvent> changeEvent) {
  _changeEvent = std::move(changeEvent);
  _cellChangeEventMessage = _changeEvent ? _changeEvent->GetCellChangeEventMessage() : nullptr;
}

Ref<ChangeEventMessage> CellChangeEvent::GetChangeEventMessage() const {
  return _cellChangeEventMessage ? _cellChangeEventMessage->GetChangeEventMessage() : nullptr;
}

Bytes CellChangeEvent::Serialize() const {
  return _changeEvent->Serialize();
}

void CellChangeEvent::Deserialize(std::span<const uint8_t> bytes) {
  _changeEvent->Deserialize(bytes);
  // The header and cell id are answered from this cached reference, so it is taken anew once the
  // record has been read.
  _cellChangeEventMessage = _changeEvent->GetCellChangeEventMessage();
}

std::string CellChangeEvent::GetSerializationKey() const {
  return _changeEvent->GetSerializationKey();
}

uint64_t CellChangeEvent::CellId() const {
  return _cellChangeEventMessage ? _cellChangeEventMessage->cellId : 0;
}

// Version 3, time 1700 and cell 42 give "3170042" and then the class name; with no event set the
// result is "000".
std::string CellChangeEvent::LootHashPrefix() const {
  const Ref<ChangeEventMessage> header = GetChangeEventMessage();
  const int64_t version = header ? header->version : 0;
  const int64_t time = header ? header->time : 0;
  return std::to_string(version) + std::to_string(time) + std::to_string(CellId()) + EventName();
}

namespace {

/// Loot asks after the board has gone too: without a registry there is no cell, and none is made.
Ref<Cell> LiveCellOf(uint64_t cellId) {
  const Ref<CellRegistry> registry = CellRegistry::Existing();
  return registry ? registry->GetCellById(cellId) : nullptr;
}

}  // namespace

std::string CellChangeEvent::EventName() const {
  return _changeEvent ? ClassNameOf(*_changeEvent) : "";
}

// The cell is looked up at each call rather than kept, so the answer can change between calls.
Vector3 CellChangeEvent::DropPosition() const {
  const Ref<Cell> cell = LiveCellOf(CellId());
  return cell ? cell->Owner().Position() : Vector3(0);
}

int CellChangeEvent::ItemId() const {
  const Ref<Cell> cell = LiveCellOf(CellId());
  return cell ? cell->ItemId() : 0;
}

int CellChangeEvent::SecondaryItemId() const {
  const Ref<Cell> cell = LiveCellOf(CellId());
  if (!cell || !cell->CellInfo()) return 0;
  const CellMessage& record = cell->CellInfo()->BaseCell();
  // Secondary 5 with craft 7 gives 5, secondary 0 with craft 7 gives 7; negative ids count as
  // absent.
  if (record.secondaryItemId > 0) return record.secondaryItemId;
  return record.craftId > 0 ? record.craftId : 0;
}

// The inner wrapper holds this same record, so the prefix ends in the name that EventName gives
// here.
std::string AddCellChangeEvent::LootHashPrefix() const {
  return _cellChangeEvent->LootHashPrefix();
}

std::string AddCellChangeEvent::EventName() const {
  return ClassNameOf(*_addCellChangeEventMessage);
}

Vector3 AddCellChangeEvent::DropPosition() const {
  return CellBoardExtensions::ServerToClientVector(
      static_cast<float>(_addCellChangeEventMessage->targetX), 0,
      static_cast<float>(_addCellChangeEventMessage->targetZ));
}

int AddCellChangeEvent::ItemId() const {
  return _addCellChangeEventMessage->itemId;
}

std::string UpgradeCellChangeEvent::LootHashPrefix() const {
  return _cellChangeEvent->LootHashPrefix();
}

std::string UpgradeCellChangeEvent::EventName() const {
  return ClassNameOf(*_upgradeCellChangeEventMessage);
}

Vector3 UpgradeCellChangeEvent::DropPosition() const {
  return _cellChangeEvent->DropPosition();
}

// Read from the record, so it holds without a live cell, where SecondaryItemId falls to 0.
int UpgradeCellChangeEvent::ItemId() const {
  return _upgradeCellChangeEventMessage->newItemId;
}

int UpgradeCellChangeEvent::SecondaryItemId() const {
  return _cellChangeEvent->SecondaryItemId();
}

}  // namespace Tarnix::CellBoard
