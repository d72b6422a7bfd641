/*
 * Builds the grid of slots on first use, links each slot to its neighbors, and answers questions
 * about rows, columns and moves. `Initialize` has to supply the factories before anything asks for
 * a slot, since `Slots` makes them through the slot factory. Rows from `topVisibleRow` up to, but
 * not including, `FirstNonInteractableRow` form the window in play, and links, row queries and
 * move checks keep to it. The visible grid is a copy of that window, refreshed by
 * `SetupVisibleSlots`.
 */
#include "dormant/puzzle/board/puzzle_board.h"

namespace Tarnix::Puzzle {

void PuzzleBoard::Describe(Fields<PuzzleBoard>& fields) {
  fields.Optional("width", &PuzzleBoard::_width);
  fields.Optional("height", &PuzzleBoard::_height);
  fields.Optional("maxBoardHeight", &PuzzleBoard::_maxBoardHeight);
  fields.Optional("topVisibleRow", &PuzzleBoard::topVisibleRow);
}

void PuzzleBoard::OnWake() {
  // A maximum height of 0 counts as not set. This has to come first, as the visible grid on the
  // next line takes its height from it.
  if (_maxBoardHeight == 0) _maxBoardHeight = _height;
  _visibleTileSlots = New<SlotGrid>(_width, _maxBoardHeight);
}

void PuzzleBoard::Initialize(Ref<IBoardInitializer> boardInitializer, Ref<ITilePicker> tilePicker,
                             Ref<IMatchFinder> matchFinder, Ref<IMoveValidator> moveValidator,
                             Ref<ITileSlotFactory> slotFactory, Ref<ITileFactory> tileFactory,
                             Vector2 offset) {
  _boardInitializer = std::move(boardInitializer);
  _tilePicker = std::move(tilePicker);
  _matchFinder = std::move(matchFinder);
  _moveValidator = std::move(moveValidator);
  _slotFactory = std::move(slotFactory);
  _tileFactory = std::move(tileFactory);
  *_worldOffset = offset;
}

void PuzzleBoard::OnDestroy() {
  DropSlots();
}

void PuzzleBoard::DropSlots() {
  if (!_slots) return;
  // The links run both ways: left in place they would keep the dropped slots alive.
  for (int x = 0; x < _slots->Width(); ++x) {
    for (int y = 0; y < _slots->Height(); ++y) {
      if (const auto& slot = _slots->At(x, y)) slot->Neighbors().clear();
    }
  }
  _slots = nullptr;
}

const Ref<SlotGrid>& PuzzleBoard::Slots() {
  // Only a change of height causes a rebuild. The returned reference is to the member itself, so a
  // later `Clear` or rebuild changes what the caller sees through it.
  if (_slots && _slots->Height() == _height) return _slots;
  // Built apart and put in place whole: a slot that can't be made leaves the grid as it was, to be
  // built again at the next use, not one with holes that stands for good.
  const auto grid = New<SlotGrid>(_width, _height);
  for (int x = 0; x < _width; ++x) {
    for (int y = 0; y < _height; ++y) {
      grid->At(x, y) = _slotFactory->MakeTileSlot(WorldPositionFromGamePosition(x, y), x, y);
    }
  }
  DropSlots();
  _slots = grid;
  // Has to follow the assignment, because linking reads `_slots`, and needs the whole grid,
  // because a slot links to ones made after it.
  UpdateSlotNeighbors();
  return _slots;
}

Ref<ITileSlot> PuzzleBoard::SlotAt(int x, int y) {
  if (x < 0 || y < 0 || x >= _width || y >= _height) return nullptr;
  // The row needs no second check: `Slots` rebuilds a grid whose height differs from the board's.
  const auto& slots = Slots();
  // A grid kept through a change of width may be narrower than the board says.
  if (x >= slots->Width()) return nullptr;
  return slots->At(x, y);
}

Ref<ITile> PuzzleBoard::AddTileAtSlot(int x, int y, const Ref<ProtobufMessage>& message) {
  return AddTileAtSlot(SlotAt(x, y), message);
}

Ref<ITile> PuzzleBoard::AddTileAtSlot(const Ref<ITileSlot>& slot,
                                      const Ref<ProtobufMessage>& message) {
  return _tileFactory->MakeTileForSlot(message, slot);
}

Ref<ITile> PuzzleBoard::AddFallingTile(const Ref<ITileSlot>& slot, Vector3 position,
                                       const Ref<ProtobufMessage>& message) {
  return _tileFactory->MakeFallingTileForSlot(message, slot, position, *this);
}

bool PuzzleBoard::RowIsInteractable(int row) const {
  return row >= topVisibleRow && row < FirstNonInteractableRow();
}

Vector3 PuzzleBoard::WorldPositionFromGamePosition(int x, int y) const {
  return WorldPositionFromGamePosition(x, y, _height, _maxBoardHeight);
}

Vector3 PuzzleBoard::WorldPositionFromGamePosition(int x, int y, int, int maxBoardHeight) {
  const Vector2 offset = *_worldOffset;
  // Rows count downward while world y grows upward, hence the subtraction. With a maximum height
  // of 9 and an offset of (0.5, -1), cell (2, 3) lands at (2.5, 5, 0). The board's current height
  // is ignored, so row 0 stays in place when the height changes.
  return {static_cast<float>(x) + offset.x, static_cast<float>(maxBoardHeight - y) + offset.y, 0};
}

std::vector<Ref<ITileSlot>> PuzzleBoard::SlotsInRow(int row, bool includeEmptyTile) {
  std::vector<Ref<ITileSlot>> slots;
  // A row outside the window gives an empty list, even if its slots exist.
  if (!RowIsInteractable(row)) return slots;
  for (int x = 0; x < _width; ++x) {
    const auto slot = SlotAt(x, row);
    // Stops at the first gap, so slots beyond it are left out; an empty slot is no gap and is only
    // filtered by `includeEmptyTile`.
    if (!slot) break;
    if (includeEmptyTile || slot->HasTile()) slots.push_back(slot);
  }
  return slots;
}

std::vector<Ref<ITileSlot>> PuzzleBoard::SlotsInColumn(int column, bool includeEmptyTile) {
  std::vector<Ref<ITileSlot>> slots;
  if (column < 0 || column >= _width) return slots;
  for (int y = topVisibleRow; y < FirstNonInteractableRow(); ++y) {
    const auto slot = SlotAt(column, y);
    if (!slot) break;
    if (includeEmptyTile || slot->HasTile()) slots.push_back(slot);
  }
  return slots;
}

std::vector<Ref<ITileSlot>> PuzzleBoard::SlotsInDiagonals(int row, int column) {
  std::vector<Ref<ITileSlot>> slots;
  for (int x = 0; x < _width; ++x) {
    for (int y = topVisibleRow; y < FirstNonInteractableRow(); ++y) {
      if (x - y != row - column && x + y != row + column) continue;
      if (const auto slot = SlotAt(x, y)) slots.push_back(slot);
    }
  }
  return slots;
}

bool PuzzleBoard::IsValidMove(std::span<const Ref<ITileSlot>> slots) {
  for (const auto& slot : slots) {
    // One slot outside the window rejects the move before the validator is asked. Null slots pass
    // this test, so the validator has to expect them.
    if (slot && !RowIsInteractable(slot->Y())) return false;
  }
  return _moveValidator->IsValidMove(*this, slots);
}

void PuzzleBoard::SetupVisibleSlots() {
  if (!_visibleTileSlots) _visibleTileSlots = New<SlotGrid>(_width, _maxBoardHeight);
  for (int x = 0; x < _visibleTileSlots->Width(); ++x) {
    for (int y = topVisibleRow; y < FirstNonInteractableRow(); ++y) {
      // The window's first row goes to row 0 of the copy: with `topVisibleRow` at 3, board row 5
      // lands in row 2. Rows that the copy has no room for are left out.
      if (y - topVisibleRow >= _visibleTileSlots->Height()) break;
      _visibleTileSlots->At(x, y - topVisibleRow) = SlotAt(x, y);
    }
  }
}

Ref<SlotEnumerator<ITileSlot>> PuzzleBoard::MakeSlotEnumerator() {
  return MakeSlotEnumeratorOf<ITileSlot>();
}

Ref<SlotWithTileEnumerator<ITileSlot>> PuzzleBoard::MakeSlotWithTileEnumerator() {
  return MakeSlotWithTileEnumeratorOf<ITileSlot>();
}

Ref<SlotWithTileReverseEnumerator<ITileSlot>> PuzzleBoard::MakeSlotWithTileReverseEnumerator() {
  return MakeSlotWithTileReverseEnumeratorOf<ITileSlot>();
}

void PuzzleBoard::Clear() {
  // Before `Initialize` there is no factory and so no slot to clear. Afterwards the next call of
  // `Slots` builds a fresh grid, while `topVisibleRow` stays as it is until `Reset`.
  if (!_slotFactory) return;
  _slotFactory->Clear();
  DropSlots();
  // The window's copy lets go of the cleared slots too, in place: every enumerator reads this one
  // grid.
  if (_visibleTileSlots) {
    for (int x = 0; x < _visibleTileSlots->Width(); ++x) {
      for (int y = 0; y < _visibleTileSlots->Height(); ++y) _visibleTileSlots->At(x, y) = nullptr;
    }
  }
}

void PuzzleBoard::Reset() {
  topVisibleRow = 0;
  // Links depend on the window, so moving its top row calls for linking again; the slots
  // themselves stay.
  UpdateSlotNeighbors();
}

// Does nothing before the grid exists, as `Slots` links a new one itself. Any change of the window
// has to be followed by this call, or slots keep links to rows that have left it.
void PuzzleBoard::UpdateSlotNeighbors() {
  if (!_slots) return;
  constexpr int kOffsets[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  for (int x = 0; x < _slots->Width(); ++x) {
    for (int y = 0; y < _slots->Height(); ++y) {
      const auto& slot = _slots->At(x, y);
      if (!slot) continue;
      auto& neighbors = slot->Neighbors();
      // Emptied in place first, so that linking again doesn't list a neighbor twice.
      neighbors.clear();
      for (const auto& [dx, dy] : kOffsets) {
        const int nx = slot->X() + dx;
        const int ny = slot->Y() + dy;
        // A window may begin above the grid's first row, where no slot stands.
        if (nx < 0 || nx >= _width || nx >= _slots->Width() || !RowIsInteractable(ny) || ny < 0 ||
            ny >= _slots->Height()) {
          continue;
        }
        // The window is tested for the neighbor, not for the slot itself, so links at its edge run
        // one way: with the window starting at row 2, a slot in row 1 lists the one below it, but
        // that one doesn't list it back.
        if (const auto& neighbor = _slots->At(nx, ny)) neighbors.push_back(neighbor);
      }
    }
  }
}

}  // namespace Tarnix::Puzzle
