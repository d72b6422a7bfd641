#include <climits>
#include <limits>
#include <string>
#include <vector>

#include "core/time/time_utils.h"
#include "dormant/board/cells/cell.h"
#include "dormant/board/crafting/craft_cell_behaviour.h"
#include "dormant/board/crafting/craft_definitions.h"
#include "dormant/board/host/cell_board_host.h"
#include "dormant/board/items/cell_board_item.h"
#include "dormant/board/items/simple_cell_board_item.h"
#include "dormant/board/model/board.h"
#include "dormant/board/model/cell_message_extensions.h"
#include "dormant/board/storage/board_storage_manager.h"
#include "engine/animation/animator.h"
#include "engine/scene/scene_object.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/messages/dormant/board/cell_board.gen.h"
#include "protocol/messages/dormant/board/cell_events.gen.h"
#include "tests/dormant/board/board_client_test.h"
#include "tests/dormant/board/board_test_host.h"
#include "tests/support/client/client_test.h"

namespace Tarnix::Crafting {
namespace {

using CellBoard::CellMessageExtensions::IsFertilized;

constexpr int kBread = 60;      // a product kept off the board
constexpr int kScarecrow = 61;  // a product that stands on the board
constexpr int kFlour = 50;

/// Items, cash, favor and the level of the player; the speed-up price falls with the time left.
class CraftHost final : public Testing::PayingHost {
 public:
  CraftHost() {
    favor = 10;
    level = 3;
  }
  Ref<Items::ICellBoardItem> LoadItem(int itemId) const override {
    if (itemId == kScarecrow) return New<CellBoard::SimpleCellBoardItem>(itemId);
    if (itemId != kBread && itemId != kFlour) return Items::NullCellBoardItem::Instance();
    auto record = New<CellBoardItemMessage>();
    record->itemId = itemId;
    return New<Items::CellBoardItem>(record);
  }
  void AddCash(int amount) override { cash += amount; }
  void AddFavorPoints(int amount) override { favor += amount; }
  void ItemGained(int itemId, int quantity) override {
    events.push_back("gain " + std::to_string(itemId) + "x" + std::to_string(quantity));
  }
  bool CanAffordCash(int cost) const override { return cost >= 0 && cost <= cash; }
  bool SpendCash(int cost) override { return CanAffordCash(cost) && (cash -= cost, true); }
  void CraftStarted(int craftId, int) override {
    events.push_back("start " + std::to_string(craftId));
  }
  void CraftHarvested(int craftId) override {
    events.push_back("harvest " + std::to_string(craftId));
  }

  int cash = 100;
  std::vector<std::string> events;
};

Ref<CraftMessage> Craft(int id, int product, int maturity, std::vector<std::pair<int, int>> parts) {
  auto craft = New<CraftMessage>();
  craft->craftId = id;
  craft->name = "craft " + std::to_string(id);
  craft->maturity = maturity;
  craft->fertilizeCost = 8;
  craft->minLevel = 9;  // above the player: a cell may start it all the same
  craft->cost = 30;
  craft->product = New<CraftProductMessage>();
  craft->product->itemId = product;
  craft->product->quantity = 2;
  for (const auto& [item, quantity] : parts) {
    auto part = New<CraftPartMessage>();
    part->itemId = item;
    part->quantity = quantity;
    craft->parts.push_back(part);
  }
  return craft;
}

class CraftingTest : public Testing::BoardClientTest<CraftHost> {
 protected:
  void LoadModels(Core::GameContextController& context) override {
    BoardClientTest::LoadModels(context);
    CraftList::Instance()->InitGameContextModel(context, "Crafts", Core::CacheDataType::System,
                                                true);
  }

  void SetUp() override {
    BoardClientTest::SetUp();

    auto crafts = New<CraftDictionaryMessage>();
    crafts->data[1] = Craft(1, kBread, 60, {{kFlour, 2}});
    crafts->data[2] = Craft(2, kScarecrow, 30, {{kFlour, 1}, {kFlour, 1}});
    CraftList::Instance()->SetData(crafts);

    auto record = New<CellMessage>();
    record->cellId = 9;
    record->itemId = 40;
    auto board = New<BoardMessage>();
    board->width = board->height = 480;
    board->cells.push_back(record);
    board->userItems = New<UserItemDictionaryMessage>();
    DeliverModels({{"Board", board}});
    ASSERT_TRUE(Storage()->StoreBoardItem(kFlour, 3, false, false));

    const Ref<CellBoard::Cell> cell = Testing::Spawn<CellBoard::Cell>();
    cell->SetCellInfo(CellBoard::SharedBoard::Instance()->GetCellById(9));
    crafter = cell->Owner().AddComponent<CraftCellBehaviour>();
    Testing::RunFrames(2);
  }

