#pragma once

#include <cstdint>

#include "base/geometry.h"
#include "base/object.h"
#include "base/static.h"

namespace Tarnix {
class CellMessage;
class ICellMessage;
}  // namespace Tarnix

namespace Tarnix::CellBoard {

/// A cell record in the scene's terms, its flag bits and its building clock.
namespace CellMessageExtensions {

/// Bits of a cell's `flags`.
enum CellFlags : int32_t {
  FLAG_WATERED = 1,
  FLAG_FERTILIZED = 2,
  FLAG_CONSTRUCTABLE = 256,
  FLAG_IN_PREPARATION = 512,
  FLAG_BOARD_ASSET = 32768,
  FLAG_LOCKED = 65536,
};

/// On the floor: the height is 0.
Vector3 GetPosition(const CellMessage& cell);
/// Rounds to whole server units and drops the height.
void SetPosition(CellMessage& cell, Vector3 position);
Quaternion GetRotation(const CellMessage& cell);
void SetRotation(CellMessage& cell, Quaternion rotation);

bool IsWatered(const CellMessage& cell);
bool IsFertilized(const CellMessage& cell);
void SetIsFertilized(CellMessage& cell, bool value);
bool IsConstructable(const CellMessage& cell);
void SetIsConstructable(CellMessage& cell, bool value);
bool IsUnderConstruction(const CellMessage& cell);
bool IsInPreparation(const CellMessage& cell);
bool IsBoardAsset(const CellMessage& cell);
bool IsLocked(const CellMessage& cell);

/// Seconds until its building ends, by the server's clock; negative once it has.
int64_t BuildingTimeLeft(const CellMessage& cell);
bool IsBeingBuilt(const CellMessage& cell);
/// Built, and not waiting for its parts.
bool IsReady(const CellMessage& cell);

}  // namespace CellMessageExtensions

/// Makes new cell records, of the class that the game chose.
class CellMessageFactory final {
 public:
  CellMessageFactory() = delete;
  using Maker = Ref<ICellMessage> (*)();

  /// For every later record; the plain `CellMessage` until then. The class is given as the
  /// function that makes one, or as the template's type: C++ has no class value to make an object
  /// from, and a maker returning a cell record lets no other class in.
  static void SetCellMessageType(Maker maker);
  template <class T>
  static void SetCellMessageType() {
    SetCellMessageType([]() -> Ref<ICellMessage> { return New<T>(); });
  }

  /// Everything but the flags is 0.
  static Ref<ICellMessage> MakeCellMessage(int flags);

 private:
  /// The class of cell record to make, as its maker; unset, the plain one.
  static inline Static<Maker> _cellMessageType;
};
}  // namespace Tarnix::CellBoard
