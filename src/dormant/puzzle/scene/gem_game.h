#pragma once

#include <random>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "dormant/puzzle/board/puzzle_board.h"
#include "dormant/puzzle/board/puzzle_state_machines.h"

// A small match-3 game on the puzzle board: five kinds of gem; swapping two neighbours that lines
// up three or more of a kind clears them, the gems above fall and new ones drop in from the top.
// A level gives a number of moves and a score to reach. Its pieces are the board's collaborators,
// each kept as simple as the game allows, so that the board and the autoplay bot can be seen at
// work.
namespace Tarnix::Puzzle::Gems {

inline constexpr int kKinds = 5;

class GemTile;

class GemSlot final : public ITileSlot {
 public:
  GemSlot(int x, int y, Vector3 position) : position(position), _x(x), _y(y) {}

  int X() const override { return _x; }
  void SetX(int x) override { _x = x; }
  int Y() const override { return _y; }
  void SetY(int y) override { _y = y; }
  std::vector<Ref<ITileSlot>>& Neighbors() override { return _neighbors; }
  bool HasTile() const override { return tile != nullptr; }
  void Reset() override { tile = nullptr; }
  /// Row by row from the top, each row from the left.
  int CompareTo(const ITileSlot& other) const override {
    if (_y != other.Y()) return _y < other.Y() ? -1 : 1;
    if (_x != other.X()) return _x < other.X() ? -1 : 1;
    return 0;
  }
  /// The gem's kind, or -1 when empty.
  int Kind() const;

  Ref<GemTile> tile;
  /// Where its gem sits, in the board object's space.
  Vector3 position;

 private:
  int _x;
  int _y;
  std::vector<Ref<ITileSlot>> _neighbors;
};

/// Trades the two slots' gems, views staying where they are.
void SwapGems(GemSlot& a, GemSlot& b);

/// A gem, shown by an instance of the template "puzzle_gem_<kind>" under the board.
class GemTile final : public ITile {
 public:
  explicit GemTile(int kind) : kind(kind) {}

  int SlotX() const override { return _slotX; }
  void SetSlotX(int x) override { _slotX = x; }
  int SlotY() const override { return _slotY; }
  void SetSlotY(int y) override { _slotY = y; }

  /// Slides its view to the slot along a gentle curve.
  void MoveTo(const GemSlot& slot, float seconds);
  /// Takes the view away.
  void Clear();
  /// Whether its view is still on its way.
  bool IsMoving() const;

  int kind;
  Ref<SceneObject> view;

 private:
  int _slotX = 0;
  int _slotY = 0;
};

class GemSlots final : public ITileSlotFactory {
 public:
  Ref<ITileSlot> MakeTileSlot(Vector3 worldPosition, int x, int y) override;
  void SetActive(bool) override {}
  void Clear() override;

  std::vector<Ref<GemSlot>> made;
};

/// Makes gems' views under the board's object, or none without one (as in a test).
class GemTiles final : public ITileFactory {
 public:
  explicit GemTiles(Ref<SceneObject> parent) : _parent(std::move(parent)) {}

  Ref<ITile> MakeTileForSlot(const Ref<ProtobufMessage>& message,
                             const Ref<ITileSlot>& slot) override;
  Ref<ITile> MakeFallingTileForSlot(const Ref<ProtobufMessage>& message, const Ref<ITileSlot>& slot,
                                    Vector3 position, IPuzzleBoard& board) override;

 private:
  Ref<GemTile> Make(const Ref<ProtobufMessage>& message, const Ref<ITileSlot>& slot,
                    Vector3 position);

  Ref<SceneObject> _parent;
};

/// Draws gems from a generator seeded per level and game: a new board holds no line of three,
/// and refills are drawn freely.
class GemPicker final : public ITilePicker {
 public:
  void Setup(ILevelDataMessage& levelData) override;
  void FillBoard(const std::vector<Ref<ITileSlot>>& tileSlotsToFill, ILevelDataMessage& levelData,
                 IPuzzleBoard& board) override;

  /// Added to the level's id to seed the next level's draws.
  int seed = 0;
  /// Whether the slots to fill are a new board, which starts with no line of three.
  bool freshBoard = true;

 private:
  std::mt19937 _random;
};

class GemBoardInitializer final : public IBoardInitializer {
 public:
  void SetupBoard(ILevelDataMessage& levelData, IPuzzleBoard& board) override;
};

class GemMatch final : public IMatchedTiles {
 public:
  TileSlotSet& TileSlots() override { return _slots; }
  void SetTileSlots(TileSlotSet slots) override { _slots = std::move(slots); }
  void Reset() override { _slots.clear(); }

