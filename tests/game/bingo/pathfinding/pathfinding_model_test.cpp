#include <chrono>
#include <climits>
#include <random>

#include "game/bingo/cards/bingo_card_model.h"
#include "game/bingo/cards/special_tile_manager.h"
#include "game/bingo/pathfinding/pathfinding_bingo_tile.h"
#include "game/bingo/pathfinding/pathfinding_card_generator.h"
#include "game/bingo/pathfinding/pathfinding_card_tiles.h"
#include "game/bingo/pathfinding/pathfinding_character_controller.h"
#include "game/bingo/pathfinding/pathfinding_game_manager.h"
#include "game/bingo/pathfinding/pathfinding_helper.h"
#include "game/bingo/pathfinding/pathfinding_registry.h"
#include "game/bingo/pathfinding/pathfinding_room.h"
#include "game/bingo/pathfinding/pathfinding_tile_views.h"
#include "game_data/rooms/room_list.h"
#include "tests/game/bingo/round_fixture.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/base/kept_handlers.h"
#include "tests/support/base/work_clock.h"

namespace Tarnix::Game::Pathfinding::Testing {
namespace {

using Bingo::BingoCardModel;
using Cell = Core::IntVector2;
namespace Helper = PathfindingHelper;

using PathfindingModelTest = Bingo::Testing::RoundTest;

std::vector<int> Numbers() {
  std::vector<int> numbers;
  for (int i = 0; i < 25; ++i) numbers.push_back((i / 5) * 15 + i % 5 + 1);
  return numbers;
}

/// A 5 by 5 card with the given tiles correctly daubed.
Ref<BingoCardModel> Card(std::initializer_list<int> daubed) {
  const auto card = New<BingoCardModel>(Numbers(), 0, 5, 5);
  for (const int index : daubed) card->DaubTile(Numbers()[index], true);
  return card;
}

int At(Cell cell) {
  return cell.x * 5 + cell.y;
}

TEST_F(PathfindingModelTest, TheEightVariationsTurnAndMirrorTheCard) {
  const std::vector<int> tile1{1, 9, 23, 15, 21, 19, 3, 5};
  const std::vector<int> tile0{0, 4, 24, 20, 20, 24, 4, 0};
  for (int v = 0; v < 8; ++v) {
    EXPECT_EQ(PathfindingCardGenerator::GetTileIndexForCardVariation(1, 5, 5, v), tile1[v]) << v;
    EXPECT_EQ(PathfindingCardGenerator::GetTileIndexForCardVariation(0, 5, 5, v), tile0[v]) << v;
    EXPECT_EQ(PathfindingCardGenerator::GetTileIndexForCardVariation(12, 5, 5, v), 12) << v;
    OrderedSet<int> images;
    for (int i = 0; i < 25; ++i) {
      images.Add(PathfindingCardGenerator::GetTileIndexForCardVariation(i, 5, 5, v));
    }
    EXPECT_EQ(images.size(), 25u) << "variation " << v << " is one-to-one";
  }
  // Mirroring twice, or turning four times, gives the card back; unknown variations leave it.
  for (int i = 0; i < 25; ++i) {
    int turned = i;
    for (int k = 0; k < 4; ++k)
      turned = PathfindingCardGenerator::GetTileIndexForCardVariation(turned, 5, 5, 1);
    EXPECT_EQ(turned, i);
    EXPECT_EQ(PathfindingCardGenerator::GetTileIndexForCardVariation(
                  PathfindingCardGenerator::GetTileIndexForCardVariation(i, 5, 5, 4), 5, 5, 4),
              i);
    EXPECT_EQ(PathfindingCardGenerator::GetTileIndexForCardVariation(i, 5, 5, 9), i);
  }
  EXPECT_THROW(PathfindingCardGenerator::GetTileIndexForCardVariation(1, 5, 4, 2),
               InvalidOperationError);
  EXPECT_EQ(PathfindingCardGenerator::GetTileIndexForCardVariation(3, 5, 4, 0), 3);
}

/// Every game type's cards have this shape.
class CardsShaped final : public Bingo::IGameTypeProvider {
 public:
  CardsShaped(int width, int height) : _width(width), _height(height) {}
  Ref<Bingo::GameType> LoadById(int) const override {
    const auto message = New<GameTypeMessage>();
    message->cardWidth = _width;
    message->cardHeight = _height;
    return New<Bingo::GameType>(message);
  }

