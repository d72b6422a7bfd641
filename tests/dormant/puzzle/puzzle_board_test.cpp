/*
 * Checks the puzzle board's slot grid, its visible window, neighbour links and enumerators, then
 * the parts around it: typed lookups from a state, the bezier move, the undo history, the level
 * resource list and the gem picker's seeding. The board tests run a real board over fixture slots,
 * with a factory and a validator that count their calls, so a test can read back what the board
 * asked of them. Cells are written as "(x,y)" text, which pins their order as well as their
 * membership. The curve and history tests start something, move time on with RunFrames or
 * RunSeconds, and only then read the outcome.
 */
#include "dormant/puzzle/board/puzzle_board.h"

#include <climits>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/format.h"
#include "dormant/puzzle/board/animation_bezier_curve.h"
#include "dormant/puzzle/board/level_resource_amounts.h"
#include "dormant/puzzle/board/object_history.h"
#include "dormant/puzzle/board/puzzle_state_machines.h"
#include "dormant/puzzle/scene/gem_game.h"
#include "engine/runtime/random.h"
#include "engine/runtime/time.h"
#include "protocol/messages/dormant/puzzle/level.gen.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Puzzle {
namespace {

using Testing::RunFrames;
using Testing::RunSeconds;

// A slot that starts with a tile, so a query that skips empty slots passes over just those a test
// has emptied through hasTile.
class FixtureSlot final : public ITileSlot {
 public:
  FixtureSlot(int x, int y) : _x(x), _y(y) {}
  int X() const override { return _x; }
  void SetX(int x) override { _x = x; }
  int Y() const override { return _y; }
  void SetY(int y) override { _y = y; }
  std::vector<Ref<ITileSlot>>& Neighbors() override { return _neighbors; }
  bool HasTile() const override { return hasTile; }
  void Reset() override { hasTile = false; }
  // Orders by row first and by column within a row: (2,0) comes before (0,1).
  int CompareTo(const ITileSlot& other) const override {
    if (_y != other.Y()) return _y < other.Y() ? -1 : 1;
    if (_x != other.X()) return _x < other.X() ? -1 : 1;
    return 0;
  }

  bool hasTile = true;

 private:
  int _x;
  int _y;
  std::vector<Ref<ITileSlot>> _neighbors;
};

// A second slot type that no factory here makes: asking for it at a cell that holds a FixtureSlot
// has to fail the cast.
class OtherSlot final : public ITileSlot {
 public:
  int X() const override { return 0; }
  void SetX(int) override {}
  int Y() const override { return 0; }
  void SetY(int) override {}
  std::vector<Ref<ITileSlot>>& Neighbors() override { return _neighbors; }
  bool HasTile() const override { return false; }
  void Reset() override {}
  int CompareTo(const ITileSlot&) const override { return 0; }

 private:
  std::vector<Ref<ITileSlot>> _neighbors;
};

// Makes the board's slots, keeps the world position given for each in the order of making, and can
// be told to fail part way through a grid.
class FixtureSlots final : public ITileSlotFactory {
 public:
  Ref<ITileSlot> MakeTileSlot(Vector3 worldPosition, int x, int y) override {
    // Tested before the count goes up, so failAt = 19 lets nineteen slots be made and throws on
    // the twentieth. The count then stays at 19, and later calls throw too until failAt is
    // changed. The default of -1 never matches, since made starts at 0.
    if (made == failAt) throw std::runtime_error("no slot");
    ++made;
    positions.push_back(worldPosition);
    return New<FixtureSlot>(x, y);
  }
  void SetActive(bool) override {}
  void Clear() override { ++cleared; }