  /// The longest line of the match.
  int longestLine = 0;

 private:
  TileSlotSet _slots;
};

/// Lines of three or more of a kind through a slot, across and down.
class GemMatchFinder final : public IMatchFinder {
 public:
  explicit GemMatchFinder(Weak<IPuzzleBoard> board) : _board(std::move(board)) {}

  void FindMatchForTileSlot(const Ref<ITileSlot>& tileSlot, IMatchedTiles& matchedTiles) override;
  /// The swaps of neighbours that would make a match.
  int MoveCount() override;
  /// The swaps of this slot with a neighbour that would make a match.
  int CountPotentialMatchesForTileSlot(const Ref<ITileSlot>& tileSlot) override;

  /// Whether swapping the gems of two slots lines up three, leaving them as they were.
  bool SwapMakesMatch(GemSlot& a, GemSlot& b);

 private:
  Weak<IPuzzleBoard> _board;
};

/// A move is two neighbouring gems whose swap makes a match.
class GemMoveValidator final : public IMoveValidator {
 public:
  bool IsValidMove(IPuzzleBoard& board, std::span<const Ref<ITileSlot>> slots) override;
};

class GemScore final : public IScoreCalculator {
 public:
  int Score() const override { return _score; }
  void SetScore(int score) override { _score = score; }
  /// One for each target reached.
  int Stars() const override;
  std::vector<int> TargetScores() const override { return targets; }
  void Initialize() override { _score = 0; }
  void Reset() override { _score = 0; }

  std::vector<int> targets;

 private:
  int _score = 0;
};

/// The level is won on reaching the first target score.
class GemGoal final : public IWinCondition {
 public:
  explicit GemGoal(Ref<GemScore> score) : _score(std::move(score)) {}
  void CompleteGoal() override { _completed = true; }
  bool ReachedGoal() override;
  void Reset() override { _completed = false; }

 private:
  Ref<GemScore> _score;
  bool _completed = false;
};

/// The game's board: a grid laid out by the board initializer.
class GemBoard final : public PuzzleBoard {
 public:
  static void Describe(Fields<GemBoard>& fields);
  void SetupForLevel(ILevelDataMessage& levelData) override;
};

/// The rules of a level: its moves, and what a move does to the board.
class GemGame final : public IPuzzleGame {
 public:
  GemGame(Ref<IPuzzleBoard> board, int moves, std::vector<int> targetScores);

  Ref<IScoreCalculator> ScoreCalculator() const override { return _score; }
  void SetScoreCalculator(Ref<IScoreCalculator> calculator) override;
  void SetupForLevel(ILevelDataMessage& levelData, IPuzzleBoard& board) override;
  /// Swaps the gems of the chosen move and counts it.
  void MakeMove() override;
  bool CanStillMakeMoves() override;

  /// The move that `MakeMove` makes: two neighbouring slots.
  void ChooseMove(std::span<const Ref<ITileSlot>> slots);
  /// Clears every match on the board, lets the gems fall and drops new ones in; false when
  /// nothing matched. Each further clear in one move scores more.
  bool Resolve();
  /// When no swap would match, draws the board afresh.
  bool ShuffleIfStuck();

  int MovesLeft() const { return _movesLeft; }
  int MovesMade() const { return _movesMade; }
  const Ref<GemGoal>& Goal() const { return _goal; }
  /// How near the first target the score came, 0 to 100.
  float GoalProgressPercent() const;

 private:
  Ref<IPuzzleBoard> _board;
  Ref<GemScore> _score = New<GemScore>();
  Ref<GemGoal> _goal;
  ILevelDataMessage* _levelData = nullptr;
  int _moves;
  int _movesLeft;
  int _movesMade = 0;
  int _cascade = 0;
  std::vector<Ref<ITileSlot>> _chosen;
};

/// The board controller of the puzzle states and the bot.
class GemBoardController final : public IPuzzleBoardController {
 public:
  explicit GemBoardController(Ref<IPuzzleBoard> board) : _board(std::move(board)) {}
  Ref<IPuzzleBoard> Board() const override { return _board; }
  void SetupForLevel(ILevelDataMessage& msg) override;

 private:
  Ref<IPuzzleBoard> _board;
};

}  // namespace Tarnix::Puzzle::Gems
