#include "dormant/board/building/cell_building.h"

#include <string>
#include <vector>

#include "core/time/time_utils.h"
#include "dormant/board/cells/cell.h"
#include "dormant/board/host/cell_board_host.h"
#include "dormant/board/items/cell_board_item.h"
#include "dormant/board/model/board.h"
#include "engine/animation/animator.h"
#include "engine/scene/scene_object.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/messages/dormant/board/cell_board.gen.h"
#include "protocol/messages/dormant/board/cell_events.gen.h"
#include "tests/dormant/board/board_client_test.h"
#include "tests/dormant/board/board_test_host.h"
#include "tests/support/client/client_test.h"

namespace Tarnix::CellBoard {
namespace {

/// One item, favor points, and a price that falls by the minute left.
class BuildingHost final : public Testing::PayingHost {
 public:
  Ref<Items::ICellBoardItem> LoadItem(int itemId) const override {
    return itemId == record->itemId ? Ref<Items::ICellBoardItem>(New<Items::CellBoardItem>(record))
                                    : Items::NullCellBoardItem::Instance();
  }
  std::string ItemName(int itemId) const override { return "Bakery"; }
  /// With `risingPrice`, the price grows as the time runs out, as a curve from the server may.
  int ProratedFertilizeCost(int maturity, int baseCost, int secondsLeft, int) const override {
    if (risingPrice) return std::max(1, baseCost - baseCost * secondsLeft / maturity);
    return std::max(1, baseCost * secondsLeft / maturity);
  }
  /// With `slowCheck`, the clock runs on while the favor is looked at.
  bool CanAffordFavor(int cost) const override {
    const bool affordable = PayingHost::CanAffordFavor(cost);
    if (slowCheck) Testing::RunSeconds(slowCheck);
    return affordable;
  }
  /// With `slowSpend`, the clock runs on while the favor is taken, as it can in the game.
  bool SpendFavor(int cost) override {
    const bool spent = PayingHost::SpendFavor(cost);
    if (slowSpend) Testing::RunSeconds(slowSpend);
    return spent;
  }

  double slowSpend = 0;
  double slowCheck = 0;
  bool risingPrice = false;

  Ref<CellBoardItemMessage> record = [] {
    auto item = New<CellBoardItemMessage>();
    item->itemId = 31;
    item->buildMaturity = 600;
    item->thumbnail = "bakery_icon";
    return item;
  }();
};

class CellBuildingTest : public Testing::BoardClientTest<BuildingHost> {
 protected:
  void SetUp() override {
    BoardClientTest::SetUp();
    finalized = Cell::CellBuildingFinalized().Subscribe(
        Closure([this](Cell& cell) { finishedCells.push_back(cell.CellId()); }));
  }

  void TearDown() override {
    CellBoardHostLocator::Set(nullptr);
    ClientTest::TearDown();
  }

  /// A board holding cell 7 of item 31, done `secondsLeft` from now; and its cell in the scene.
  Ref<Cell> BuildingCell(int64_t secondsLeft) {
    auto record = New<CellMessage>();
    record->cellId = 7;
    record->itemId = 31;
    record->startTime = Core::TimeUtils::Now() + secondsLeft;
    auto board = New<BoardMessage>();
    board->width = board->height = 480;
    board->cells.push_back(record);
    DeliverModels({{"Board", board}});
    const Ref<Cell> cell = Testing::Spawn<Cell>();
    cell->SetCellInfo(SharedBoard::Instance()->GetCellById(7));
    return cell;
  }

  /// The queued fertilize records, read back from their bytes.
  std::vector<Ref<FertilizeBuildingChangeEventMessage>> Fertilized() {
    std::vector<Ref<FertilizeBuildingChangeEventMessage>> found;
    const auto key = FertilizeBuildingChangeEventMessage().GetSerializationKey();
    for (const auto& event : Events().ChangeEvents().ToArray()) {
      if (event->GetSerializationKey() != key) continue;
      auto record = New<FertilizeBuildingChangeEventMessage>();
      record->Deserialize(event->Serialize());
      found.push_back(record);
    }
    return found;
  }