 private:
  int _width, _height;
};

// The card's shape is the server's. One that isn't square can't be turned; its room keeps the
// layout as it came, and a room list holding it is still read to its end.
TEST_F(PathfindingModelTest, ARoomWhoseCardsAreNotSquareKeepsItsLayoutUnturned) {
  PathfindingCardGenerator::Initialize(New<CardsShaped>(5, 4), RoomList::Instance());
  const auto message = New<PathfindingRoomMessage>();
  message->pathfindingRoomId = 8;
  const auto card = New<PathfindingCardMessage>();
  card->cardIndex = 0;
  const auto character = New<PathfindingCardCharacterTileMessage>();
  character->pathfindingCardTileMessage = New<PathfindingCardTileMessage>();
  character->pathfindingCardTileMessage->tileIndex = 1;
  card->characterTiles.push_back(character);
  message->pathfindingCards.push_back(card);

  Tarnix::Testing::ExpectLoggedError("not turned");
  const auto room = New<PathfindingRoom>(*message);
  EXPECT_TRUE(IPathfindingCardExtensions::IsValid(room->LoadCardByIndex(0)));
  EXPECT_EQ(room->LoadCardByIndex(0)->CharacterTiles().Keys(), std::vector<int>{1});
  EXPECT_FALSE(IPathfindingCardExtensions::IsValid(room->LoadCardByIndex(2)));
  PathfindingCardGenerator::Initialize(nullptr, nullptr);
}

TEST_F(PathfindingModelTest, WalksGoOnlyOverDaubs) {
  // From tile 0 down the first column to tile 2, where the walk forks right (7) and down (3).
  const auto card = Card({1, 2, 3, 7});
  const auto paths = Helper::GetConnectedPaths(*card, *card->GetTileAtIndex(0));
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(paths[0].Count(), 4);
  EXPECT_EQ(At(paths[0].Target()), 3);
  EXPECT_EQ(At(paths[1].Target()), 7);
  EXPECT_EQ(paths[0].At(1), paths[1].At(1));

  const auto lonely = Helper::GetConnectedPaths(*card, *card->GetTileAtIndex(24));
  ASSERT_EQ(lonely.size(), 1u);
  EXPECT_EQ(lonely[0].Count(), 1);

  EXPECT_TRUE(Helper::AreTilesConnected(*card, card->GetTileAtIndex(0), card->GetTileAtIndex(7)));
  EXPECT_TRUE(Helper::AreTilesConnected(*card, card->GetTileAtIndex(24), card->GetTileAtIndex(24)));
  EXPECT_FALSE(Helper::AreTilesConnected(*card, card->GetTileAtIndex(0), card->GetTileAtIndex(9)));
  EXPECT_FALSE(Helper::AreTilesConnected(*card, card->GetTileAtIndex(0), nullptr));
}

/// A square card of `side` tiles a side, all daubed.
Ref<BingoCardModel> DaubedSquareCard(int side) {
  std::vector<int> numbers;
  for (int i = 0; i < side * side; ++i) numbers.push_back(i + 1);
  const auto card = New<BingoCardModel>(numbers, 0, side, side);
  for (const int number : numbers) card->DaubTile(number, true);
  return card;
}

// A dealt card's walks are listed whole, however it is daubed; on a card of the server's shape
// beyond any dealt, where the walks grow as a power of its tiles (six by six, all daubed, has
// 903,086 of them holding 22 million cells), the list stops at its bound, each walk still a walk
// from the start over neighbours.
TEST_F(PathfindingModelTest, TheWalksListedStayWithinTheirBound) {
  const auto whole = DaubedSquareCard(5);
  EXPECT_EQ(Helper::GetConnectedPaths(*whole, *whole->GetTileAtIndex(0)).size(), 40440u);

  const auto large = DaubedSquareCard(6);
  const auto walks = Helper::GetConnectedPaths(*large, *large->GetTileAtIndex(0));
  int64_t cells = 0;
  for (const auto& walk : walks) {
    cells += walk.Count();
    ASSERT_EQ(walk.Origin(), (Cell{0, 0}));
    for (int i = 1; i < walk.Count(); ++i) {
      const Cell step = walk.At(i) - walk.At(i - 1);
      ASSERT_EQ(std::abs(step.x) + std::abs(step.y), 1) << "step " << i;
    }
  }
  EXPECT_GT(cells, Helper::kMostListedCells / 2);
  // What walks were begun when the bound was met end where they stand: a few per tile of a walk.
  EXPECT_LT(cells, Helper::kMostListedCells + 4 * 36 * 36);
}

TEST_F(PathfindingModelTest, TheSearchStopsClosestToATargetInTheFewestSteps) {
  const auto card = Card({1, 2, 3, 7});
  const Cell origin{0, 0};
  // The target at tile 4: tile 3 is one away after three steps.
  const std::vector<Cell> target4{{0, 4}};
  OrderedSet<Cell> blacklist{origin};
  auto best =
      Helper::GetShortestPathToClosestTile(*card, *card->GetTileAtIndex(0), target4, &blacklist);
  EXPECT_EQ(At(best.targetCoords), 3);
  EXPECT_EQ(best.distance, 1);
  EXPECT_EQ(best.endIndex, 3);

  // A blacklisted cell bars the stop but not the passage.
  blacklist.Add({0, 2});
  best = Helper::GetShortestPathToClosestTile(*card, *card->GetTileAtIndex(0), target4, &blacklist);
  EXPECT_EQ(At(best.targetCoords), 3);

  // Equal distances: the stop reached in fewer steps wins (tile 7 is two from 12, tile 3 is three
  // from 12 on the other side); ties in both go to the one found last.
  const std::vector<Cell> two{{2, 2}, {0, 4}};
  best = Helper::GetShortestPathToClosestTile(*card, *card->GetTileAtIndex(0), two, nullptr);
  EXPECT_EQ(best.distance, 1);
  EXPECT_EQ(At(best.targetCoords), 7) << "two steps beat three at the same distance";

  // Nothing closer than where it stands: it stays.
  const std::vector<Cell> behind{{0, 0}};
  const OrderedSet<Cell> own{origin};
  best = Helper::GetShortestPathToClosestTile(*card, *card->GetTileAtIndex(0), behind, &own);
  EXPECT_TRUE(best.path.IsEmpty());
  // No targets: stay where it is at distance 0.
  best = Helper::GetShortestPathToClosestTile(*card, *card->GetTileAtIndex(0), {}, nullptr);
  EXPECT_TRUE(best.path.IsEmpty());
  EXPECT_EQ(best.distance, 0);
  EXPECT_EQ(best.targetCoords, origin);
}

/// The search as its rule reads: every connected walk listed, each of its cells against each
/// target in turn, the smallest kept and the last of equals.
Helper::PathCandidate ByEveryWalk(const BingoCardModel& card, int fromIndex,
                                  std::span<const Cell> targets, const OrderedSet<Cell>& barred) {
  const Cell from = card.GetTileCoordinates(fromIndex);
  std::optional<Helper::PathCandidate> top;
  const auto add = [&](Helper::PathCandidate candidate) {
    if (!top || candidate.CompareTo(*top) <= 0) top = std::move(candidate);
  };
  for (const Cell target : targets)
    add(Helper::PathCandidate::MakeEmpty(from, Helper::RelativeTileDistance(from, target)));
  for (const auto& path : Helper::GetConnectedPaths(card, *card.GetTileAtIndex(fromIndex))) {
    for (int j = 0; j < path.Count(); ++j) {
      for (const Cell target : targets) {
        if (barred.Contains(path.At(j))) continue;
        add({path.At(j), Helper::RelativeTileDistance(path.At(j), target), 0, j, path});
      }
    }
  }
  return top ? *top : Helper::PathCandidate::MakeEmpty(from, 0);
}

// The search walks the connected walks once instead of listing them, and picks what the list
// would: the same stop, steps and walk, ties included, on cards daubed at random.
TEST_F(PathfindingModelTest, TheSearchPicksWhatEveryWalkListedWouldPick) {
  std::mt19937 random(7);
  const auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    const auto card = New<BingoCardModel>(Numbers(), 0, 5, 5);
    const int share = 3 + round % 4;  // three to six tenths of the card daubed
    for (int index = 0; index < 25; ++index)
      if (below(10) < share) card->DaubTile(Numbers()[static_cast<size_t>(index)], true);
    const int from = below(25);
    std::vector<Cell> targets;
    for (int count = below(4); count > 0; --count) targets.push_back({below(5), below(5)});
    OrderedSet<Cell> barred{card->GetTileCoordinates(from)};
    if (below(2) == 0) barred.Add({below(5), below(5)});

    const auto want = ByEveryWalk(*card, from, targets, barred);
    const auto got =
        Helper::GetShortestPathToClosestTile(*card, *card->GetTileAtIndex(from), targets, &barred);
    EXPECT_EQ(got.targetCoords, want.targetCoords);
    EXPECT_EQ(got.distance, want.distance);
    EXPECT_EQ(got.startIndex, want.startIndex);
    EXPECT_EQ(got.endIndex, want.endIndex);
    EXPECT_EQ(got.path.IsEmpty() ? std::vector<Cell>() : got.path.Path(),
              want.path.IsEmpty() ? std::vector<Cell>() : want.path.Path());
  }
}

/// The search from the first tile of a square card of `side` tiles, all daubed, the player's own
/// in its corner, for a stop at the opposite corner: it ends within `limit`, with a stop nearer the
/// corner than a walk along the card's edges.
Helper::PathCandidate SearchADaubedSquareCard(int side, std::chrono::seconds limit) {
  std::vector<int> numbers;
  for (int i = 0; i < side * side; ++i) numbers.push_back(i + 1);
  const auto card = New<BingoCardModel>(numbers, 0, side, side);
  for (const int number : numbers) card->DaubTile(number, true);
  const std::vector<Cell> targets{{side - 1, side - 1}};
  const OrderedSet<Cell> own{{0, 0}};
  const auto began = Tarnix::Testing::WorkClock::now();
  auto best = Helper::GetShortestPathToClosestTile(*card, *card->GetTileAtIndex(0), targets, &own);
  EXPECT_LT(Tarnix::Testing::WorkClock::now() - began, limit);
  EXPECT_FALSE(best.path.IsEmpty());
  EXPECT_LT(best.distance, 2 * (side - 1));
  return best;
}

// The card's shape is the server's, and the walks over a daubed card grow as a power of its
// tiles: on a card of eleven by eleven, all daubed, one search took 25 seconds, the round's frame
// held up all that while. It ends in a moment, with a stop nearer the target reached by a walk over
// the card.
TEST_F(PathfindingModelTest, TheSearchEndsOnACardFarLargerThanAnyDealt) {
  const auto best = SearchADaubedSquareCard(11, std::chrono::seconds(5));
  ASSERT_FALSE(best.path.IsEmpty());
  ASSERT_LT(best.endIndex, best.path.Count());
  EXPECT_EQ(best.path.At(best.endIndex), best.targetCoords);
  EXPECT_EQ(best.path.Origin(), (Cell{0, 0}));
  for (int i = 1; i <= best.endIndex; ++i) {
    const Cell step = best.path.At(i) - best.path.At(i - 1);
    EXPECT_EQ(std::abs(step.x) + std::abs(step.y), 1) << "step " << i;
  }
}

// The card's shape and its numbers are the server's: the search looks each tile it may reach up
// once, not once for each tile found before it, so a vast card daubed throughout holds no frame.
TEST_F(PathfindingModelTest, TheSearchTakesEachReachableTileOnceOnAVastCard) {
  // It takes a few seconds at most; looking each tile up in the list of those found took minutes.
  SearchADaubedSquareCard(300, std::chrono::seconds(30));
}

TEST_F(PathfindingModelTest, TiesBetweenEqualStopsGoToTheLastFound) {
  // Tile 12 in the middle, daubed arms up (11) and down (13); the targets sit two beyond each arm's
  // end sideways, so both stops are equal in distance and steps.
  const auto card = Card({11, 13});
  const std::vector<Cell> targets{{3, 1}, {3, 3}};
  const auto best =
      Helper::GetShortestPathToClosestTile(*card, *card->GetTileAtIndex(12), targets, nullptr);
  EXPECT_EQ(At(best.targetCoords), 13) << "the down walk is enumerated after the up walk";
}

TEST_F(PathfindingModelTest, StraightLinesAndPathRanges) {
  EXPECT_EQ(Helper::GetStraightPathToTile({0, 0}, {2, 1}),
            (std::vector<Cell>{{1, 0}, {2, 0}, {2, 1}}));
  EXPECT_TRUE(Helper::GetStraightPathToTile({1, 1}, {1, 1}).empty());
  const std::vector<Cell> candidates{{2, 0}, {0, 2}};
  EXPECT_EQ(*Helper::GetClosestTile({0, 0}, candidates), (Cell{2, 0}));
  EXPECT_FALSE(Helper::GetClosestTile({0, 0}, {}).has_value());

  PathfindingCharacterPath path;
  EXPECT_EQ(path.Origin(), (Cell{}));
  for (int i = 0; i < 5; ++i) path.AddPosition({i, 0});
  EXPECT_EQ(path.GetReverseEnumerator(3, 1), (std::vector<Cell>{{3, 0}, {2, 0}, {1, 0}}));
  const PathfindingCharacterPath shared = path;
  const PathfindingCharacterPath own = path.Clone();
  path.AddPosition({9, 9});
  EXPECT_EQ(shared.Count(), 6);
  EXPECT_EQ(own.Count(), 5);
  // The path is itself the sequence of its cells, and an empty one walks over none.
  const std::vector<Cell> walked(shared.begin(), shared.end());
  EXPECT_EQ(walked, (std::vector<Cell>{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {9, 9}}));
  int empties = 0;
  for (const Cell cell : PathfindingCharacterPath()) empties += cell.x + 1;
  EXPECT_EQ(empties, 0);
}

TEST_F(PathfindingModelTest, APathBecomesOneRunPerStraightStretch) {
  const auto controller = New<PathfindingCharacterController>(0, 0);
  PathfindingCharacterPath path;
  for (const Cell cell : std::vector<Cell>{{0, 0}, {0, 1}, {0, 2}, {1, 2}, {1, 1}}) {
    path.AddPosition(cell);
  }
  IPathfindingCharacterControllerExtensions::QueuePath(*controller, path);
  // Started, down two, right one, up one, ended.
  EXPECT_EQ(controller->QueuedCommandCount(), 5u);
  controller->QueueArrivedToTargetAnimation();
  EXPECT_EQ(controller->QueuedCommandCount(), 6u);

  // A second path gets no second start.
  PathfindingCharacterPath more;
  more.AddPosition({1, 1});
  more.AddPosition({1, 0});
  controller->QueuePath(more);
  EXPECT_EQ(controller->QueuedCommandCount(), 8u);

  // No walker: nothing runs, and the queue waits.
  controller->StartMovement({0, 0});
  Tarnix::Testing::RunFrames(3);
  EXPECT_EQ(controller->QueuedCommandCount(), 8u);
  EXPECT_FALSE(controller->IsProcessingPath());
  controller->StartMovement({4, 4});
  EXPECT_EQ(controller->CurrentPosition(), (Cell{0, 0}));
  controller->Dispose();
}

TEST_F(PathfindingModelTest, MoveCommandsKeepToOneRay) {
  PathfindingCharacterMoveCommand run({2, 2});
  EXPECT_TRUE(run.CanAppend({2, 3}));
  EXPECT_FALSE(run.CanAppend({3, 3}));
  run.Append({2, 3});
  run.Append({2, 4});
  EXPECT_EQ(run.Direction(), DirectionFlag::Down);
  EXPECT_EQ(run.NumTiles(), 2);
  EXPECT_EQ(run.Animation(), PathfindingCharacterAnimation::WalkDown());
  EXPECT_FALSE(run.CanAppend({2, 1}));
  EXPECT_EQ(PathfindingCharacterMoveCommand({0, 0}).Animation(),
            PathfindingCharacterAnimation::Idle());
}

TEST_F(PathfindingModelTest, ProgressFollowsTheWinCondition) {
  struct Case {
    int t, c, r, a, progress;
  };
  for (const Case& k :
       {Case{2, 2, 2, 1, 1}, Case{1, 3, 0, 2, 2}, Case{0, 0, 0, 0, 0}, Case{3, 1, 5, 0, 3},
        Case{2, 2, 2, 2, 2},
        // A room's counts at the ends of the range don't wrap the halving.
        Case{INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX}, Case{INT_MIN, INT_MIN, 0, 0, INT_MIN}}) {
    EXPECT_EQ(PathfindingGameManager::GetProgress(k.t, k.c, k.r, k.a), k.progress)
        << k.t << " " << k.c << " " << k.r << " " << k.a;
  }
}

Ref<PathfindingCardTileMessage> TileMessage(int index, bool hidden = false) {
  const auto tile = New<PathfindingCardTileMessage>();
  tile->tileIndex = index;
  tile->isHidden = hidden;
  tile->prefabName = "figure";
  return tile;
}

TEST_F(PathfindingModelTest, TargetsFillAndCharactersRemember) {
  // The round's tiles are the layouts' turned copies: a copy wakes at its end as the layout's own
  // tile does, ready for the next round.
  for (const bool turned : {false, true}) {
    for (const auto& [capacity, inactiveAt] : {std::pair{1, 1}, {3, 3}, {0, 0}}) {
      Ref<IPathfindingCardTile> tile = New<PathfindingCardTile>(0, *TileMessage(4));
      if (turned) tile = New<PathfindingCardTileVariation>(tile, 3, 5, 5);
      const auto target = New<PathfindingCardTargetTile>(7, capacity, tile);
      for (int arrival = 1; arrival <= 3; ++arrival) {
        target->HandleCharacterArrived(NullPathfindingCardCharacterTile::Instance());
        EXPECT_EQ(target->PathfindingCardTile()->IsInactive(),
                  arrival >= inactiveAt && inactiveAt > 0)
            << turned << " " << capacity << " " << arrival;
      }
      target->Dispose();
      EXPECT_EQ(target->CurrentCapacity(), 0);
      EXPECT_FALSE(target->PathfindingCardTile()->IsInactive()) << turned << " " << capacity;
    }
  }

  const auto character =
      New<PathfindingCardCharacterTile>(3, New<PathfindingCardTile>(0, *TileMessage(0)));
  const auto card = Card({1, 2});
  PathfindingCharacterPath first;
  for (int y = 0; y < 3; ++y) first.AddPosition({0, y});
  character->QueuePath(*card->GetTileAtIndex(2), first, 0, 2);
  PathfindingCharacterPath second;
  second.AddPosition({0, 2});
  second.AddPosition({1, 2});
  character->QueuePath(*card->GetTileAtIndex(7), second, 0, 1);
  EXPECT_EQ(character->PathTaken().size(), 5u);
  EXPECT_EQ(character->CurrentTileIndex(), 7);
  // A walk back along a path records its cells in the order they are walked.
  character->QueuePath(*card->GetTileAtIndex(2), second, 1, 0);
  EXPECT_EQ(character->PathTaken(),
            (std::vector<Cell>{{0, 0}, {0, 1}, {0, 2}, {0, 2}, {1, 2}, {1, 2}, {0, 2}}));
  EXPECT_EQ(character->CurrentTileIndex(), 2);
  character->Dispose();
  EXPECT_EQ(character->CurrentTileIndex(), 0);
  EXPECT_TRUE(character->PathTaken().empty());
}

// A character that walks onto a target stops there for good, unless the room lets characters go
// on: its tile goes inactive at that first arrival, or stays active for the next walk.
TEST_F(PathfindingModelTest, ACharacterStopsAtItsFirstTargetUnlessItsRoomLetsItGoOn) {
  for (const bool goesOn : {false, true}) {
    const auto room = New<PathfindingRoomMessage>();
    room->canCharacterContinueMove = goesOn;
    PathfindingRegistry::RegisterRoom(New<PathfindingRoom>(*room));
    const auto target =
        New<PathfindingCardTargetTile>(7, 2, New<PathfindingCardTile>(0, *TileMessage(2)));
    PathfindingRegistry::RegisterTargetTile(target);
    const auto character =
        New<PathfindingCardCharacterTile>(3, New<PathfindingCardTile>(0, *TileMessage(0)));
    int arrivals = 0;
    const Subscription heard = character->CharacterArrivedToTarget.Subscribe(
        Closure([&](const Ref<IPathfindingCardCharacterTile>&,
                    const Ref<IPathfindingCardTargetTile>& reached) {
          EXPECT_EQ(reached, target);
          ++arrivals;
        }));

    PathfindingCharacterPath path;
    for (int y = 0; y < 3; ++y) path.AddPosition({0, y});
    character->QueuePath(*Card({1, 2})->GetTileAtIndex(2), path, 0, 2);
    EXPECT_EQ(arrivals, 1) << goesOn;
    EXPECT_TRUE(character->HasReachedTile(7)) << goesOn;
    EXPECT_EQ(character->PathfindingCardTile()->IsInactive(), !goesOn) << goesOn;
    EXPECT_FALSE(target->PathfindingCardTile()->IsInactive()) << "one of its two places is taken";

    character->Dispose();
    target->Dispose();
    EXPECT_FALSE(character->PathfindingCardTile()->IsInactive()) << "ready for the next round";
    PathfindingRegistry::ClearRegisteredData();
  }
}

// A visible character or target starts the round daubed; a hidden one waits, inactive and
// undaubed, until its number is daubed, and is awake by the time that daub is heard.
TEST_F(PathfindingModelTest, AHiddenCharacterOrTargetWakesAsItsNumberIsDaubed) {
  PathfindingRegistry::ClearRegisteredData();
  for (const bool character : {true, false}) {
    for (const bool hidden : {false, true}) {
      SCOPED_TRACE(testing::Message()
                   << (character ? "character" : "target") << (hidden ? ", hidden" : ", visible"));
      const auto cardTile = New<PathfindingCardTile>(0, *TileMessage(6, hidden));
      Ref<IPathfindingBingoTileDelegate> delegate;
      if (character) {
        delegate = New<PathfindingCharacterBingoTileDelegate>(
            New<PathfindingCardCharacterTile>(1, cardTile));
      } else {
        delegate =
            New<PathfindingTargetBingoTileDelegate>(New<PathfindingCardTargetTile>(2, 1, cardTile));
      }
      const auto tile = New<PathfindingBingoTile>(6, Numbers()[6], delegate);
      EXPECT_EQ(tile->IsCorrectlyDaubed(), !hidden);
      EXPECT_EQ(cardTile->IsInactive(), hidden);

      std::optional<bool> inactiveWhenHeard;
      const Subscription heard = tile->TileCorrectlyDaubed.Subscribe(Closure(
          [&](const Ref<Bingo::IBingoTileData>&) { inactiveWhenHeard = cardTile->IsInactive(); }));
      EXPECT_EQ(tile->Daub(true), hidden) << "a visible one is daubed already";
      EXPECT_EQ(inactiveWhenHeard, hidden ? std::optional(false) : std::nullopt);
      EXPECT_TRUE(tile->IsCorrectlyDaubed());
      tile->Dispose();
    }
  }
  PathfindingRegistry::ClearRegisteredData();
}

/// Daubs what it is asked to on a card, and notes the numbers in order.
class DaubingContext final : public Bingo::ISpecialTileCardContext {
 public:
  explicit DaubingContext(Ref<BingoCardModel> card) : _card(std::move(card)) {}
  int CardIndex() const override { return 0; }
  bool ForceDaubTile(int number) override {
    daubed.push_back(number);
    return _card->DaubTile(number, true);
  }
  void InstantBingo() override {}
  void AddSpecialTilesAroundTile(const Bingo::IBingoTileData&, int, int) override {}