  int made = 0;
  int failAt = -1;  // the count of slots made when the next one fails
  int cleared = 0;
  std::vector<Vector3> positions;
};

// Agrees to whatever it is asked, so a refused move can only have been refused by the board
// itself, and the count tells whether the question got this far.
class CountingValidator final : public IMoveValidator {
 public:
  bool IsValidMove(IPuzzleBoard&, std::span<const Ref<ITileSlot>> slots) override {
    ++asked;
    return true;
  }
  int asked = 0;
};

class FixtureBoard final : public PuzzleBoard {
 public:
  void SetupForLevel(ILevelDataMessage&) override {}
};

std::string Cells(const std::vector<Ref<ITileSlot>>& slots) {
  std::string text;
  for (const auto& slot : slots) text += Format("({0},{1})", slot->X(), slot->Y());
  return text;
}

// Moves before it reads, so it takes up an enumerator from wherever it stands and leaves out an
// element that an earlier MoveNext has already reached.
template <class Enumerator>
std::string Walk(Enumerator& enumerator) {
  std::string text;
  while (enumerator.MoveNext()) {
    const auto slot = enumerator.CurrentObject();
    text += Format("({0},{1})", slot->X(), slot->Y());
  }
  return text;
}

class PuzzleBoardTest : public Testing::EngineTest {
 protected:
  /// A board that wakes with the given size and window.
  Ref<FixtureBoard> MakeBoard(int width, int height, int maxBoardHeight = 0, int top = 0) {
    const auto object = SceneObject::Create("Board");
    // Inactive while the board is added and sized: waking comes with SetActive(true) below, and by
    // then the size and window must be in place.
    object->SetActive(false);
    auto board = object->AddComponent<FixtureBoard>();
    board->SetWidth(width);
    board->SetHeight(height);
    board->SetMaxBoardHeight(maxBoardHeight);
    board->topVisibleRow = top;
    object->SetActive(true);
    board->Initialize(nullptr, nullptr, nullptr, validator, slots, nullptr, {0.5f, -1});
    return board;
  }

