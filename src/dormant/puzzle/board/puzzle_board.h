#pragma once

#include <cmath>
#include <set>
#include <span>
#include <vector>

#include "base/geometry.h"
#include "base/numbers.h"
#include "base/static.h"
#include "engine/scene/component.h"
#include "protocol/messages/dormant/puzzle/record_interfaces.h"
#include "protocol/protobuf_message.h"

// The playing field of a match-3 puzzle game: a grid of tile slots, of which a window of rows takes
// part in play. What makes a particular game (its tiles, layouts, matches, scoring and goals) comes
// from the collaborators below, which the game supplies; the board only holds them.
namespace Tarnix::Puzzle {

class IPuzzleBoard;

/// One place of the grid. The board fills `Neighbors`.
class ITileSlot : public virtual Object {
 public:
  virtual int X() const = 0;
  virtual void SetX(int x) = 0;
  virtual int Y() const = 0;
  virtual void SetY(int y) = 0;
  virtual std::vector<Ref<ITileSlot>>& Neighbors() = 0;
  virtual bool HasTile() const = 0;
  virtual void Reset() = 0;
  /// Below zero when this slot comes before `other`.
  virtual int CompareTo(const ITileSlot& other) const = 0;
};

/// A tile, which knows the slot that holds it.
class ITile : public virtual Object {
 public:
  virtual int SlotX() const = 0;
  virtual void SetSlotX(int x) = 0;
  virtual int SlotY() const = 0;
  virtual void SetSlotY(int y) = 0;
};

class ITileSlotFactory : public virtual Object {
 public:
  virtual Ref<ITileSlot> MakeTileSlot(Vector3 worldPosition, int x, int y) = 0;
  virtual void SetActive(bool active) = 0;
  /// Removes every slot it made.
  virtual void Clear() = 0;
};

class ITileFactory : public virtual Object {
 public:
  /// From the tile's record, a `TileMessage` in practice.
  virtual Ref<ITile> MakeTileForSlot(const Ref<ProtobufMessage>& message,
                                     const Ref<ITileSlot>& slot) = 0;
  /// One that falls into the slot from a world position.
  virtual Ref<ITile> MakeFallingTileForSlot(const Ref<ProtobufMessage>& message,
                                            const Ref<ITileSlot>& slot, Vector3 position,
                                            IPuzzleBoard& board) = 0;
};

class IBoardInitializer : public virtual Object {
 public:
  virtual void SetupBoard(ILevelDataMessage& levelData, IPuzzleBoard& board) = 0;
};

class ITilePicker : public virtual Object {
 public:
  virtual void Setup(ILevelDataMessage& levelData) = 0;
  virtual void FillBoard(const std::vector<Ref<ITileSlot>>& tileSlotsToFill,
                         ILevelDataMessage& levelData, IPuzzleBoard& board) = 0;
};

/// Slots row by row from the top, each row from the left; apart from that by identity.
struct TileSlotOrder {
  bool operator()(const Ref<ITileSlot>& a, const Ref<ITileSlot>& b) const {
    if (a && b && a->Y() != b->Y()) return a->Y() < b->Y();
    if (a && b && a->X() != b->X()) return a->X() < b->X();
    return a.Get() < b.Get();
  }
};
using TileSlotSet = std::set<Ref<ITileSlot>, TileSlotOrder>;

/// The slots of one match.
class IMatchedTiles : public virtual Object {
 public:
  virtual TileSlotSet& TileSlots() = 0;
  virtual void SetTileSlots(TileSlotSet tileSlots) = 0;
  virtual void Reset() = 0;
};

class IMatchFinder : public virtual Object {
 public:
  virtual void FindMatchForTileSlot(const Ref<ITileSlot>& tileSlot,
                                    IMatchedTiles& matchedTiles) = 0;
  virtual int MoveCount() = 0;
  virtual int CountPotentialMatchesForTileSlot(const Ref<ITileSlot>& tileSlot) = 0;
};

/// The game's rule for a move.
class IMoveValidator : public virtual Object {
 public:
  virtual bool IsValidMove(IPuzzleBoard& board, std::span<const Ref<ITileSlot>> slots) = 0;
};

class IWinCondition : public virtual Object {
 public:
  virtual void CompleteGoal() = 0;
  virtual bool ReachedGoal() = 0;
  virtual void Reset() = 0;
};

class IScoreCalculator : public virtual Object {
 public:
  virtual int Score() const = 0;
  virtual void SetScore(int score) = 0;
  virtual int Stars() const = 0;
  virtual std::vector<int> TargetScores() const = 0;
  virtual void Initialize() = 0;
  virtual void Reset() = 0;
};

/// The rules of one game.
class IPuzzleGame : public virtual Object {
 public:
  virtual Ref<IScoreCalculator> ScoreCalculator() const = 0;
  virtual void SetScoreCalculator(Ref<IScoreCalculator> calculator) = 0;
  virtual void SetupForLevel(ILevelDataMessage& levelData, IPuzzleBoard& board) = 0;
  virtual void MakeMove() = 0;
  virtual bool CanStillMakeMoves() = 0;
};

/// Marks a recipe.
class IRecipe : public virtual Object {};

/// Cells [x, y] of slots, column-major; an empty cell holds none.
class SlotGrid final : public Object {
 public:
  SlotGrid(int width, int height) : _width(width), _height(height) {
    _cells.resize(static_cast<size_t>(std::max(width, 0)) * std::max(height, 0));
  }
  int Width() const { return _width; }
  int Height() const { return _height; }
  Ref<ITileSlot>& At(int x, int y) { return _cells[static_cast<size_t>(x) * _height + y]; }
  const Ref<ITileSlot>& At(int x, int y) const {
    return _cells[static_cast<size_t>(x) * _height + y];
  }