  std::vector<uint64_t> finishedCells;
  Subscription finalized;
};

// A mature time at either end of the range, from a damaged record, leaves the building done or
// still building: its times stay at the ends of the range rather than wrap round to the other.
TEST_F(CellBuildingTest, AMatureTimeAtTheEndOfTheRangeKeepsItsSign) {
  const auto model =
      BuildingCell(90)->Owner().AddComponent<CellBuildingBehaviour>()->CellBuildingModel();
  auto& record = SharedBoard::Instance()->GetCellById(7)->BaseCell();
  record.startTime = INT64_MIN;
  EXPECT_EQ(model->TimeLeft(), INT64_MIN);
  EXPECT_GT(model->TimeElapsed(), INT64_MAX / 2);
  EXPECT_EQ(model->BuildStartTime(), INT64_MIN);
  record.startTime = INT64_MAX;
  EXPECT_GT(model->TimeLeft(), INT64_MAX / 2);
  EXPECT_LT(model->TimeElapsed(), INT64_MIN / 2);
}

TEST_F(CellBuildingTest, ABuildingCountsDownInItsGraphAndEndsWhenItsTimeRunsOut) {
  const Ref<Cell> cell = BuildingCell(90);
  const auto building = cell->Owner().AddComponent<CellBuildingBehaviour>();
  const auto animator = cell->Owner().GetComponent<Animator>();
  ASSERT_TRUE(animator);
  EXPECT_TRUE(animator->GetBool(CellBuildingBehaviour::kBuildingLoadDone));
  EXPECT_FALSE(animator->GetBool(CellBuildingBehaviour::kBuildingTimerFinished));
  Testing::RunFrames(2);
  EXPECT_EQ(animator->CurrentStatePath(), "Base Layer.Building");

  const auto model = building->CellBuildingModel();
  EXPECT_EQ(model->BuildingItemName(), "Bakery");
  EXPECT_EQ(model->BuildingItemImageName(), "bakery_icon");
  EXPECT_EQ(model->Maturity(), 600);
  EXPECT_EQ(model->TimeLeft(), 90);
  EXPECT_EQ(model->TimeElapsed(), 510);
  EXPECT_EQ(model->BuildStartTime(), model->MatureTime() - 600);

  Testing::RunSeconds(89);
  EXPECT_TRUE(finishedCells.empty());
  Testing::RunSeconds(2);
  EXPECT_EQ(finishedCells, std::vector<uint64_t>{7});
  EXPECT_TRUE(animator->GetBool(CellBuildingBehaviour::kBuildingTimerFinished));
  Testing::RunFrames(2);
  EXPECT_EQ(animator->CurrentStatePath(), "Base Layer.Built");
  Testing::RunSeconds(2);
  EXPECT_EQ(finishedCells.size(), 1u);

  building->CleanupStateMachine();
  Testing::RunFrames(1);
  EXPECT_FALSE(cell->Owner().GetComponent<Animator>());
}

// Putting a cell's object away sends its graph back to loading with its parameters as authored.
// The building comes back counting down, and ends once; one that ended comes back built, and
// ends no second time: where it waited in loading for good and was never finished.
TEST_F(CellBuildingTest, ABuildingPutAwayComesBackWhereItStoodAndEndsOnce) {
  const Ref<Cell> cell = BuildingCell(90);
  cell->Owner().AddComponent<CellBuildingBehaviour>();
  const auto animator = cell->Owner().GetComponent<Animator>();
  const auto putAwayAndBack = [&] {
    cell->Owner().SetActive(false);
    Testing::RunFrames(1);
    cell->Owner().SetActive(true);
    Testing::RunFrames(2);
  };
  Testing::RunFrames(2);
  putAwayAndBack();
  EXPECT_EQ(animator->CurrentStatePath(), "Base Layer.Building");
  Testing::RunSeconds(91);
  EXPECT_EQ(finishedCells, std::vector<uint64_t>{7});
  Testing::RunFrames(2);
  putAwayAndBack();
  EXPECT_EQ(animator->CurrentStatePath(), "Base Layer.Built");
  Testing::RunSeconds(2);
  EXPECT_EQ(finishedCells, std::vector<uint64_t>{7});

  // One whose time ran out while it was away ends when it comes back.
  const Ref<Cell> other = BuildingCell(30);
  other->Owner().AddComponent<CellBuildingBehaviour>();
  Testing::RunFrames(2);
  other->Owner().SetActive(false);
  Testing::RunSeconds(31);
  other->Owner().SetActive(true);
  Testing::RunFrames(3);
  EXPECT_EQ(finishedCells, (std::vector<uint64_t>{7, 7}));
  EXPECT_EQ(other->Owner().GetComponent<Animator>()->CurrentStatePath(), "Base Layer.Built");
}

TEST_F(CellBuildingTest, ABuildingThatIsAlreadyDoneFinishesAsItsItemLoads) {
  const Ref<Cell> cell = BuildingCell(-5);
  cell->Owner().AddComponent<CellBuildingBehaviour>();
  EXPECT_EQ(finishedCells, std::vector<uint64_t>{7});
  const auto animator = cell->Owner().GetComponent<Animator>();
  EXPECT_TRUE(animator->GetBool(CellBuildingBehaviour::kBuildingTimerFinished));
  EXPECT_TRUE(animator->GetBool(CellBuildingBehaviour::kBuildingLoadDone));
  Testing::RunFrames(2);
  EXPECT_EQ(animator->CurrentStatePath(), "Base Layer.Built");
}

TEST_F(CellBuildingTest, FinishingEarlyCostsFavorByTheTimeLeftAndIsReported) {
  const Ref<Cell> cell = BuildingCell(300);
  host->record->buildFertilizeCost = 20;
  const auto building = cell->Owner().AddComponent<CellBuildingBehaviour>();
  const auto animator = cell->Owner().GetComponent<Animator>();
  Testing::RunFrames(2);
  ASSERT_EQ(animator->CurrentStatePath(), "Base Layer.Building");
  EXPECT_EQ(building->FertilizeCost(), 10);
  host->favor = 9;
  EXPECT_EQ(building->FertilizeCurrencyMissing(), 1);
  EXPECT_FALSE(building->FertilizeBuilding());
  EXPECT_TRUE(Fertilized().empty());
  EXPECT_TRUE(finishedCells.empty());

  host->favor = 10;
  ASSERT_TRUE(building->FertilizeBuilding());
  EXPECT_EQ(host->favor, 0);
  const auto events = Fertilized();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]->cellChangeEventMessage->cellId, 7u);
  EXPECT_EQ(events[0]->proratedFertilizedCost, 10);
  EXPECT_EQ(finishedCells, std::vector<uint64_t>{7});
  EXPECT_FALSE(building->CellBuildingModel()->IsBuilding());
  EXPECT_LE(building->TimeLeft(), 0);

