/*
 * Passes requests for new cells and for the ground edit mode on to the board manager it was built
 * with, through one replaceable shared instance. Callbacks run before the creating call returns.
 */
#include "dormant/board/board_cell_factory.h"

#include "dormant/board/board_manager.h"
#include "dormant/board/cells/cell.h"

namespace Tarnix::CellBoard {

const Ref<BoardCellFactory>& BoardCellFactory::Instance() {
  return *_instance;
}

void BoardCellFactory::SetInstance(Ref<BoardCellFactory> factory) {
  *_instance = std::move(factory);
}

void BoardCellFactory::CreateCell(int itemId, int flags, const Callback& creationCallback) {
  _boardManager->CreateCell(itemId, flags, creationCallback);
}

void BoardCellFactory::CreateCellAtPosition(int itemId, int flags, Vector3 position,
                                            const Callback& creationCallback) {
  const Ref<Cell> cell = _boardManager->CreateCell(itemId, flags, position, Quaternion());
  // When no cell could be made the callback is not run, and the caller gets no other sign.
  if (cell) creationCallback(*cell);
}

void BoardCellFactory::CreateOffBoardCell(int itemId, int flags, const Callback& creationCallback) {
  _boardManager->CreateCell(itemId, flags, [this, &creationCallback](Cell& cell) {
    // Moved out of the board's view before the callback sees it, with its place in the world kept.
    // Capturing the callback by reference is enough, as the manager runs this before it returns.
    cell.Owner().SetParent(&_boardManager->Owner(), Keep::World);
    creationCallback(cell);
  });
}

void BoardCellFactory::EnterGroundEditModeWithId(int itemId) {
  _boardManager->EnterGroundEditMode(itemId);
}

}  // namespace Tarnix::CellBoard