 private:
  int _width;
  int _height;
  std::vector<Ref<ITileSlot>> _cells;
};

/// Walks the cells of a grid: advance, read the current one as T, restart. Every kind reads the
/// grid that it was made over, which the board refreshes whenever it makes another enumerator.
/// The three kinds keep their grid, place and lengths here, with the reading of a cell, so that
/// these are written once; each kind writes its own start, step and end.
template <class T>
class SlotEnumeratorBase : public Object {
 public:
  explicit SlotEnumeratorBase(Ref<SlotGrid> slots)
      : _slots(std::move(slots)), _width(_slots->Width()), _height(_slots->Height()) {}

  /// Whether the new position lies in the grid.
  virtual bool MoveNext() = 0;
  virtual void Reset() = 0;
  /// The cell's slot; one that is not a T is an `InvalidCastError`.
  Ref<T> Current() const { return Cast<T>(CurrentObject()); }
  Ref<ITileSlot> CurrentObject() const {
    if (_xPosition < 0 || _xPosition >= _width || _yPosition < 0 || _yPosition >= _height) {
      return nullptr;
    }
    return _slots->At(_xPosition, _yPosition);
  }

 protected:
  bool InGrid() const {
    return _xPosition >= 0 && _xPosition < _width && _yPosition >= 0 && _yPosition < _height;
  }
  bool HoldsTile() const {
    const auto slot = CurrentObject();
    return slot && slot->HasTile();
  }

  Ref<SlotGrid> _slots;
  int _xPosition = 0;
  int _yPosition = -1;
  int _width;
  int _height;
};

/// Every cell, column by column from the left, each column top to bottom.
template <class T>
class SlotEnumerator final : public SlotEnumeratorBase<T> {
 public:
  using SlotEnumeratorBase<T>::SlotEnumeratorBase;
  bool MoveNext() override {
    if (this->_width <= 0 || this->_height <= 0) return false;
    Step();
    return this->InGrid();
  }
  void Reset() override {
    this->_xPosition = 0;
    this->_yPosition = -1;
  }

