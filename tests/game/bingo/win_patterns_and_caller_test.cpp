#include <climits>
#include <limits>

#include "core/routines/coroutine_helper.h"
#include "game/bingo/balls/ball_caller_controller.h"
#include "game/bingo/balls/ball_train.h"
#include "game/bingo/balls/ball_train_model.h"
#include "game/bingo/cards/bingo_card_controller.h"
#include "game/bingo/cards/special_tile_manager.h"
#include "game_data/events/bingo_called_event.h"
#include "game_data/events/event_bus.h"
#include "game_data/events/round_events.h"
#include "game_data/game_types/win_pattern_model.h"
#include "tests/game/bingo/round_fixture.h"
#include "tests/support/base/expected_log.h"

namespace Tarnix::Game::Bingo::Testing {
namespace {

using WinPatternTest = RoundTest;
using Tarnix::Testing::RunFrames;

std::vector<int> Range(int first, int last) {
  std::vector<int> indices;
  for (int i = first; i <= last; ++i) indices.push_back(i);
  return indices;
}

Ref<GameType> AGameType(int winDaubCount = 0) {
  const auto message = New<GameTypeMessage>();
  message->cardWidth = 5;
  message->cardHeight = 5;
  message->winDaubCount = winDaubCount;
  return New<GameType>(message);
}

/// Win-daub tiles, dealt on layer 0 in the given groups: tile index → group.
DealtSpecialTiles WinDaubs(const OrderedMap<int, int>& groupByTile) {
  DealtSpecialTiles tiles;
  for (const auto& [tileIndex, group] : groupByTile) {
    tiles[0][tileIndex] = SpecialTileManagerFactory::GetManager()->MakeSpecialBingoTile(
        SpecialTileType::WinDaub, group);
  }
  return tiles;
}

TEST_F(WinPatternTest, PatternsAreMasksOfTheirTilesAndEveryCompleteOneCounts) {
  const WinPatternModel model(WinPatternMap({
      {1, {0, 6, 12, 18, 24}},  // a diagonal
      {2, {0, 1, 2, 3, 4}},     // the first column
      {3, {}},                  // no tiles: complete from the start
  }));
  EXPECT_EQ(MaskForTileIndices(std::vector<int>{0, 6, 12, 18, 24}),
            (1u << 0) | (1u << 6) | (1u << 12) | (1u << 18) | (1u << 24));
  EXPECT_EQ(MaskForTileIndices(std::vector<int>{33}), 1u << 1);

  EXPECT_EQ(model.CountWinningPatternsForIndices({}), 1);
  const std::vector<int> diagonalAndMore{0, 6, 7, 12, 18, 24};
  EXPECT_EQ(model.CountWinningPatternsForIndices(diagonalAndMore), 2);
  std::vector<int> both = diagonalAndMore;
  for (int i = 1; i <= 4; ++i) both.push_back(i);
  EXPECT_EQ(model.CountWinningPatternsForIndices(both), 3);
  EXPECT_EQ(model.GetWinningPatternsForIndices(both).size(), 3u);
  // A pattern's progress is not a thing: it may win many times.
  EXPECT_EQ(model.GetMaxProgress(), 0);

  EXPECT_FALSE(model.IsPartOfWinningPattern(6, {}));
  EXPECT_TRUE(model.IsPartOfWinningPattern(6, {1, 99}));
  EXPECT_FALSE(model.IsPartOfWinningPattern(6, {2, 99}));

  // Tile 6 completes the diagonal only; the column counts as complete elsewhere.
  const auto result = model.GetWinningPatternsCompletedByTileIndex(MaskForTileIndices(both), 6);
  EXPECT_EQ(result.WinPatternsCompletedByTile.Count(), 1);
  EXPECT_TRUE(result.WinPatternsCompletedByTile.ContainsKey(1));
  EXPECT_EQ(result.TotalCompletedWinPatterns, 3);
  EXPECT_TRUE(result.IsCollectionComplete);
  const auto none = model.GetWinningPatternsCompletedByTileIndex(MaskForTileIndices(both), 7);
  EXPECT_EQ(none.WinPatternsCompletedByTile.Count(), 0);
  EXPECT_EQ(none.TotalCompletedWinPatterns, 3);
}

TEST_F(WinPatternTest, TheCatalogueSkipsUnknownIdsSoSuchARoomCanNeverWin) {
  const WinPatternList& catalogue = *WinPatternList::Instance();
  const auto patterns = catalogue.GetMapForWinPatternType(WinPatternType::StandardBingo);
  ASSERT_GT(patterns.Count(), 0);
  const int known = patterns.WinPatterns().front().WinPatternId();
  const std::vector<int> ids{known, 987654, known};
  EXPECT_EQ(catalogue.LoadByIdList(ids, WinPatternType::StandardBingo).Count(), 1);
  EXPECT_EQ(catalogue.LoadByIdList({}, WinPatternType::StandardBingo).Count(), 0);
  const WinPattern unknown = catalogue.LoadById(987654, WinPatternType::StandardBingo);
  EXPECT_EQ(unknown.WinPatternId(), 0);
  EXPECT_TRUE(unknown.TileIndices().empty());

  const auto model = WinPatternModelFactory::MakeWinPatternModel(
      std::vector<int>{987654}, DealtSpecialTiles{}, *AGameType(), nullptr);
  EXPECT_FALSE(model->HasWinningPatternForIndices(Range(0, 24)));
}

TEST_F(WinPatternTest, ModelsWithoutPatternsReportTheirProgressTowardsOneWin) {
  const WinPatternModelDaubAnyTile anyFive(5);
  EXPECT_EQ(anyFive.GetCurrentProgress(Range(0, 6)), 5);
  EXPECT_TRUE(anyFive.HasWinningPatternForIndices(Range(0, 6)));
  EXPECT_EQ(anyFive.CountWinningPatternsForIndices(Range(0, 6)), 1);
  EXPECT_EQ(anyFive.GetCurrentProgress(Range(0, 2)), 3);
  EXPECT_FALSE(anyFive.HasWinningPatternForIndices(Range(0, 2)));
  EXPECT_TRUE(anyFive.GetWinningPatternsForIndices(Range(0, 6)).empty());

  const WinPatternModelWhiteList marked(OrderedSet<int>{3, 8, 20});
  EXPECT_EQ(marked.GetMaxProgress(), 3);
  EXPECT_EQ(marked.GetCurrentProgress(std::vector<int>{3, 4, 20}), 2);
  EXPECT_FALSE(marked.HasWinningPatternForIndices(std::vector<int>{3, 4, 20}));
  EXPECT_TRUE(marked.HasWinningPatternForIndices(std::vector<int>{3, 8, 20, 21}));

  WinDaubGroups groups;
  groups[0] = OrderedSet<int>{1, 2};
  groups[1] = OrderedSet<int>{10, 11};
  const WinPatternModelGroupedWhiteList grouped(std::move(groups));
  EXPECT_EQ(grouped.GetMaxProgress(), 2);
  // Half of a group is no group.
  EXPECT_EQ(grouped.GetCurrentProgress(std::vector<int>{1, 2, 10}), 1);
  EXPECT_EQ(grouped.CountWinningPatternsForIndices(std::vector<int>{1, 2, 10, 11}), 1);
}

TEST_F(WinPatternTest, WinDaubTilesDecideTheModelBeforeTheDaubCountAndThePatterns) {
  const std::vector<int> patterns{1};
  struct Case {
    OrderedMap<int, int> winDaubs;
    int winDaubCount;
    int maxProgress;
  };
  // A white list counts tiles, a grouped one groups, a daub count its daubs; patterns have none.
  for (const auto& [winDaubs, winDaubCount, maxProgress] : {
           Case{{{3, 0}, {8, 0}, {20, 0}}, 0, 3},
           Case{{{3, 0}, {8, 1}, {20, 1}}, 6, 2},
           Case{{{3, 2}, {8, 2}}, 6, 1},
           Case{{}, 6, 6},
           Case{{}, 0, 0},
       }) {
    const auto model = WinPatternModelFactory::MakeWinPatternModel(
        patterns, WinDaubs(winDaubs), *AGameType(winDaubCount), nullptr);
    EXPECT_EQ(model->GetMaxProgress(), maxProgress) << winDaubs.size() << " " << winDaubCount;
  }
  EXPECT_TRUE(Is<WinPatternModelGroupedWhiteList>(WinPatternModelFactory::MakeWinPatternModel(
      patterns, WinDaubs({{3, 2}, {8, 2}}), *AGameType(), nullptr)));
}

/// A room that allows three patterns a card.
class ThreePatternsACard final : public IBingoedWinPatternDataSource {
 public:
  int BingoLockThreshold() const override { return 3; }
  std::string GetOverlayPrefabName(int) const override { return {}; }
  std::string GetOverlayMainText(int) const override { return {}; }
  std::string GetBingoButtonHeaderText(int) const override { return {}; }
  std::string GetLockedByBingoButtonText(int) const override { return {}; }
  std::string GetTabAnimationPrefabName(int) const override { return {}; }
};

TEST_F(WinPatternTest, ACardOfWinDaubTilesWinsOnceWhateverTheRoomsThreshold) {
  const auto game = MakeGame(MakeDeal({}));
  std::vector<int> numbers = game->CardCollection()->GetCardForIndex(0)->Numbers();
  const auto card =
      New<BingoCardController>(0, numbers, WinDaubs({{3, 0}, {8, 0}}), std::vector<int>{1},
                               AGameType(), game, New<ThreePatternsACard>());
  EXPECT_EQ(card->MaxWinPatternCount(), 3);
  EXPECT_EQ(card->MaxProgress(), 2);
  EXPECT_FALSE(card->CanBingoMultipleTimes());
  card->Dispose();
}

/// Hears the end of a finite budget, and what had been called by then.
class BudgetListener final : public Events::IEventListener<Events::NoMoreFiniteBallsEvent> {
 public:
  explicit BudgetListener(const BallTrainModel& model) : _model(model) {}
  void AttachToEvents() override {}
  void DetachFromEvents() override {}
  void OnEventReceived(const Events::NoMoreFiniteBallsEvent&) override {
    calledWhenHeard.push_back(static_cast<int>(_model.GetAllCalledBallNumbers().size()));
  }
  std::vector<int> calledWhenHeard;

