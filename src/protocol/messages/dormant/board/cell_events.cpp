/*
 * Constructs the change events of a board cell, such as adding, moving, selling, storing and
 * crafting. Every constructor runs the default one first, then makes a new CellChangeEventMessage
 * from the cell id, which is the header that GetCellChangeEventMessage hands out. The other
 * arguments go into the event's fields as given, without checks or conversion.
 */
#include "base/geometry.h"
#include "base/numbers.h"
#include "protocol/messages/dormant/board/cell_events.gen.h"

namespace Tarnix {

AddCellChangeEventMessage::AddCellChangeEventMessage(uint64_t cellId, int32_t x, int32_t z,
                                                     int32_t rotation, int32_t itemId)
    : AddCellChangeEventMessage() {
  cellChangeEventMessage = New<CellChangeEventMessage>(cellId);
  targetX = x;
  targetZ = z;
  targetRotation = rotation;
  // Unlike the target fields above, this one shares its name with a parameter, so without this->
  // the parameter would be assigned to itself.
  this->itemId = itemId;
}

// Takes the same values in the same order as AddCellChangeEventMessage; the type is what tells the
// two events apart.
UnstoreCellChangeEventMessage::UnstoreCellChangeEventMessage(uint64_t cellId, int32_t x, int32_t z,
                                                             int32_t rotation, int32_t itemId)
    : UnstoreCellChangeEventMessage() {
  cellChangeEventMessage = New<CellChangeEventMessage>(cellId);
  targetX = x;
  targetZ = z;
  targetRotation = rotation;
  this->itemId = itemId;
}

// Takes a position only, so a rotation can't be passed along with a move.
MoveCellChangeEventMessage::MoveCellChangeEventMessage(uint64_t cellId, int32_t x, int32_t z)
    : MoveCellChangeEventMessage() {
  cellChangeEventMessage = New<CellChangeEventMessage>(cellId);
  targetX = x;
  targetZ = z;
}

FertilizeBuildingChangeEventMessage::FertilizeBuildingChangeEventMessage(
    uint64_t cellId, int32_t proratedFertilizedCost)
    : FertilizeBuildingChangeEventMessage() {
  cellChangeEventMessage = New<CellChangeEventMessage>(cellId);
  // Nothing is prorated here: the caller passes the cost already worked out.
  this->proratedFertilizedCost = proratedFertilizedCost;
}

SellCellChangeEventMessage::SellCellChangeEventMessage(uint64_t cellId)
    : SellCellChangeEventMessage() {
  cellChangeEventMessage = New<CellChangeEventMessage>(cellId);
}

StoreCellChangeEventMessage::StoreCellChangeEventMessage(uint64_t cellId)
    : StoreCellChangeEventMessage() {
  cellChangeEventMessage = New<CellChangeEventMessage>(cellId);
}

TapOnCellChangeEventMessage::TapOnCellChangeEventMessage(uint64_t cellId)
    : TapOnCellChangeEventMessage() {
  cellChangeEventMessage = New<CellChangeEventMessage>(cellId);
}

// The craft id comes before the cell id here, while the other constructors in this group start
// with the cell id.
StartCraftChangeEventMessage::StartCraftChangeEventMessage(int32_t craftId, uint64_t cellId)
    : StartCraftChangeEventMessage() {
  cellChangeEventMessage = New<CellChangeEventMessage>(cellId);
  this->craftId = craftId;
}

// Takes no cost, unlike the event for fertilizing a building.
FertilizeCraftChangeEventMessage::FertilizeCraftChangeEventMessage(uint64_t cellId)
    : FertilizeCraftChangeEventMessage() {
  cellChangeEventMessage = New<CellChangeEventMessage>(cellId);
}

HarvestCraftChangeEventMessage::HarvestCraftChangeEventMessage(uint64_t cellId,
                                                               int32_t productItemId)
    : HarvestCraftChangeEventMessage() {
  cellChangeEventMessage = New<CellChangeEventMessage>(cellId);
  this->productItemId = productItemId;
}

}  // namespace Tarnix
