#pragma once

#include <functional>

#include "base/geometry.h"
#include "base/object.h"
#include "base/static.h"

namespace Tarnix::CellBoard {

class BoardManager;
class Cell;

/// Makes new cells for code that doesn't hold the board manager.
class BoardCellFactory final : public Object {
 public:
  using Callback = std::function<void(Cell& cell)>;

  /// None until a board manager has woken, and again once it has gone.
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

  bool Serves(const BoardManager& boardManager) const {
    return _boardManager.Get() == &boardManager;
  }

 private:
  Ref<BoardManager> _boardManager;
  /// The board manager installs its own as it wakes.
  static inline Static<Ref<BoardCellFactory>> _instance;
};

}  // namespace Tarnix::CellBoard