  // The graph's building state, whose time has now run out too, leaves it finished once.
  Testing::RunFrames(3);
  EXPECT_EQ(animator->CurrentStatePath(), "Base Layer.Built");
  EXPECT_EQ(finishedCells, std::vector<uint64_t>{7});
}

// Two presses of finish-now in one frame, as two fingers make: the second finds the building
// done, and nothing more is taken, reported or finished.
TEST_F(CellBuildingTest, ABuildingFinishedEarlyIsNotFinishedAgain) {
  const Ref<Cell> cell = BuildingCell(300);
  host->record->buildFertilizeCost = 20;
  const auto building = cell->Owner().AddComponent<CellBuildingBehaviour>();
  Testing::RunFrames(2);
  host->favor = 25;
  ASSERT_TRUE(building->FertilizeBuilding());
  EXPECT_FALSE(building->FertilizeBuilding()) << "it is built";
  EXPECT_EQ(host->favor, 15);
  EXPECT_EQ(Fertilized().size(), 1u);
  EXPECT_EQ(finishedCells, std::vector<uint64_t>{7});
}

// The price falls as the time runs out: the server is told the price that was taken, not the
// lower one of a moment later.
TEST_F(CellBuildingTest, TheReportedPriceIsThePriceTaken) {
  const Ref<Cell> cell = BuildingCell(300);
  host->record->buildFertilizeCost = 20;
  const auto building = cell->Owner().AddComponent<CellBuildingBehaviour>();
  host->favor = 25;
  host->slowSpend = 40;
  ASSERT_TRUE(building->FertilizeBuilding());
  const auto events = Fertilized();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(host->favor, 15);
  EXPECT_EQ(events[0]->proratedFertilizedCost, 10);
}

// A price that has grown past the player's favor between the check and the payment is not taken:
// nothing is reported to the server and the building goes on, where it was finished for nothing.
TEST_F(CellBuildingTest, APriceThatGrowsPastTheFavorBeforeItIsTakenFinishesNothing) {
  const Ref<Cell> cell = BuildingCell(300);
  host->record->buildFertilizeCost = 20;
  host->risingPrice = true;
  const auto building = cell->Owner().AddComponent<CellBuildingBehaviour>();
  Testing::RunFrames(2);
  ASSERT_EQ(building->FertilizeCost(), 10);
  host->favor = 10;
  host->slowCheck = 60;
  EXPECT_FALSE(building->FertilizeBuilding());
  EXPECT_EQ(host->favor, 10);
  EXPECT_TRUE(Fertilized().empty());
  EXPECT_TRUE(finishedCells.empty());
  EXPECT_TRUE(building->CellBuildingModel()->IsBuilding());
}

TEST_F(CellBuildingTest, APriceBelowOneIsTakenAsItIs) {
  const Ref<Cell> cell = BuildingCell(300);
  const auto building = cell->Owner().AddComponent<CellBuildingBehaviour>();
  EXPECT_EQ(building->FertilizeCost(), 0);
  EXPECT_TRUE(building->FertilizeBuilding());
  cell->CellInfo()->BaseCell().startTime = Core::TimeUtils::Now() + 300;
  host->record->buildFertilizeCost = -4;
  host->favor = 100;
  EXPECT_EQ(building->FertilizeCost(), -4);
  EXPECT_FALSE(building->CellBuildingModel()->FertilizeBuilding());
}

}  // namespace
}  // namespace Tarnix::CellBoard