 private:
  void Step() {
    if (++this->_yPosition >= this->_height) {
      this->_yPosition = 0;
      ++this->_xPosition;
    }
  }
};

/// Only slots that hold a tile, in the order of `SlotEnumerator`.
template <class T>
class SlotWithTileEnumerator final : public SlotEnumeratorBase<T> {
 public:
  using SlotEnumeratorBase<T>::SlotEnumeratorBase;
  bool MoveNext() override {
    if (this->_width <= 0 || this->_height <= 0) return false;
    do {
      if (++this->_yPosition >= this->_height) {
        this->_yPosition = 0;
        ++this->_xPosition;
      }
    } while (this->InGrid() && !this->HoldsTile());
    return this->InGrid();
  }
  void Reset() override {
    this->_xPosition = 0;
    this->_yPosition = -1;
  }
};

/// Only slots that hold a tile, column by column from the right, each column bottom to top.
template <class T>
class SlotWithTileReverseEnumerator final : public SlotEnumeratorBase<T> {
 public:
  explicit SlotWithTileReverseEnumerator(Ref<SlotGrid> slots)
      : SlotEnumeratorBase<T>(std::move(slots)) {
    Reset();
  }
  bool MoveNext() override {
    if (this->_width <= 0 || this->_height <= 0) return false;
    do {
      if (--this->_yPosition < 0) {
        this->_yPosition = this->_height - 1;
        --this->_xPosition;
      }
    } while (this->InGrid() && !this->HoldsTile());
    return this->InGrid();
  }
  void Reset() override {
    this->_xPosition = this->_width - 1;
    this->_yPosition = this->_height;
  }
};

class IPuzzleBoard : public virtual Object {
 public:
  virtual int Width() const = 0;
  virtual void SetWidth(int width) = 0;
  virtual int Height() const = 0;
  virtual void SetHeight(int height) = 0;
  virtual int MaxBoardHeight() const = 0;
  virtual void SetMaxBoardHeight(int height) = 0;
  virtual Ref<IBoardInitializer> BoardInitializer() const = 0;
  virtual void SetBoardInitializer(Ref<IBoardInitializer> initializer) = 0;
  virtual Ref<ITilePicker> TilePicker() const = 0;
  virtual void SetTilePicker(Ref<ITilePicker> picker) = 0;
  virtual Ref<IMatchFinder> MatchFinder() const = 0;
  virtual void SetMatchFinder(Ref<IMatchFinder> finder) = 0;
  virtual Ref<ITileSlotFactory> SlotFactory() const = 0;
  virtual void SetSlotFactory(Ref<ITileSlotFactory> factory) = 0;
  virtual Ref<ITileFactory> TileFactory() const = 0;
  virtual void SetTileFactory(Ref<ITileFactory> factory) = 0;
  virtual bool SlotsInitialized() const = 0;
  /// None outside the grid and for an empty cell.
  virtual Ref<ITileSlot> SlotAt(int x, int y) = 0;
  virtual Ref<ITile> AddTileAtSlot(int x, int y, const Ref<ProtobufMessage>& message) = 0;
  virtual Ref<ITile> AddTileAtSlot(const Ref<ITileSlot>& slot,
                                   const Ref<ProtobufMessage>& message) = 0;
  virtual Ref<ITile> AddFallingTile(const Ref<ITileSlot>& slot, Vector3 position,
                                    const Ref<ProtobufMessage>& message) = 0;
  virtual Vector3 WorldPositionFromGamePosition(int x, int y) const = 0;
  virtual std::vector<Ref<ITileSlot>> SlotsInRow(int row, bool includeEmptyTile) = 0;
  virtual std::vector<Ref<ITileSlot>> SlotsInColumn(int column, bool includeEmptyTile) = 0;
  virtual std::vector<Ref<ITileSlot>> SlotsInDiagonals(int row, int column) = 0;
  virtual bool IsValidMove(std::span<const Ref<ITileSlot>> slots) = 0;
  /// The board's three enumerators. A member template can't be virtual, nor a member share the
  /// name of the enumerator class it makes: these make enumerators of `ITileSlot`, and the board's
  /// `Make...Of<T>` forms make them of any slot class.
  virtual Ref<SlotEnumerator<ITileSlot>> MakeSlotEnumerator() = 0;
  virtual Ref<SlotWithTileEnumerator<ITileSlot>> MakeSlotWithTileEnumerator() = 0;
  virtual Ref<SlotWithTileReverseEnumerator<ITileSlot>> MakeSlotWithTileReverseEnumerator() = 0;
  virtual void Clear() = 0;
  virtual void Reset() = 0;

