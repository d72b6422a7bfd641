#pragma once

#include <functional>
#include <vector>

#include "base/ordered_map.h"
#include "base/subscription.h"
#include "dormant/board/model/board.h"

namespace Tarnix::CellBoard {

class BoardManager;
class Cell;

/// The live cell of every cell id on the board, for code that holds only an id or a record. It
/// mirrors the board manager's events from the moment it wakes. A destroyed cell reads as none.
class CellRegistry final : public BoardFeature {
 public:
  static constexpr char kSingletonName[] = "CellRegistry";

  /// The one in the scene, or a new one under "Singletons".
  static Ref<CellRegistry> Instance();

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
};

/// Makes new cells for code that doesn't hold the board manager.
class BoardCellFactory final : public Object {
 public:
  using Callback = std::function<void(Cell& cell)>;

  /// None until a board manager has woken.
  static const Ref<BoardCellFactory>& Instance();
  static void SetInstance(Ref<BoardCellFactory> factory);

  explicit BoardCellFactory(Ref<BoardManager> boardManager)
      : _boardManager(std::move(boardManager)) {}

  /// Where its position finder recommends.
  void CreateCell(int itemId, int flags, const Callback& creationCallback);
  void CreateCellAtPosition(int itemId, int flags, Vector3 position,
                            const Callback& creationCallback);
  /// Hung on the board manager itself, so that a rebuild of the board leaves it alone.
  void CreateOffBoardCell(int itemId, int flags, const Callback& creationCallback);
  void EnterGroundEditModeWithId(int itemId);

 private:
  Ref<BoardManager> _boardManager;
};

}  // namespace Tarnix::CellBoard