  void TearDown() override {
    CellBoard::CellBoardHostLocator::Set(nullptr);
    ClientTest::TearDown();
  }

  static Ref<CellBoard::BoardStorageManager> Storage() {
    return CellBoard::BoardStorageManager::Instance();
  }
  CellMessage& Record() { return crafter->CellMessage->BaseCell(); }
  void Tap() {
    crafter->Owner().SendMessage("OnObjectTapEnded");
    Testing::RunFrames(2);
  }
  /// The class names of the queued records.
  std::vector<std::string> Queued() {
    std::vector<std::string> names;
    for (const auto& event : Events().ChangeEvents().ToArray()) {
      const std::string key = event->GetSerializationKey();
      names.push_back(key.substr(key.rfind('.') + 1));
    }
    return names;
  }

  Ref<CraftCellBehaviour> crafter;
};

TEST_F(CraftingTest, ACraftRunsFromStartToHarvestAndItsProductGoesIntoStorage) {
  EXPECT_TRUE(crafter->IsIdle());
  Tap();  // nothing to do while idle
  EXPECT_TRUE(crafter->IsIdle());

  ASSERT_TRUE(crafter->StartCraft(1));
  EXPECT_EQ(host->cash, 70);
  EXPECT_EQ(Storage()->GetNumberInStorage(kFlour), 1);
  EXPECT_EQ(Record().craftId, 1);
  EXPECT_EQ(Record().startTime, Core::TimeUtils::Now());
  EXPECT_FALSE(crafter->StartCraft(1));  // one craft at a time
  Testing::RunFrames(2);
  EXPECT_TRUE(crafter->IsCrafting());
  Tap();
  EXPECT_TRUE(crafter->IsCrafting());
  EXPECT_EQ(crafter->CraftMaturity(), 60);

  Testing::RunSeconds(61);
  EXPECT_EQ(crafter->CraftTimeRemaining(), 0);
  EXPECT_TRUE(crafter->IsReadyToHarvest());
  Tap();
  EXPECT_EQ(Storage()->GetNumberInStorage(kBread), 2);
  EXPECT_EQ(Record().craftId, 0);
  EXPECT_EQ(Record().secondaryItemId, 0);
  EXPECT_TRUE(crafter->IsIdle());
  EXPECT_EQ(host->events, (std::vector<std::string>{"start 1", "harvest 1", "gain 60x2"}));
  EXPECT_EQ(Queued(), (std::vector<std::string>{"StartCraftChangeEventMessage",
                                                "HarvestCraftChangeEventMessage"}));
}

TEST_F(CraftingTest, SpeedingUpFinishesTheCraftOnceForItsWholePrice) {
  ASSERT_TRUE(crafter->StartCraft(1));
  Testing::RunSeconds(30);
  EXPECT_EQ(crafter->FertilizeCost(), 8);  // a cell's craft is not prorated
  host->favor = 7;
  EXPECT_FALSE(crafter->Fertilize());
  host->favor = 10;
  ASSERT_TRUE(crafter->Fertilize());
  EXPECT_EQ(host->favor, 2);
  EXPECT_TRUE(IsFertilized(Record()));
  EXPECT_FALSE(crafter->Fertilize());
  Testing::RunFrames(2);
  EXPECT_TRUE(crafter->IsReadyToHarvest());
  EXPECT_EQ(Queued().back(), "FertilizeCraftChangeEventMessage");
  // The price of a craft that is not on a cell falls with the time left.
  EXPECT_EQ(
      CraftMessageExtensions::GetFertilizeCost(CraftList::Instance()->LoadById(1)->BaseCraft(), 15),
      2);
}

// A start time that a damaged record sets past an int's reach of now stays an age beyond it: a
// craft begun long ago is done, one "begun" far ahead is not, and a remaining time past an int's
// range is priced at its end, not at what is left of it once cut to 32 bits.
TEST_F(CraftingTest, AStartTimeFarFromNowKeepsItsAgeBeyondAnIntsRange) {
  ASSERT_TRUE(crafter->StartCraft(1));
  const int64_t now = Core::TimeUtils::Now();
  const auto remainingFrom = [&](int64_t startTime) {
    Record().startTime = startTime;
    return crafter->CraftTimeRemaining();
  };
  EXPECT_EQ(remainingFrom(now - (int64_t{1} << 32) + 10), 0);
  EXPECT_EQ(remainingFrom(std::numeric_limits<int64_t>::min()), 0);
  EXPECT_EQ(remainingFrom(now + (int64_t{1} << 32) - 10), std::numeric_limits<int>::max());
  EXPECT_EQ(remainingFrom(std::numeric_limits<int64_t>::max()), std::numeric_limits<int>::max());
  const CraftMessage& craft = CraftList::Instance()->LoadById(1)->BaseCraft();
  EXPECT_EQ(CraftMessageExtensions::GetFertilizeCost(craft, (int64_t{1} << 32) + 15),
            CraftMessageExtensions::GetFertilizeCost(craft, std::numeric_limits<int>::max()));
}

TEST_F(CraftingTest, AProductThatStandsOnTheBoardWaitsOnTheCellUntilATapCollectsIt) {
  ASSERT_TRUE(crafter->StartCraft(2));
  EXPECT_EQ(Storage()->GetNumberInStorage(kFlour), 1);
  ASSERT_TRUE(crafter->HarvestCraft());  // the model doesn't wait for maturity
  EXPECT_EQ(Record().secondaryItemId, kScarecrow);
  Testing::RunFrames(3);
  EXPECT_TRUE(crafter->IsReadyToCollect());
  Tap();
  EXPECT_EQ(Record().secondaryItemId, 0);
  EXPECT_EQ(Storage()->GetNumberInStorage(kScarecrow), 2);
  EXPECT_TRUE(crafter->IsIdle());
  EXPECT_FALSE(crafter->CollectCraft());

  // The next craft starts unripe.
  ASSERT_TRUE(Storage()->StoreBoardItem(kFlour, 1, false, false));
  ASSERT_TRUE(crafter->StartCraft(1));
  Testing::RunFrames(2);
  EXPECT_TRUE(crafter->IsCrafting());
}

// The cell's craft is read through the cell: once the harvest (by the harvest model) has taken it
// off, the craft model tells of no craft, whatever it read of the craft while it ran.
TEST_F(CraftingTest, AHarvestedCellTellsOfNoCraftToTheModelThatStartedIt) {
  ASSERT_TRUE(crafter->StartCraft(1));
  EXPECT_EQ(crafter->CraftMaturity(), 60);
  EXPECT_EQ(crafter->CraftModel->CraftName(), "craft 1");
  ASSERT_TRUE(crafter->HarvestCraft());
  EXPECT_EQ(Record().craftId, 0);
  EXPECT_EQ(crafter->CraftMaturity(), 0);
  EXPECT_EQ(crafter->CraftModel->CraftName(), "");
  EXPECT_EQ(crafter->FertilizeCost(), 0);
  EXPECT_EQ(crafter->CraftTimeRemaining(), 0);

  ASSERT_TRUE(Storage()->StoreBoardItem(kFlour, 1, false, false));
  ASSERT_TRUE(crafter->StartCraft(2));
  EXPECT_EQ(crafter->CraftMaturity(), 30);
}

// A craft that lists one part twice needs both entries' worth at once: with one flour in storage
// the craft that takes one and one doesn't start, where each entry passed on its own and the start
// took the one flour for both.
TEST_F(CraftingTest, ACraftThatListsAPartTwiceNeedsBothAtOnce) {
  ASSERT_TRUE(Storage()->UnstoreItem(kFlour, 2));
  const int cash = host->cash;
  EXPECT_FALSE(crafter->StartCraft(2));
  EXPECT_EQ(Storage()->GetNumberInStorage(kFlour), 1);
  EXPECT_EQ(Record().craftId, 0);
  EXPECT_EQ(host->cash, cash);
  EXPECT_TRUE(Queued().empty());

  // Two entries of the most an int holds need more than any store holds: a full store is not
  // enough, where the start took the first entry and failed on the second.
  auto crafts = New<CraftDictionaryMessage>();
  crafts->data[3] = Craft(3, kScarecrow, 30, {{kFlour, INT_MAX}, {kFlour, INT_MAX}});
  CraftList::Instance()->SetData(crafts);
  ASSERT_TRUE(Storage()->StoreBoardItem(kFlour, INT_MAX - 1, false, false));
  EXPECT_FALSE(CraftUtils::HasAllPartsForCraft(3));
  EXPECT_FALSE(crafter->StartCraft(3));
  EXPECT_EQ(Storage()->GetNumberInStorage(kFlour), INT_MAX);
  EXPECT_EQ(host->cash, cash);
}

// Putting a cell's object away sends its graph back to its first state with its parameters as
// authored, and no state hears that it was left. The cell comes back where its record stands, and
// a tap acts only in the state that asks for it: where a ripe craft came back idle for good, and
// the tap that had harvested it still harvested from there, an unripe craft too.
TEST_F(CraftingTest, ACellPutAwayComesBackInItsCraftsStateAndItsTapsActOnlyWhereTheyBelong) {
  ASSERT_TRUE(crafter->StartCraft(1));
  Testing::RunSeconds(61);
  ASSERT_TRUE(crafter->IsReadyToHarvest());
  crafter->Owner().SetActive(false);
  Testing::RunFrames(1);
  crafter->Owner().SetActive(true);
  crafter->OnObjectTapEnded();  // back in the first state, before the graph has moved on
  EXPECT_EQ(Record().craftId, 1);
  Testing::RunFrames(3);
  EXPECT_TRUE(crafter->IsReadyToHarvest());
  Tap();
  EXPECT_EQ(Record().craftId, 0);
  EXPECT_EQ(Storage()->GetNumberInStorage(kBread), 2);
  EXPECT_TRUE(crafter->IsIdle());

  // A product that waits on the cell waits there still.
  ASSERT_TRUE(Storage()->StoreBoardItem(kFlour, 1, false, false));
  ASSERT_TRUE(crafter->StartCraft(2));
  ASSERT_TRUE(crafter->HarvestCraft());
  Testing::RunFrames(3);
  ASSERT_TRUE(crafter->IsReadyToCollect());
  crafter->Owner().SetActive(false);
  Testing::RunFrames(1);
  crafter->Owner().SetActive(true);
  Testing::RunFrames(3);
  EXPECT_TRUE(crafter->IsReadyToCollect());
}

TEST_F(CraftingTest, TheListFindsCraftsByProductAndByEveryPartEntry) {
  const auto list = CraftList::Instance();
  EXPECT_EQ(list->GetCraftsRequiringPart(kFlour).size(), 3u);  // craft 2 lists flour twice
  EXPECT_EQ(list->GetCraftsWithResult(kBread).size(), 1u);
  EXPECT_TRUE(list->GetCraftsWithResult(99).empty());
  EXPECT_EQ(CraftMessageExtensions::GetCraftKey(list->LoadById(2)->BaseCraft()), "craft2");
  EXPECT_FALSE(list->LoadById(7));
  // Without the parts, nothing starts and nothing is charged.
  ASSERT_TRUE(Storage()->UnstoreItem(kFlour, 3));
  EXPECT_FALSE(crafter->StartCraft(1));
  EXPECT_EQ(host->cash, 100);
  // Nothing to harvest: refused, with its error.
  EXPECT_FALSE(crafter->HarvestCraft());
  EXPECT_EQ(crafter->HarvestModel->ErrorCode(), -1);

  // New crafts: both look-ups are made again from them, not from what was asked before.
  auto crafts = New<CraftDictionaryMessage>();
  crafts->data[3] = Craft(3, kBread, 10, {{kScarecrow, 1}});
  DeliverModels({{"Crafts", crafts}});
  EXPECT_TRUE(list->GetCraftsRequiringPart(kFlour).empty());
  ASSERT_EQ(list->GetCraftsRequiringPart(kScarecrow).size(), 1u);
  ASSERT_EQ(list->GetCraftsWithResult(kBread).size(), 1u);
  EXPECT_EQ(list->GetCraftsWithResult(kBread).front()->BaseCraft().craftId, 3);
}

/// A view of the crafts that a player of level 3 may start, as a game's filtered list would be.
class LevelThreeCrafts final : public FilteredCraftList<LevelThreeCrafts> {
 public:
  std::vector<int> shown;
  /// Of every list of the kind: what a list that has gone would still hear would count here.
  static inline int reloads = 0;