  /// Both coordinates truncated toward zero; a place that is no number, or beyond an int's reach,
  /// lies off the grid.
  template <class T>
  Ref<T> SlotAtPosition(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return nullptr;
    return SlotAtPosition<T>(TruncateToInt(x), TruncateToInt(y));
  }
  /// The slot at (x, y) as T: none outside the grid or for an empty cell, an `InvalidCastError`
  /// for a slot of another class.
  template <class T>
  Ref<T> SlotAtPosition(int x, int y) {
    return Cast<T>(SlotAt(x, y));
  }
};

/// The board component that a puzzle scene carries. Slot (x, y) is column x from the left and row
/// y from the top; only the `MaxBoardHeight` rows from `topVisibleRow` on take part in play. A game
/// derives from it to lay its levels out.
class PuzzleBoard : public Behaviour, public IPuzzleBoard {
 public:
  static void Describe(Fields<PuzzleBoard>& fields);

  /// Stores the collaborators and the world offset that every board shares. Makes no slot.
  void Initialize(Ref<IBoardInitializer> boardInitializer, Ref<ITilePicker> tilePicker,
                  Ref<IMatchFinder> matchFinder, Ref<IMoveValidator> moveValidator,
                  Ref<ITileSlotFactory> slotFactory, Ref<ITileFactory> tileFactory,
                  Vector2 worldOffset);

  int Width() const override { return _width; }
  void SetWidth(int width) override { _width = width; }
  int Height() const override { return _height; }
  void SetHeight(int height) override { _height = height; }
  int MaxBoardHeight() const override { return _maxBoardHeight; }
  void SetMaxBoardHeight(int height) override { _maxBoardHeight = height; }
  Ref<IBoardInitializer> BoardInitializer() const override { return _boardInitializer; }
  void SetBoardInitializer(Ref<IBoardInitializer> v) override { _boardInitializer = std::move(v); }
  Ref<ITilePicker> TilePicker() const override { return _tilePicker; }
  void SetTilePicker(Ref<ITilePicker> picker) override { _tilePicker = std::move(picker); }
  Ref<IMatchFinder> MatchFinder() const override { return _matchFinder; }
  void SetMatchFinder(Ref<IMatchFinder> finder) override { _matchFinder = std::move(finder); }
  Ref<ITileSlotFactory> SlotFactory() const override { return _slotFactory; }
  void SetSlotFactory(Ref<ITileSlotFactory> f) override { _slotFactory = std::move(f); }
  Ref<ITileFactory> TileFactory() const override { return _tileFactory; }
  void SetTileFactory(Ref<ITileFactory> factory) override { _tileFactory = std::move(factory); }
  Ref<IMoveValidator> MoveValidator() const { return _moveValidator; }
  void SetMoveValidator(Ref<IMoveValidator> validator) { _moveValidator = std::move(validator); }