  std::vector<int> daubed;

 private:
  Ref<BingoCardModel> _card;
};

// The instant bingo walks only awake characters: with none, it daubs nothing, not even a hidden
// target; with one, it uncovers the hidden target first and then daubs the straight way there.
TEST_F(PathfindingModelTest, AnInstantBingoWalksOnlyAwakeCharactersAndUncoversHiddenTargetsFirst) {
  for (const bool asleep : {true, false}) {
    SCOPED_TRACE(asleep ? "the character is asleep" : "the character is awake");
    PathfindingRegistry::ClearRegisteredData();
    const auto card = Card({});
    const auto characterTile = New<PathfindingCardTile>(0, *TileMessage(0));
    characterTile->SetIsInactive(asleep);
    const auto character = New<PathfindingCardCharacterTile>(1, characterTile);
    PathfindingRegistry::RegisterCharacterTile(character, 0);
    const auto target =
        New<PathfindingCardTargetTile>(2, 1, New<PathfindingCardTile>(0, *TileMessage(4, true)));
    PathfindingRegistry::RegisterTargetTile(target);

    const auto context = New<DaubingContext>(card);
    const auto instant = New<PathfindingSpecialBingoTileInstantBingo>(
        Bingo::SpecialTileManagerFactory::GetManager()->MakeSpecialBingoTile(
            Bingo::SpecialTileType::InstantBingo, 0));
    instant->SetCardContext(context);
    instant->SetCoordinateModel(card);
    instant->HandleSpecialTileCollected(*card->GetTileAtIndex(12));

    if (asleep) {
      EXPECT_TRUE(context->daubed.empty());
      continue;
    }
    ASSERT_FALSE(context->daubed.empty());
    EXPECT_EQ(context->daubed.front(), Numbers()[4]) << "the hidden target is uncovered first";
    for (int index = 1; index <= 4; ++index) {
      EXPECT_TRUE(card->GetTileAtIndex(index)->IsCorrectlyDaubed()) << "tile " << index;
    }
    for (int index = 5; index < 25; ++index) {
      EXPECT_FALSE(card->GetTileAtIndex(index)->IsDaubed()) << "tile " << index;
    }
  }
  PathfindingRegistry::ClearRegisteredData();
}

/// Takes every command and ends it at once, as a walker whose walks take no time would.
class EndingAtOnce final : public IPathfindingCharacterMoveHandler {
 public:
  bool IsProcessingCommand() const override { return false; }
  bool CanExecuteCommand() const override { return true; }
  Cell StartPosition() const override { return {}; }
  void SetStartPosition(Cell) override {}
  void ExecuteCommand(const Ref<IPathfindingCharacterCommand>& command) override {
    executed.push_back(command->Target());
    command->Complete();
  }
  Cell PauseMovement() override { return {}; }
  void ResumeMovement(Cell) override {}
  std::vector<Cell> executed;
};

TEST_F(PathfindingModelTest, ACharactersCommandsRunOneAFrameInTheOrderOfItsWalk) {
  const auto controller = New<PathfindingCharacterController>(0, 0);
  const auto handler = New<EndingAtOnce>();
  controller->SetMoveHandler(handler);
  std::string heard;
  controller->CharacterPathStarted +=
      Closure([&](const Ref<IPathfindingCharacterController>&,
                  const Ref<IPathfindingCharacterCommand>&) { heard += "started "; });
  controller->CharacterArrivedToTarget +=
      Closure([&](const Ref<IPathfindingCharacterController>&,
                  const Ref<IPathfindingCharacterCommand>&) { heard += "arrived "; });
  controller->CharacterPathEnded +=
      Closure([&](const Ref<IPathfindingCharacterController>&,
                  const Ref<IPathfindingCharacterCommand>&) { heard += "ended"; });
  PathfindingCharacterPath path;
  for (const Cell cell : std::vector<Cell>{{0, 0}, {0, 1}, {1, 1}}) path.AddPosition(cell);
  controller->QueuePath(path);
  controller->QueueArrivedToTargetAnimation();
  controller->StartMovement({0, 0});
  Tarnix::Testing::RunFrames(1);
  EXPECT_EQ(handler->executed.size(), 1u) << "one command a frame";
  Tarnix::Testing::RunFrames(8);
  EXPECT_EQ(heard, "started arrived ended");
  EXPECT_EQ(handler->executed.back(), (Cell{1, 1}));
  EXPECT_EQ(controller->CurrentPosition(), (Cell{1, 1}));
  EXPECT_FALSE(controller->IsProcessingPath());
  controller->Dispose();
}

TEST_F(PathfindingModelTest, ACharacterDisposedAsItsPathEndsStaysDisposed) {
  // The card ends as its character arrives: what the controller was doing then leaves no position
  // behind the disposal.
  const auto controller = New<PathfindingCharacterController>(0, 0);
  controller->SetMoveHandler(New<EndingAtOnce>());
  controller->CharacterPathEnded +=
      Closure([&](const Ref<IPathfindingCharacterController>&,
                  const Ref<IPathfindingCharacterCommand>&) { controller->Dispose(); });
  PathfindingCharacterPath path;
  for (const Cell cell : std::vector<Cell>{{2, 2}, {2, 3}}) path.AddPosition(cell);
  controller->QueuePath(path);
  controller->StartMovement({2, 2});
  Tarnix::Testing::RunFrames(6);
  EXPECT_FALSE(controller->IsInitialized());
  EXPECT_EQ(controller->CurrentPosition(), (Cell{0, 0}));
  EXPECT_EQ(controller->QueuedCommandCount(), 0u);
}

TEST_F(PathfindingModelTest, NullObjectsAnswerNeutrally) {
  const auto card = NullPathfindingCard::Instance();
  auto targets = card->TargetTiles();
  targets.Add(1, NullPathfindingCardTargetTile::Instance());
  EXPECT_TRUE(card->TargetTiles().empty()) << "each request gets a new empty map";
  EXPECT_FALSE(IPathfindingCardExtensions::IsValid(card));
  EXPECT_FALSE(IPathfindingRoomExtensions::IsValid(NullPathfindingRoom::Instance()));
  EXPECT_FALSE(NullPathfindingCardTile::Instance()->PrefabName().has_value());
  EXPECT_EQ(NullPathfindingRoom::Instance()->AssetData()->TrayBackgroundImage(), "");
  EXPECT_FALSE(NullPathfindingCardCharacterTile::Instance()->HasReachedTile(0));

  // Shared by everyone who finds nothing, and raised by nothing: a listener is not kept.
  using Tarnix::Testing::KeepsHandlers;
  const auto controller = NullPathfindingCharacterController::Instance();
  EXPECT_FALSE(KeepsHandlers(NullPathfindingCardTargetTile::Instance()->CharacterArrivedToTarget));
  EXPECT_FALSE(
      KeepsHandlers(NullPathfindingCardCharacterTile::Instance()->CharacterArrivedToTarget));
  EXPECT_FALSE(KeepsHandlers(controller->CharacterArrivedToTarget));
  EXPECT_FALSE(KeepsHandlers(controller->CharacterPathStarted));
  EXPECT_FALSE(KeepsHandlers(controller->CharacterPathEnded));
}

TEST_F(PathfindingModelTest, TheRegistryKeepsOrderAndClears) {
  PathfindingRegistry::ClearRegisteredData();
  int raised = 0;
  const Subscription counting = PathfindingRegistry::CharacterTileRegistered().Subscribe(
      Closure([&raised](const Ref<IPathfindingCardCharacterTile>&) { ++raised; }));
  const auto first =
      New<PathfindingCardCharacterTile>(1, New<PathfindingCardTile>(2, *TileMessage(17)));
  const auto second =
      New<PathfindingCardCharacterTile>(2, New<PathfindingCardTile>(2, *TileMessage(17)));
  PathfindingRegistry::RegisterCharacterTile(first, 17);
  PathfindingRegistry::RegisterCharacterTile(second, 17);
  EXPECT_EQ(raised, 2);
  EXPECT_EQ(PathfindingRegistry::GetCharacterTile(2, 17), second);
  EXPECT_EQ(PathfindingRegistry::GetCardTile(2, 17)->TileIndex(), 17);
  EXPECT_TRUE(PathfindingRegistry::GetTargetTiles(2).empty());
  PathfindingRegistry::ClearRegisteredData();
  EXPECT_FALSE(PathfindingRegistry::HasCardTile(2, 17));
  EXPECT_FALSE(
      IPathfindingRoomExtensions::IsValid(PathfindingRegistry::GetCurrentPathfindingRoom()));
}

TEST_F(PathfindingModelTest, DaubImagesNameTheDaubedNeighboursInAFixedOrder) {
  using enum DirectionFlag;
  const InferredAdjacencyBasedDaubTileImageProvider inferred;
  const struct {
    DirectionFlag mask;
    const char* image;
  } cases[] = {
      {None, "tile_bg_solo.png"},
      {Left, "tile_bg_left.png"},
      {Right | Up, "tile_bg_up_right.png"},
      {Right | Left | Down | Up, "tile_bg_up_down_left_right.png"},
  };
  for (const auto& each : cases)
    EXPECT_EQ(inferred.GetDaubTileImageWithAdjacencyMask(each.mask), each.image);
  EXPECT_EQ(InferredAdjacencyBasedDaubTileImageProvider("moss", "_lit")
                .GetDaubTileImageWithAdjacencyMask(Down),
            "moss_down_lit.png");
  EXPECT_EQ(
      SingleTileDaubTileImageProvider("lane.png").GetDaubTileImageWithAdjacencyMask(Up | Down),
      "lane.png");

  // A room's own art: the prefix of its connected pieces, or one picture for every daubed tile.
  PathfindingRoomMessage message;
  message.roomAssetData = New<PathfindingRoomAssetDataMessage>();
  message.roomAssetData->connectedImagePrefix = "moss";
  message.roomAssetData->uniqueBackgroundImage = "moss_all";
  const RoomAssetBasedDaubTileImageProvider pieces{PathfindingRoom(message)};
  EXPECT_EQ(pieces.GetDaubTileImageWithAdjacencyMask(Up | Left), "moss_up_left.png");
  message.useUniqueBackgroundForConnectedTiles = true;
  const RoomAssetBasedDaubTileImageProvider unique{PathfindingRoom(message)};
  for (const auto& each : cases)
    EXPECT_EQ(unique.GetDaubTileImageWithAdjacencyMask(each.mask), "moss_all");
}

}  // namespace
}  // namespace Tarnix::Game::Pathfinding::Testing