 protected:
  void ReloadData() override {
    ++reloads;
    shown.clear();
    for (const auto& craft : GetFilteredCraftList()) {
      if (craft->BaseCraft().minLevel <= 3) shown.push_back(craft->BaseCraft().craftId);
    }
  }
};

// A filtered list is filled as it is made, again on every update that brings crafts and on no
// other, and hears nothing once it is gone.
TEST_F(CraftingTest, AFilteredListReloadsAsItIsMadeAndOnNewCraftsUntilItGoes) {
  LevelThreeCrafts::reloads = 0;
  const Ref<LevelThreeCrafts> list = Testing::Spawn<LevelThreeCrafts>();
  EXPECT_EQ(list->reloads, 1);
  EXPECT_TRUE(list->shown.empty()) << "both crafts ask for level 9";
  EXPECT_EQ(list->GetFilteredCraftList().size(), 2u);

  DeliverModels({{"Board", CellBoard::SharedBoard::Instance()->Data()}});
  EXPECT_EQ(list->reloads, 1) << "an update without crafts";

  auto crafts = New<CraftDictionaryMessage>();
  const auto reachable = Craft(3, kBread, 10, {});
  reachable->minLevel = 2;
  crafts->data[3] = reachable;
  crafts->data[4] = Craft(4, kBread, 10, {});
  DeliverModels({{"Crafts", crafts}});
  EXPECT_EQ(list->reloads, 2);
  EXPECT_EQ(list->shown, std::vector<int>{3});

  DestroyImmediate(list->Owner());
  DeliverModels({{"Crafts", crafts}});
  EXPECT_EQ(LevelThreeCrafts::reloads, 2) << "a list that has gone hears no more";
}

}  // namespace
}  // namespace Tarnix::Crafting