  // Shared by the boards that one test makes, so the counts run on from one board to the next.
  Ref<FixtureSlots> slots = New<FixtureSlots>();
  Ref<CountingValidator> validator = New<CountingValidator>();
};

TEST_F(PuzzleBoardTest, SlotsAreBuiltOnFirstUseAndAgainOnlyWhenTheHeightChanges) {
  const auto board = MakeBoard(3, 4);
  EXPECT_EQ(board->MaxBoardHeight(), 4) << "a window of 0 rows plays on all of them";
  EXPECT_FALSE(board->SlotsInitialized());
  EXPECT_EQ(board->SlotAtPosition<ITileSlot>(-1, 0), nullptr);
  EXPECT_EQ(board->SlotAtPosition<ITileSlot>(3, 0), nullptr);
  // Converting any of these to an int is undefined in C++ (1e10 is beyond a 32-bit int), so the
  // lookup has to turn them away before it works out a cell.
  for (const float far : {std::numeric_limits<float>::quiet_NaN(), 1e10f, -1e10f,
                          std::numeric_limits<float>::infinity()}) {
    EXPECT_EQ(board->SlotAtPosition<ITileSlot>(far, 0.0f), nullptr) << far;
    EXPECT_EQ(board->SlotAtPosition<ITileSlot>(0.0f, far), nullptr) << far;
  }
  // Fractions are cut towards zero: -0.5 and 0.9 both become 0. Rounding down would give column
  // -1, and rounding to the nearest would give row 1.
  const auto origin = board->SlotAtPosition<FixtureSlot>(-0.5f, 0.9f);
  ASSERT_TRUE(origin);
  EXPECT_EQ(origin->X(), 0);
  EXPECT_EQ(origin->Y(), 0);
  // 3 columns of 4 rows, made once for all the lookups above.
  EXPECT_EQ(slots->made, 12);
  // Rows run downwards from the top of the window, one unit apart, after the shared offset.
  EXPECT_EQ(slots->positions[1], Vector3(0.5f, 2, 0));
  // Column 2 gives 2 + 0.5 = 2.5, and row 4 gives 4 - 4 - 1 = -1. Row 4 is past the last row of
  // this grid, so the conversion works without a slot there.
  EXPECT_EQ(board->WorldPositionFromGamePosition(2, 4), Vector3(2.5f, -1, 0));
  // A slot of another type throws, which keeps it apart from the null that stands for a place
  // outside the grid.
  EXPECT_THROW(board->SlotAtPosition<OtherSlot>(1, 1), InvalidCastError);

  board->SetWidth(4);
  board->Slots();
  EXPECT_EQ(slots->made, 12) << "a new width alone keeps the grid";
  // The rebuild takes in the width set earlier as well: 4 columns of 5 rows are 20 new slots.
  board->SetHeight(5);
  board->Slots();
  EXPECT_EQ(slots->made, 12 + 20);

  // Clearing passes on to the factory and drops the grid, so the slots count as not built again.
  board->Clear();
  EXPECT_EQ(slots->cleared, 1);
  EXPECT_FALSE(board->SlotsInitialized());
}

// A slot that can't be made leaves no grid with holes standing: the next use builds it whole.
TEST_F(PuzzleBoardTest, AGridWhoseBuildingFailsIsBuiltWholeAtTheNextUse) {
  const auto board = MakeBoard(3, 4);
  board->Slots();
  // Held by the test, so the slot can still be examined once the board has replaced its grid.
  const auto kept = board->SlotAtPosition<ITileSlot>(1, 1);
  board->SetHeight(5);
  // Twelve slots exist, so the limit is 19: seven of the fifteen new ones are made and the eighth
  // throws.
  slots->failAt = slots->made + 7;
  EXPECT_THROW(board->Slots(), std::runtime_error);
  EXPECT_EQ(kept->Neighbors().size(), 4u) << "the grid before stands as it was";

  slots->failAt = -1;
  // The window was settled at four rows when the board woke and does not grow with the height, so
  // the loop stops at row 3 and row 4 is looked up by position instead.
  for (int y = 0; y < 4; ++y) {
    EXPECT_EQ(board->SlotsInRow(y, true).size(), 3u) << "row " << y;
  }
  EXPECT_TRUE(board->SlotAtPosition<ITileSlot>(2, 4)) << "below the window too";
  EXPECT_NE(board->SlotAtPosition<ITileSlot>(1, 1), kept);
  // Neighbours hold one another by Ref, so links left in place would form cycles that keep a
  // discarded grid alive.
  EXPECT_TRUE(kept->Neighbors().empty()) << "the grid replaced lets go of its links";
}

TEST_F(PuzzleBoardTest, RowsColumnsAndDiagonalsSeeOnlyTheWindow) {
  const auto board = MakeBoard(5, 5);
  // One diagonal holds the cells where x - y = -2, the other those where x + y = 4. They meet in
  // (1,3), which is listed once, and the result runs column by column.
  EXPECT_EQ(Cells(board->SlotsInDiagonals(1, 3)), "(0,2)(0,4)(1,3)(2,2)(2,4)(3,1)(4,0)");

  board->SlotAtPosition<FixtureSlot>(1, 2)->hasTile = false;
  EXPECT_EQ(Cells(board->SlotsInRow(2, false)), "(0,2)(2,2)(3,2)(4,2)");
  // With true, slots without a tile are listed too, so (1,2) is back.
  EXPECT_EQ(Cells(board->SlotsInRow(2, true)), "(0,2)(1,2)(2,2)(3,2)(4,2)");
  EXPECT_TRUE(board->SlotsInRow(5, true).empty());
  EXPECT_TRUE(board->SlotsInColumn(-1, true).empty());

  // Three rows from row 1 on: rows 1 to 3 are seen, while rows 0 and 4 have slots but stay out of
  // the results.
  const auto windowed = MakeBoard(3, 5, 3, 1);
  EXPECT_TRUE(windowed->SlotsInRow(0, true).empty());
  EXPECT_EQ(Cells(windowed->SlotsInColumn(2, true)), "(2,1)(2,2)(2,3)");
}

TEST_F(PuzzleBoardTest, NeighboursStayInsideTheWindowInTheirFixedOrder) {
  const auto board = MakeBoard(3, 5, 3, 1);
  board->Slots();
  // The window's top row has no neighbour above, even though a row exists there.
  EXPECT_EQ(Cells(board->SlotAt(1, 1)->Neighbors()), "(0,1)(2,1)(1,2)");
  // The order is left, right, above, below.
  EXPECT_EQ(Cells(board->SlotAt(1, 2)->Neighbors()), "(0,2)(2,2)(1,1)(1,3)");
  // The slot just above the window keeps its link down into it.
  EXPECT_EQ(Cells(board->SlotAt(1, 0)->Neighbors()), "(1,1)");
  // Resetting moves the window back to row 0 and links the slots anew, so (1,1) gains the
  // neighbour above that the old window hid.
  board->Reset();
  EXPECT_EQ(board->topVisibleRow, 0);
  EXPECT_EQ(Cells(board->SlotAt(1, 1)->Neighbors()), "(0,1)(2,1)(1,0)(1,2)");
}

// The game's board may scroll its window up past the grid's first row: the rows above the grid have
// no slots, so the first row links only sideways, never to a slot of the column before it.
TEST_F(PuzzleBoardTest, AWindowThatBeginsAboveTheGridLinksNoSlotAboveTheFirstRow) {
  const auto board = MakeBoard(3, 3, 2, -1);
  board->Slots();
  EXPECT_EQ(Cells(board->SlotAt(0, 0)->Neighbors()), "(1,0)");
  // Counted down the columns, the place before (1,0) is 1 × 3 - 1 = 2, which is (0,2): a lookup
  // above the first row without a range check would link that slot.
  EXPECT_EQ(Cells(board->SlotAt(1, 0)->Neighbors()), "(0,0)(2,0)");
  // The window covers rows -1 and 0, so row 1 lies just below it and keeps only its link up into
  // it.
  EXPECT_EQ(Cells(board->SlotAt(1, 1)->Neighbors()), "(1,0)");
}

TEST_F(PuzzleBoardTest, AMoveOutsideTheWindowIsRefusedWithoutAskingTheGame) {
  const auto board = MakeBoard(3, 5, 3, 1);
  // One slot outside is enough: (0,1) is in the window, (0,0) is above it.
  const std::vector<Ref<ITileSlot>> above{board->SlotAt(0, 1), board->SlotAt(0, 0)};
  EXPECT_FALSE(board->IsValidMove(above));
  EXPECT_EQ(validator->asked, 0);
  // Null slots have no row to hold against the window, so they pass the board's check and the
  // validator decides.
  const std::vector<Ref<ITileSlot>> empty{nullptr, nullptr};
  EXPECT_TRUE(board->IsValidMove(empty));
  EXPECT_EQ(validator->asked, 1);
}

TEST_F(PuzzleBoardTest, EnumeratorsWalkTheWindowInTheirThreeOrders) {
  const auto board = MakeBoard(2, 3, 2, 1);
  auto all = board->MakeSlotEnumerator();
  // Down each column of the window, then on to the next column.
  EXPECT_EQ(Walk(*all), "(0,1)(0,2)(1,1)(1,2)");
  all->Reset();
  EXPECT_EQ(Walk(*all), "(0,1)(0,2)(1,1)(1,2)");

  auto reverse = board->MakeSlotWithTileReverseEnumerator();
  EXPECT_EQ(Walk(*reverse), "(1,2)(1,1)(0,2)(0,1)");

  board->SlotAtPosition<FixtureSlot>(0, 2)->hasTile = false;
  auto withTiles = board->MakeSlotWithTileEnumeratorOf<FixtureSlot>();
  ASSERT_TRUE(withTiles->MoveNext());
  EXPECT_EQ(withTiles->Current()->Y(), 1);
  // The enumerator already stands on (0,1) and (0,2) has lost its tile, so the walk goes on at
  // (1,1).
  EXPECT_EQ(Walk(*withTiles), "(1,1)(1,2)");
  // A grid of no columns ends at the first step, though it has a height.
  EXPECT_FALSE(New<SlotEnumerator<ITileSlot>>(New<SlotGrid>(0, 3))->MoveNext());
}

class FixtureController final : public IPuzzleBoardController {
 public:
  Ref<IPuzzleBoard> Board() const override { return board; }
  void SetupForLevel(ILevelDataMessage&) override {}
  Ref<IPuzzleBoard> board;
};

// Supplies the name that the base state lacks, and that a state machine needs to keep a state.
class NamedState final : public PuzzleBoardStateMachineState {
 public:
  std::string StateName() const override { return "Play"; }
};

TEST_F(PuzzleBoardTest, StatesReachTheBoardInTheTypeThatTheyAsk) {
  NamedState state;
  // A missing controller, and below a controller without a board, give null. Only an object of the
  // wrong type throws.
  EXPECT_EQ(state.BoardAsType<FixtureBoard>(), nullptr);
  EXPECT_EQ(state.BoardControllerAsType<FixtureController>(), nullptr);
  const auto controller = New<FixtureController>();
  state.boardController = controller;
  EXPECT_EQ(state.BoardAsType<FixtureBoard>(), nullptr);
  controller->board = MakeBoard(2, 2);
  EXPECT_EQ(state.BoardAsType<FixtureBoard>(), controller->board);
  EXPECT_THROW(state.BoardAsType<ObjectHistory>(), InvalidCastError);

  StateMachines::StateMachine machine;
  machine.AddState(New<PuzzleBoardStateMachineState>());
  EXPECT_TRUE(machine.GetAllStates().empty()) << "the base has no name";
}

class PuzzleCurveTest : public Testing::EngineTest {
 protected:
  Ref<AnimationBezierCurve> curve = Testing::Spawn<AnimationBezierCurve>();
  int arrivals = 0;
};

TEST_F(PuzzleCurveTest, AQuadraticMoveArrivesExactlyOnceThroughItsRandomControlPoint) {
  // Looks ahead at the two numbers that the move will draw for its control point, then puts the
  // generator back so that StartAnimation draws the same ones. The order matters: x is drawn
  // before y.
  const auto state = Random::Save();
  const float rx = Random::Range(-3.0f, 3.0f);
  const float ry = Random::Range(-3.0f, 3.0f);
  Random::Restore(state);
  curve->StartAnimation({4, 0, 0}, 1, 0, Closure([this] { ++arrivals; }));
  const float start = Time::Now();
  RunFrames(1);
  while (Time::Now() - start < 0.5f - 1e-4f) RunFrames(1);
  // Progress is one less the time left of the one second. At 0.5 the ends weigh 0.25 each and the
  // control point 0.5, so x is about 0.5 × (2 + rx) + 0.25 × 4 = 2 + rx / 2.
  const float t = 1 - (start + 1 - Time::Now());
  const Vector3 expected = (1 - t) * (1 - t) * Vector3(0) +
                           2 * (1 - t) * t * Vector3(2 + rx, ry, 0) + t * t * Vector3(4, 0, 0);
  EXPECT_NEAR(curve->Owner().Position().x, expected.x, 1e-3);
  EXPECT_NEAR(curve->Owner().Position().y, expected.y, 1e-3);
  EXPECT_FALSE(curve->IsFinished());
  RunSeconds(0.6);
  // Compared exactly: the last step sets the target itself, not a value worked out from the curve.
  EXPECT_EQ(curve->Owner().Position(), Vector3(4, 0, 0));
  EXPECT_EQ(arrivals, 1);
  EXPECT_TRUE(curve->IsFinished());
}

TEST_F(PuzzleCurveTest, ACubicMoveBendsSidewaysTurnsAndScalesAfterItsDelay) {
  curve->StartAnimation({0, 5, 0}, 1, 2, 4, 90, Vector3(2));
  RunFrames(1);
  // Half way along the cubic through (2, 0) and (2, 5): x = 3 × 2 × 0.25 × 2 × 0.5 = 1.5.
  RunSeconds(0.5 - Testing::kFrameSeconds);
  EXPECT_NEAR(curve->Owner().Position().x, 1.5f, 0.1f);
  // Turn and scale follow the same progress: half of 90 degrees is 45, and half way from 1 to 2 is
  // 1.5.
  EXPECT_NEAR(curve->Owner().EulerAngles().z, 45, 2);
  EXPECT_NEAR(curve->Owner().LocalScale().x, 1.5f, 0.05f);

  curve->Reset();
  curve->Owner().SetPosition({0, 0, 0});
  EXPECT_TRUE(curve->IsFinished()) << "after a reset the end time is 0";
  // With half a second of delay the move runs from 0.5 to 1.5: at 0.45 nothing has moved, and by
  // 1.65 it has arrived.
  curve->StartAnimation({1, 0, 0}, 1, 0.5f, Closure([this] { ++arrivals; }));
  RunSeconds(0.45);
  EXPECT_EQ(curve->Owner().Position(), Vector3(0));
  RunSeconds(1.2);
  EXPECT_EQ(arrivals, 1);
}

// A move given no time, or less than none, has nothing to spread over: it arrives on its first
// step, turned and scaled in full, rather than dividing by its length.
TEST_F(PuzzleCurveTest, AMoveOfNoTimeOrLessArrivesOnItsFirstStep) {
  // NaN is unequal to everything and fails every ordering test, so checking for zero or less would
  // not catch it.
  for (const float duration : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    SCOPED_TRACE(duration);
    curve->Reset();
    curve->Owner().SetPosition({0, 0, 0});
    curve->Owner().SetLocalScale(Vector3(1));
    arrivals = 0;
    curve->StartAnimation({3, 1, 0}, duration, 1, 4, 90, Vector3(2));
    // This overload brings the call on arrival, the one above the turn and scale. No frame runs
    // between them, and the scale of 2 expected below shows that a second start keeps what the
    // first one set.
    curve->StartAnimation({3, 1, 0}, duration, 0, Closure([this] { ++arrivals; }));
    RunFrames(3);
    EXPECT_EQ(curve->Owner().Position(), Vector3(3, 1, 0));
    EXPECT_EQ(curve->Owner().LocalScale(), Vector3(2));
    EXPECT_NEAR(curve->Owner().EulerAngles().z, 89.89f, 0.05f);
    EXPECT_EQ(arrivals, 1);
  }
}

// A move of endless time never gets anywhere, and a delay of no number is none: neither writes a
// position that is no number, nor keeps the move from its end.
TEST_F(PuzzleCurveTest, AnEndlessMoveStaysAtItsStartAndADelayOfNoNumberArrives) {
  curve->Owner().SetPosition({1, 2, 0});
  curve->StartAnimation({3, 1, 0}, std::numeric_limits<float>::infinity(), 0,
                        Closure([this] { ++arrivals; }));
  RunFrames(3);
  EXPECT_EQ(curve->Owner().Position(), Vector3(1, 2, 0));
  EXPECT_TRUE(curve->IsAnimating());

  // The endless move would not finish by itself, so it is taken away before the next one starts.
  curve->Reset();
  curve->StartAnimation({3, 1, 0}, 1, std::numeric_limits<float>::quiet_NaN(),
                        Closure([this] { ++arrivals; }));
  RunSeconds(1.1);
  EXPECT_EQ(curve->Owner().Position(), Vector3(3, 1, 0));
  EXPECT_EQ(arrivals, 1);
  EXPECT_TRUE(curve->IsFinished());
}

// Has no content: the tests tell snapshots apart by identity alone.
class Snapshot final : public Object {};

// The call on arrival is made once: what it holds goes with it, not with the next start, since a
// component that stays on its tile would otherwise keep whatever asked for its last move.
TEST_F(PuzzleCurveTest, TheCallOnArrivalLetsGoOfWhatItHeldOnceMade) {
  Ref<Object> asker = New<Snapshot>();
  const Weak<Object> watched = asker;
  curve->StartAnimation({1, 0, 0}, 0.2f, 0, Closure([this, asker] { ++arrivals; }));
  // Leaves the closure's capture as the only owner, so the weak reference empties only when the
  // component lets the call go.
  asker = nullptr;
  RunSeconds(0.5);
  EXPECT_EQ(arrivals, 1);
  EXPECT_FALSE(watched) << "the call on arrival still held what it captured";

  // One made anew from within the call is kept for its own arrival.
  curve->Reset();
  // The call replaces itself while it runs. The component therefore has to let go of the old call
  // before making it: clearing it afterwards would wipe out the one just set.
  curve->StartAnimation({2, 0, 0}, 0.2f, 0, Closure([this] {
                          ++arrivals;
                          curve->Reset();
                          curve->StartAnimation({3, 0, 0}, 0.2f, 0,
                                                Closure([this] { arrivals += 10; }));
                        }));
  RunSeconds(1);
  // 1 from the first move, 1 from the second and 10 from the one started within its call.
  EXPECT_EQ(arrivals, 12);
  EXPECT_EQ(curve->Owner().Position(), Vector3(3, 0, 0));
}

class PuzzleHistoryTest : public Testing::EngineTest {
 protected:
  Ref<ObjectHistory> history = Testing::Spawn<ObjectHistory>();
};

TEST_F(PuzzleHistoryTest, ABurstMakesOneCheckpointAndUndoneEntriesGoWithTheNextCommit) {
  std::vector<Ref<Object>> snapshots;
  for (int i = 0; i < 6; ++i) snapshots.push_back(New<Snapshot>());
  RunSeconds(2);  // a quiet spell
  for (int i = 0; i < 3; ++i) {
    // The three come 0.2 seconds apart, and only the last of them ends up in the history.
    history->AddCheckpoint(snapshots[i]);
    RunSeconds(0.2);
  }
  EXPECT_TRUE(history->History().empty());
  RunSeconds(0.5);
  EXPECT_EQ(history->History(), std::vector<Ref<Object>>{snapshots[2]});

  history->AddCheckpoint(snapshots[3]);
  RunFrames(2);
  history->AddCheckpoint(snapshots[4]);
  RunSeconds(1.1);
  // The entries are now snapshots 2, 3 and 4 with the newest current, so the first undo returns 3,
  // not 4.
  ASSERT_EQ(history->History().size(), 3u);
  EXPECT_EQ(history->Undo<Object>(), snapshots[3]);
  EXPECT_EQ(history->Undo<Object>(), snapshots[2]);
  EXPECT_EQ(history->Undo<Object>(), snapshots[2]) << "undo stays at the oldest entry";
  EXPECT_EQ(history->Redo<Object>(), snapshots[3]);
  EXPECT_EQ(history->Undo<Object>(), snapshots[2]);
  EXPECT_THROW(history->Redo<ObjectHistory>(), InvalidCastError);
  // Whether or not the failed redo moved on, this ends at the oldest entry, because undo stops
  // there. The next commit then drops 3 and 4 and leaves 2 and 5.
  history->Undo<Object>();

  history->AddCheckpoint(snapshots[5]);
  RunSeconds(1.1);
  EXPECT_EQ(history->History(), (std::vector<Ref<Object>>{snapshots[2], snapshots[5]}));
}

TEST_F(PuzzleHistoryTest, AFullHistoryDropsItsOldestAndTheCurrentEntryIsNoChange) {
  history->maxHistory = 3;
  std::vector<Ref<Object>> snapshots;
  for (int i = 0; i < 4; ++i) {
    snapshots.push_back(New<Snapshot>());
    history->AddCheckpoint(snapshots.back());
    // Long enough for each snapshot to be committed by itself, so the fourth pushes out the first
    // from a history of three.
    RunSeconds(1.1);
  }
  EXPECT_EQ(history->History(),
            (std::vector<Ref<Object>>{snapshots[1], snapshots[2], snapshots[3]}));
  // Snapshot 3 is already the current entry, so adding it again leaves nothing waiting to be
  // committed.
  history->AddCheckpoint(snapshots[3]);
  EXPECT_FALSE(history->HasPending());
  EXPECT_EQ(New<ObjectHistory>()->Undo<Object>(), nullptr);
}

TEST(PuzzleLevelResourceTest, UnknownLevelsReadZeroAndASetAmountIsKeptUntilTheNextUpdate) {
  auto data = New<LevelResourceAmountListMessage>();
  for (const auto& [level, amount] : {std::pair{3, 40}, {5, 10}, {3, 70}}) {
    auto record = New<LevelResourceAmountMessage>();
    record->levelId = level;
    record->resourceAmount = amount;
    data->values.push_back(record);
  }
  const auto list = New<LevelResourceAmountList>(data);
  EXPECT_EQ(list->ResourceAmountForLevelId(3), 70) << "a later record replaces an earlier one";
  EXPECT_EQ(list->ResourceAmountForLevelId(9), 0);
  EXPECT_EQ(list->LevelResourceAmountForLevelId(9), nullptr);

  // The amount is written through to the message's own record, the second in its list.
  list->SetLevelResourceAmountForLevelId(5, 12);
  EXPECT_EQ(data->values[1]->resourceAmount, 12) << "a known level's record is written";
  list->SetLevelResourceAmountForLevelId(9, 25);
  const auto added = list->LevelResourceAmountForLevelId(9);
  ASSERT_TRUE(added);
  EXPECT_EQ(added->LeveLId(), 9);
  EXPECT_EQ(added->ResourceAmount(), 25);
  // Level 9 lives in the list alone and the message still has its three records, which is why the
  // update below forgets it.
  EXPECT_EQ(data->values.size(), 3u);

  list->HandleDataUpdated(data);
  EXPECT_EQ(list->LevelResourceAmountForLevelId(9), nullptr);
}

// A level's id and the game's seed at the ends of their ranges still seed the draws, where their
// sum overflowed.
TEST(PuzzleGemPickerTest, LevelsAndSeedsAtTheEndsOfTheirRangesSeedTheDraws) {
  // INT_MAX + INT_MAX and INT_MIN - 1 both leave the range of an int, one at each end.
  for (const auto& [levelId, seed] : {std::pair{INT_MAX, INT_MAX}, std::pair{INT_MIN, -1}}) {
    const auto level = New<LevelDataMessage>();
    level->levelId = levelId;
    const auto picker = New<Gems::GemPicker>();
    picker->seed = seed;
    // Nothing is compared afterwards: the test passes once Setup returns, so an overflow would
    // show only in a build that traps it.
    picker->Setup(*level);
  }
}

}  // namespace
}  // namespace Tarnix::Puzzle