  bool SlotsInitialized() const override { return _slots != nullptr; }
  /// Built through the slot factory when missing or when `Height` has changed (a new `Width`
  /// alone keeps the grid). A grid replaced this way is dropped without telling the factory.
  const Ref<SlotGrid>& Slots();
  Ref<ITileSlot> SlotAt(int x, int y) override;
  Ref<ITile> AddTileAtSlot(int x, int y, const Ref<ProtobufMessage>& message) override;
  Ref<ITile> AddTileAtSlot(const Ref<ITileSlot>& slot,
                           const Ref<ProtobufMessage>& message) override;
  Ref<ITile> AddFallingTile(const Ref<ITileSlot>& slot, Vector3 position,
                            const Ref<ProtobufMessage>& message) override;

  int FirstNonInteractableRow() const { return topVisibleRow + _maxBoardHeight; }
  bool RowIsInteractable(int row) const;
  Vector3 WorldPositionFromGamePosition(int x, int y) const override;
  /// `height` plays no part.
  static Vector3 WorldPositionFromGamePosition(int x, int y, int height, int maxBoardHeight);

  /// Each stops at the first empty cell; without `includeEmptyTile` it leaves out slots without
  /// a tile. Empty outside the window.
  std::vector<Ref<ITileSlot>> SlotsInRow(int row, bool includeEmptyTile) override;
  std::vector<Ref<ITileSlot>> SlotsInColumn(int column, bool includeEmptyTile) override;
  /// The two diagonals through the cell whose x is `row` and whose y is `column`, by x then y.
  std::vector<Ref<ITileSlot>> SlotsInDiagonals(int row, int column) override;
  /// Every slot must lie in the window before the validator is asked.
  bool IsValidMove(std::span<const Ref<ITileSlot>> slots) override;

  void SetupVisibleSlots();
  /// Each refreshes the one window grid that every enumerator reads.
  Ref<SlotEnumerator<ITileSlot>> MakeSlotEnumerator() override;
  Ref<SlotWithTileEnumerator<ITileSlot>> MakeSlotWithTileEnumerator() override;
  Ref<SlotWithTileReverseEnumerator<ITileSlot>> MakeSlotWithTileReverseEnumerator() override;
  template <class T>
  Ref<SlotEnumerator<T>> MakeSlotEnumeratorOf() {
    SetupVisibleSlots();
    return New<SlotEnumerator<T>>(_visibleTileSlots);
  }
  template <class T>
  Ref<SlotWithTileEnumerator<T>> MakeSlotWithTileEnumeratorOf() {
    SetupVisibleSlots();
    return New<SlotWithTileEnumerator<T>>(_visibleTileSlots);
  }
  template <class T>
  Ref<SlotWithTileReverseEnumerator<T>> MakeSlotWithTileReverseEnumeratorOf() {
    SetupVisibleSlots();
    return New<SlotWithTileReverseEnumerator<T>>(_visibleTileSlots);
  }

  /// Has the slot factory remove its slots, so that the next use builds new ones.
  void Clear() override;
  /// Puts the window back at row 0.
  void Reset() override;
  virtual void SetupForLevel(ILevelDataMessage& levelData) = 0;
  void UpdateSlotNeighbors();

  void OnWake() override;
  void OnDestroy() override;

 private:
  void DropSlots();

  int _width = 0;
  int _height = 0;
  int _maxBoardHeight = 0;  // 0 in a template: the whole height
  Ref<IBoardInitializer> _boardInitializer;
  Ref<ITilePicker> _tilePicker;
  Ref<IMatchFinder> _matchFinder;
  Ref<ITileSlotFactory> _slotFactory;
  Ref<ITileFactory> _tileFactory;
  Ref<IMoveValidator> _moveValidator;
  /// Added to every slot's world position; one for every board, set when a board is set up.
  static inline Static<Vector2> _worldOffset;
  Ref<SlotGrid> _visibleTileSlots;

 public:
  /// The first row of the window; moved only by the game's board.
  int topVisibleRow = 0;

 private:
  Ref<SlotGrid> _slots;
};

}  // namespace Tarnix::Puzzle
