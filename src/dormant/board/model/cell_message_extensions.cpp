/*
 * Translates a cell record's server values to the scene's and back, and reads its state from two
 * independent sources: the bits in flags, and startTime compared with the current time. Position
 * and rotation pass through CellBoardExtensions in both directions, so the record itself keeps
 * server units. The factory at the end makes new records through a replaceable maker function.
 */
#include "dormant/board/model/cell_message_extensions.h"

#include "base/numbers.h"
#include "core/time/time_utils.h"
#include "dormant/board/space/cell_board_extensions.h"
#include "protocol/messages/dormant/board/cell_board.gen.h"

namespace Tarnix::CellBoard {
namespace CellMessageExtensions {
namespace {

bool HasFlag(const CellMessage& cell, int flag) {
  return (cell.flags & flag) > 0;
}

void SetFlag(CellMessage& cell, int flag, bool value) {
  // The other bits stay as they are: clearing 256 in 257 leaves 1.
  cell.flags = value ? cell.flags | flag : cell.flags & ~flag;
}

}  // namespace

Vector3 GetPosition(const CellMessage& cell) {
  return CellBoardExtensions::ServerToClientVector(static_cast<float>(cell.x), 0,
                                                   static_cast<float>(cell.z));
}

void SetPosition(CellMessage& cell, Vector3 position) {
  const Vector3 server = CellBoardExtensions::ClientToServerVector(position);
  // Rounding comes after the conversion, so the cell lands on whole server units rather than whole
  // scene units.
  cell.x = RoundToInt(server.x);
  cell.z = RoundToInt(server.z);
}

Quaternion GetRotation(const CellMessage& cell) {
  return CellBoardExtensions::ServerToClientRotation(cell.rotation);
}

void SetRotation(CellMessage& cell, Quaternion rotation) {
  cell.rotation = CellBoardExtensions::ClientToServerRotation(rotation);
}

bool IsWatered(const CellMessage& cell) {
  return HasFlag(cell, FLAG_WATERED);
}

bool IsFertilized(const CellMessage& cell) {
  return HasFlag(cell, FLAG_FERTILIZED);
}

void SetIsFertilized(CellMessage& cell, bool value) {
  SetFlag(cell, FLAG_FERTILIZED, value);
}

bool IsConstructable(const CellMessage& cell) {
  return HasFlag(cell, FLAG_CONSTRUCTABLE);
}

void SetIsConstructable(CellMessage& cell, bool value) {
  SetFlag(cell, FLAG_CONSTRUCTABLE, value);
}

bool IsUnderConstruction(const CellMessage& cell) {
  return IsConstructable(cell);
}

bool IsInPreparation(const CellMessage& cell) {
  return HasFlag(cell, FLAG_IN_PREPARATION);
}

bool IsBoardAsset(const CellMessage& cell) {
  return HasFlag(cell, FLAG_BOARD_ASSET);
}

bool IsLocked(const CellMessage& cell) {
  return HasFlag(cell, CellFlags::FLAG_LOCKED);
}

int64_t BuildingTimeLeft(const CellMessage& cell) {
  // startTime holds the moment when building ends: 100 with the clock at 70 leaves 30. The
  // subtraction saturates, so extreme times can't wrap round to the other sign.
  return SaturatingSubtract(cell.startTime, Core::TimeUtils::Now());
}

bool IsBeingBuilt(const CellMessage& cell) {
  return BuildingTimeLeft(cell) > 0;
}

bool IsReady(const CellMessage& cell) {
  // Both sources must agree: a cell whose time is up but whose 256 bit is still set isn't ready.
  return BuildingTimeLeft(cell) <= 0 && !IsConstructable(cell);
}

}  // namespace CellMessageExtensions

namespace {

Ref<ICellMessage> MakePlainCell() {
  return New<CellMessage>();
}

}  // namespace

void CellMessageFactory::SetCellMessageType(Maker newMaker) {
  *_cellMessageType = newMaker;
}

Ref<ICellMessage> CellMessageFactory::MakeCellMessage(int flags) {
  const Ref<ICellMessage> cell = (*_cellMessageType ? *_cellMessageType : MakePlainCell)();
  // Set after the maker has run, so it replaces any flags that the maker gave.
  cell->BaseCell().flags = flags;
  return cell;
}
}  // namespace Tarnix::CellBoard
