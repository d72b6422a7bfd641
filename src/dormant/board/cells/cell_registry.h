#pragma once

#include <vector>

#include "base/ordered_map.h"
#include "base/static.h"
#include "base/subscription.h"
#include "dormant/board/model/board.h"

namespace Tarnix::CellBoard {

class Cell;

/// The live cell of every cell id on the board, for code that holds only an id or a record. It
/// mirrors the board manager's events from the moment it wakes. A destroyed cell reads as none.
class CellRegistry final : public BoardFeature {
 public:
  static constexpr char kSingletonName[] = "CellRegistry";

  /// The one in the scene, or a new one under "Singletons".
  static Ref<CellRegistry> Instance();
  /// The one that exists already, or none: for code that may ask after the board has gone.
  static Ref<CellRegistry> Existing();

  /// The registered cells that still exist, in the order they came.
  std::vector<Ref<Cell>> Cells() const;
  Ref<Cell> GetCellById(uint64_t cellId) const;

  void CellAdded(Cell& cell);
  void CellRemoved(Cell& cell);
  void InitialCellsAdded(const std::vector<Ref<Cell>>& cells);

 protected:
  void HandleAwake() override;
  void HandleOnDestroy() override;
  void ReloadData() override {}

 private:
  // A cell can be destroyed before the board says that it left.
  OrderedMap<uint64_t, Weak<Cell>> _cells;
  Subscriptions _boardEvents;
  /// The registry found or made last; it answers for as long as it exists.
  static inline Static<Ref<CellRegistry>> _instance;
};

}  // namespace Tarnix::CellBoard