 private:
  const BallTrainModel& _model;
};

Ref<BallTrainModel> AnOrder(int count) {
  return New<BallTrainModel>(Range(1, count), AGameType(), nullptr);
}

int Called(const BallTrainModel& model) {
  return static_cast<int>(model.GetAllCalledBallNumbers().size());
}

TEST_F(WinPatternTest, TheCallerReleasesABatchAtTheStartAndOneEveryIntervalUpToTheEstimatedEnd) {
  const auto model = AnOrder(75);
  const auto caller = New<BallCallerController>(2, 4.0f, model, 300);
  caller->StartCallingBalls(10, false);
  caller->UpdateTime(10);
  EXPECT_EQ(Called(*model), 2);
  caller->UpdateTime(17.9f);  // due: floor(7.9 / 4) + 1 = 2
  EXPECT_EQ(Called(*model), 4);
  caller->UpdateTime(12);  // earlier than the last: ignored
  EXPECT_EQ(Called(*model), 4);
  caller->UpdateTime(30);  // a jump gives every batch that fell into it
  EXPECT_EQ(Called(*model), 12);

  // Without a budget the schedule stops at the estimated end: releases at 0, 5, ..., 60.
  const auto capped = AnOrder(75);
  const auto cappedCaller = New<BallCallerController>(1, 5.0f, capped, 60);
  cappedCaller->StartCallingBalls(0, false);
  cappedCaller->UpdateTime(500);
  EXPECT_EQ(Called(*capped), 13);

  // A release interval of 0 releases nothing.
  const auto still = AnOrder(75);
  const auto stillCaller = New<BallCallerController>(1, 0.0f, still, 60);
  stillCaller->StartCallingBalls(0, false);
  stillCaller->UpdateTime(100);
  EXPECT_EQ(Called(*still), 0);
}

// A release that stops the round, by a bingo that ends it say, is the last of the jump: the
// batches due after it went on being called into the stopped round. A dispose heard there, as the
// round is torn down, is a stop all the same, and one after which no start calls again.
TEST_F(WinPatternTest, ACallerStoppedByOneOfItsReleasesCallsNoMoreOfTheJump) {
  for (const bool dispose : {false, true}) {
    SCOPED_TRACE(dispose ? "disposed" : "stopped");
    const auto model = AnOrder(75);
    const auto caller = New<BallCallerController>(2, 4.0f, model, 300);
    int releases = 0;
    model->BallsCalled += Closure([&](const BallList&, int) {
      if (++releases != 2) return;
      if (dispose) {
        caller->Dispose();
      } else {
        caller->StopCallingBalls();
      }
    });
    caller->StartCallingBalls(0, false);
    caller->UpdateTime(30);
    EXPECT_EQ(Called(*model), 4);
    // Started again, it releases at once and from then on, as any start does, unless disposed of.
    caller->StartCallingBalls(40, false);
    caller->UpdateTime(44);
    EXPECT_EQ(Called(*model), dispose ? 4 : 8);
  }
}

// A caller or a ball train disposed of at the round's end does nothing after it: a start began
// the caller's routine again on the ended round, calling into a model nothing else held, and the
// train's start, added balls or stop reached the caller it had let go.
TEST_F(WinPatternTest, ACallerOrABallTrainDisposedOfStartsNothingAfterwards) {
  Core::CoroutineHelper::EnableCoroutineTracking(false);
  const auto model = AnOrder(75);
  const auto caller = New<BallCallerController>(1, 1.0f, model, 300);
  int budgets = 0;
  caller->FiniteNumberOfBallsToCallChanged += Closure([&](int) { ++budgets; });
  caller->StartCallingBalls(ScaledRealtimeManager::Time(), true);
  const int calledAtTheEnd = Called(*model);
  caller->Dispose();
  caller->StartCallingBalls(ScaledRealtimeManager::Time(), true);
  caller->StartCallingBallsCoroutine();
  caller->SetFiniteBallCount(3);
  caller->UpdateTime(ScaledRealtimeManager::Time() + 10);
  Tarnix::Testing::RunSeconds(2);
  EXPECT_EQ(Called(*model), calledAtTheEnd);
  EXPECT_EQ(budgets, 0);
  for (const auto& routine : Core::CoroutineHelper::GetTrackedCoroutines()) {
    EXPECT_FALSE(routine->IsRunning());
  }

  const auto game = MakeGame(MakeDeal({.cards = 1, .bingoCount = 2, .bingoTimes = {100}}));
  const Ref<BallTrain> train = game->GetBallTrain();
  ASSERT_TRUE(train);
  game->Dispose();
  Core::CoroutineHelper::EnableCoroutineTracking(false);
  train->StartCallingBalls(ScaledRealtimeManager::Time(), true);
  train->StartCallingBallsCoroutine();
  train->AddBalls(5, true);
  train->UpdateTime(ScaledRealtimeManager::Time() + 10);
  train->StopCallingBalls();
  EXPECT_TRUE(Core::CoroutineHelper::GetTrackedCoroutines().empty());
  EXPECT_TRUE(train->GetAllCalledBallNumbers().empty());
  EXPECT_EQ(train->ExtraBallCount(), -1);
}

TEST_F(WinPatternTest, ACallerLetGoWithoutItsStopEndsItsRoutine) {
  // A round dropped without its stop, after a throw say: its clock must not go on ticking every
  // frame for the rest of the session.
  Core::CoroutineHelper::EnableCoroutineTracking(false);
  auto caller = New<BallCallerController>(1, 1.0f, AnOrder(75), 300);
  caller->StartCallingBalls(0, true);
  const auto routines = Core::CoroutineHelper::GetTrackedCoroutines();
  ASSERT_FALSE(routines.empty());
  caller = nullptr;
  RunFrames(3);
  for (const auto& routine : routines) EXPECT_FALSE(routine->IsRunning());
}

TEST_F(WinPatternTest, AFiniteBudgetIsCalledInWholeBatchesAndItsEndIsToldBeforeItsLastBatch) {
  const auto model = AnOrder(75);
  const auto caller = New<BallCallerController>(2, 1.0f, model, 0);
  std::vector<int> budgets;
  caller->FiniteNumberOfBallsToCallChanged += Closure([&](int left) { budgets.push_back(left); });
  const auto listener = New<BudgetListener>(*model);
  Events::EventManager::AttachListener<Events::NoMoreFiniteBallsEvent>(listener);
  caller->SetFiniteBallCount(3);
  caller->StartCallingBalls(0, false);
  caller->UpdateTime(5);
  Events::EventManager::DetachListener<Events::NoMoreFiniteBallsEvent>(listener);

  // 3 with 2 a release: two full batches, the end told before the second is called, then the
  // third due release finds nothing left and calls nothing.
  EXPECT_EQ(Called(*model), 4);
  EXPECT_EQ(budgets, (std::vector<int>{3, 1, 0}));
  EXPECT_EQ(listener->calledWhenHeard, std::vector<int>{2});
}

/// Fails as it hears the end of a finite budget.
class FailingEndListener final : public Events::IEventListener<Events::NoMoreFiniteBallsEvent> {
 public:
  void AttachToEvents() override {}
  void DetachFromEvents() override {}
  void OnEventReceived(const Events::NoMoreFiniteBallsEvent&) override {
    throw Error("The end failed");
  }
};

// A listener to the budget that fails, the ball train's and through it the HUD's count, or one to
// the budget's end, a round's state, is logged, and the caller's clock goes on calling, where the
// failure ended the clock's routine: no ball came again for the rest of the round, and a round
// whose budget ended never called its last batch, so never ran out.
TEST_F(WinPatternTest, AListenerToTheBudgetThatFailsStopsNoBall) {
  Tarnix::Testing::ExpectLoggedError("The count failed");
  const auto model = AnOrder(75);
  const auto caller = New<BallCallerController>(2, 1.0f, model, 0);
  caller->SetFiniteBallCount(6);
  std::vector<int> budgets;
  caller->FiniteNumberOfBallsToCallChanged += Closure([](int) { throw Error("The count failed"); });
  caller->FiniteNumberOfBallsToCallChanged += Closure([&](int left) { budgets.push_back(left); });
  caller->StartCallingBalls(ScaledRealtimeManager::Time(), true);
  Tarnix::Testing::RunSeconds(1.5);
  EXPECT_EQ(Called(*model), 4);
  EXPECT_EQ(budgets, (std::vector<int>{4, 2}));
  caller->StopCallingBalls();

  Tarnix::Testing::ExpectLoggedError("The end failed");
  const auto ending = AnOrder(75);
  const auto endingCaller = New<BallCallerController>(2, 1.0f, ending, 0);
  endingCaller->SetFiniteBallCount(4);
  const auto failing = New<FailingEndListener>();
  Events::EventManager::AttachListener<Events::NoMoreFiniteBallsEvent>(failing);
  endingCaller->StartCallingBalls(ScaledRealtimeManager::Time(), true);
  Tarnix::Testing::RunSeconds(1.5);
  Events::EventManager::DetachListener<Events::NoMoreFiniteBallsEvent>(failing);
  EXPECT_EQ(Called(*ending), 4) << "the last batch, after its end was told";
  endingCaller->StopCallingBalls();
}

TEST_F(WinPatternTest, TheLastBallsAreToldAsTheEndFirstAndRevealsRunAheadOfTheCalls) {
  const auto model = AnOrder(10);
  std::vector<std::string> told;
  model->RanOutOfBallsToCall += Closure([&] { told.push_back("ran out"); });
  model->BallsCalled += Closure([&](BallList& balls, int highest) {
    told.push_back(std::to_string(balls.size()) + " to " + std::to_string(highest));
  });
  for (int i = 0; i < 3; ++i) model->CallNBalls(3);
  EXPECT_EQ(model->CallNBalls(3).size(), 1u);
  EXPECT_TRUE(model->CallNBalls(3).empty());
  EXPECT_EQ(told, (std::vector<std::string>{"3 to 3", "3 to 6", "3 to 9", "ran out", "1 to 10"}));

  const auto revealed = AnOrder(20);
  revealed->CallNBalls(5);
  EXPECT_EQ(revealed->RevealNBalls(3), (std::vector<int>{6, 7, 8}));
  EXPECT_TRUE(revealed->HasBallBeenCalledOrRevealed(8));
  EXPECT_FALSE(revealed->HasBallBeenCalledOrRevealed(9));
  EXPECT_EQ(revealed->CallNBalls(1), std::vector<int>{6});
  EXPECT_EQ(revealed->RevealNBalls(3), (std::vector<int>{9, 10, 11}));
  EXPECT_FALSE(revealed->HasBallBeenCalledOrRevealed(99));
  EXPECT_EQ(revealed->GetIndexForBallNumber(99), 0);

  // Disposed, the order still answers those who hold it, the power-ups after their round.
  const Ref<Core::IDisposable> disposable = revealed;
  disposable->Dispose();
  EXPECT_TRUE(revealed->HasBallBeenCalledOrRevealed(11));
  EXPECT_EQ(revealed->CallNBalls(1), std::vector<int>{7});
}

// A deal that repeats its numbers, a million balls of the same 75, was held ball by ball, and a
// tiny pace or a catch-up called all of them in one frame. A ball is called once: the order holds
// each number in its first turn, so an honest order plays as dealt and a spoiled one is no longer.
TEST_F(WinPatternTest, ANumberDealtAgainIsNotHeldOrCalledAgain) {
  std::vector<int> repeated;
  repeated.reserve(1'000'000);
  while (repeated.size() < 1'000'000)
    repeated.push_back(static_cast<int>(repeated.size() % 75) + 1);
  const auto model = New<BallTrainModel>(repeated, AGameType(), nullptr);
  EXPECT_EQ(model->GetBalls(0, INT_MAX).size(), 75u);
  EXPECT_FALSE(model->GetBallAtIndex(75));
  EXPECT_EQ(model->GetIndexForBallNumber(75), 74) << "its first turn";
  EXPECT_EQ(model->GetBallAtIndex(74)->ColumnIndex(), 4) << "columns from the balls held";

  int calledInOneUpdate = 0;
  model->BallsCalled +=
      Closure([&](BallList& balls, int) { calledInOneUpdate += std::ssize(balls); });
  const auto caller = New<BallCallerController>(INT_MAX, 1e-30f, model, 60);
  caller->StartCallingBalls(0, false);
  caller->UpdateTime(60);
  EXPECT_EQ(calledInOneUpdate, 75);
  EXPECT_EQ(model->GetAllCalledBallNumbers(), Range(1, 75));
  EXPECT_TRUE(model->HasCalledAllBalls());

  // Each number once, in the order of its first turn.
  const auto mixed = New<BallTrainModel>(std::vector<int>{7, 3, 7, 9, 3, 1}, AGameType(), nullptr);
  EXPECT_EQ(mixed->CallNBalls(10), (std::vector<int>{7, 3, 9, 1}));
}

TEST_F(WinPatternTest, SpoiledNumbersInTheDealOrTheGameTypeCallWhatTheOrderHolds) {
  // Numbers at the ends of the range still find a column and are called in their turn.
  const std::vector<int> extremes{INT_MIN, INT_MAX, 1};
  const auto model = New<BallTrainModel>(extremes, AGameType(), nullptr);
  EXPECT_EQ(model->CallNBalls(5), extremes);
  EXPECT_LT(model->GetBallAtIndex(0)->ColumnIndex(), 0);
  EXPECT_GT(model->GetBallAtIndex(1)->ColumnIndex(), 0);

  // A negative batch against a full budget calls nothing and stops; a spoiled pace releases
  // nothing, and a budget as large as there is still calls no more than the order.
  const auto order = AnOrder(10);
  const auto backwards = New<BallCallerController>(INT_MIN, 1.0f, order, 60);
  backwards->SetFiniteBallCount(INT_MAX);
  backwards->StartCallingBalls(0, false);
  backwards->UpdateTime(5);
  EXPECT_EQ(Called(*order), 0);

  const auto spoiledPace =
      New<BallCallerController>(2, std::numeric_limits<float>::quiet_NaN(), order, 60);
  spoiledPace->StartCallingBalls(0, false);
  spoiledPace->UpdateTime(5);
  EXPECT_EQ(Called(*order), 0);

  const auto everything = New<BallCallerController>(INT_MAX, 1e-30f, order, 60);
  everything->SetFiniteBallCount(INT_MAX);
  everything->StartCallingBalls(0, false);
  everything->UpdateTime(60);
  EXPECT_EQ(Called(*order), 10);

  // A spoiled estimate far below zero, once a budget has run out, leaves the schedule nothing due:
  // the releases already made stay made, and none comes again.
  const auto finite = AnOrder(10);
  const auto spent = New<BallCallerController>(1, 0.5f, finite, -2e9f);
  spent->SetFiniteBallCount(2);
  spent->StartCallingBalls(0, false);
  for (const float t : {0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 2.5f}) spent->UpdateTime(t);
  EXPECT_EQ(Called(*finite), 2);
}

// A bingo's place and the bingos left come of the opponents' count from the server: their total is
// taken wide, so that no count wraps it, and what is left stays a fraction from 0 to 1.
TEST_F(WinPatternTest, ABingoCalledTellsItsTotalAndTheFractionLeftWhateverTheCounts) {
  struct Case {
    int index;
    int left;
    int total;
    float fractionLeft;
  };
  for (const Case& c : {Case{3, 0, 3, 0.0f}, Case{0, 0, 1, 0.0f}, Case{1, 3, 4, 0.75f},
                        Case{INT_MAX, 1, INT_MAX, 0.0f}, Case{1, INT_MAX, INT_MAX, 1.0f},
                        Case{0, -4, 1, 0.0f}, Case{INT_MIN, INT_MIN, 1, 0.0f}}) {
    const PlayerBingoCalledEvent event(c.index, c.left);
    EXPECT_EQ(event.TotalBingos(), c.total) << c.index << " and " << c.left << " left";
    EXPECT_NEAR(event.BingoRemainingPercentage(), c.fractionLeft, 1e-6)
        << c.index << " and " << c.left << " left";
  }
}

}  // namespace
}  // namespace Tarnix::Game::Bingo::Testing
