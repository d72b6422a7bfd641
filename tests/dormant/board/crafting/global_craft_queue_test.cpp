/*
 * Exercises the global craft queues through the manager that the factory hands out, against a host
 * that pays with counted favor. The fixture registers the queue definitions and the player's
 * queues as models, sets the crafts directly, and delivers a board, one definition and an empty
 * player record. From there a queue has to be added for the player before a craft can be enqueued,
 * sped up, stored or given another slot. Definitions, player queues, crafts and storage are
 * reached through shared instances, so each test starts from what SetUp puts there. Two tests work
 * on a record or an event wrapper alone, and two bound the time of look-ups over 20000 entries.
 */
#include "dormant/board/crafting/global_craft_queue.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "base/format.h"
#include "core/time/time_utils.h"
#include "dormant/board/crafting/craft_definitions.h"
#include "dormant/board/crafting/craft_queue.h"
#include "dormant/board/host/cell_board_host.h"
#include "dormant/board/items/simple_cell_board_item.h"
#include "dormant/board/model/board.h"
#include "dormant/board/storage/board_storage_manager.h"
#include "protocol/messages/core/change_event.gen.h"
#include "protocol/messages/core/cost.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/messages/dormant/board/cell_board.gen.h"
#include "tests/dormant/board/board_client_test.h"
#include "tests/dormant/board/board_test_host.h"
#include "tests/support/base/work_clock.h"
#include "tests/support/client/client_test.h"

namespace Tarnix::GlobalCraftQueue {
namespace {

/// Every item is a plain board item; favor is counted and the speed-up price falls by the time.
class QueueHost final : public Testing::PayingHost {
 public:
  // Enough for the longest run: a speed-up of about 20 and two slots at 50 come to 120 of the 200,
  // so no purchase there fails for want of favor.
  QueueHost() { favor = 200; }
  void GlobalCraftProductHarvested(int itemId) override { harvested.push_back(itemId); }

  std::vector<int> harvested;
};

class GlobalCraftQueueTest : public Testing::BoardClientTest<QueueHost> {
 protected:
  void LoadModels(Core::GameContextController& context) override {
    BoardClientTest::LoadModels(context);
    // The names given here are the keys under which DeliverModels brings the data, so the two must
    // match.
    GlobalCraftQueueList::Instance()->InitGameContextModel(context, "GlobalCraftQueues",
                                                           Core::CacheDataType::SDV, true);
    UserGlobalCraftQueueList::Instance()->InitGameContextModel(context, "UserGlobalCraftQueues",
                                                               Core::CacheDataType::User, true);
  }

  void SetUp() override {
    BoardClientTest::SetUp();

    auto craft = New<CraftMessage>();
    craft->craftId = 3;
    craft->maturity = 100;
    craft->fertilizeCost = 40;
    craft->product = New<CraftProductMessage>();
    craft->product->itemId = 80;
    craft->product->quantity = 2;
    auto crafts = New<CraftDictionaryMessage>();
    crafts->data[3] = craft;
    // This fixture registers no model name for the crafts, so they are set on the list directly
    // instead of being delivered.
    Crafting::CraftList::Instance()->SetData(crafts);

    auto bakery = New<GlobalCraftQueueMessage>();
    bakery->id = 7;
    bakery->name = "Bakery";
    bakery->crafts = {3};
    // One slot to begin with and three at most leaves two to buy.
    bakery->initialQueueSlots = 1;
    bakery->maxQueueSlots = 3;
    bakery->queueSlotUnlockCost = New<CostMessage>();
    bakery->queueSlotUnlockCost->favorCost = 50;
    auto definitions = New<GlobalCraftQueueDictionaryMessage>();
    definitions->data[7] = bakery;
    auto board = New<BoardMessage>();
    board->width = board->height = 480;
    board->userItems = New<UserItemDictionaryMessage>();
    // The player's dictionary arrives empty: queue 7 is defined but stays locked until
    // AddGlobalCraftQueuesIfMissing gives the player a record of it.
    DeliverModels({{"Board", board},
                   {"GlobalCraftQueues", definitions},
                   {"UserGlobalCraftQueues", New<UserGlobalCraftQueueDictionaryMessage>()}});
  }

  void TearDown() override {
    // Cleared so that no later test finds this test's host through the locator.
    CellBoard::CellBoardHostLocator::Set(nullptr);
    ClientTest::TearDown();
  }

  // Asks the factory on every call instead of keeping the manager, so a test that installs another
  // one sees it at the next call.
  static Ref<IGlobalCraftQueueManager> Manager() {
    return GlobalCraftQueueManagerFactory::GetGlobalCraftQueueManager();
  }
};

TEST_F(GlobalCraftQueueTest, ThePlayersQueueCraftsSpeedsUpForFavorStoresAndBuysSlots) {
  EXPECT_TRUE(Manager()->IsGlobalCraftQueueLocked(7));
  Manager()->AddGlobalCraftQueuesIfMissing({7, 8});
  EXPECT_FALSE(Manager()->IsGlobalCraftQueueLocked(7));
  EXPECT_TRUE(Manager()->IsGlobalCraftQueueLocked(8));  // no such queue
  // -1 stands for "nothing queued makes this item", which keeps it apart from 0, a craft that is
  // done.
  EXPECT_EQ(Manager()->TimeRemainingUntilItemCrafted(80), -1);

  std::vector<std::string> heard;
  // Each closure copies its own label but writes to the shared list by reference. The list is
  // declared before the subscriptions and so is destroyed after them.
  const auto note = [&](std::string what) {
    return Closure([&heard, what](int queue, int craft) {
      heard.push_back(Format("{0} {1} {2}", what, queue, craft));
    });
  };
  const Subscription a =
      GlobalCraftQueueManager::OnGlobalCraftEnqueued().Subscribe(note("enqueued"));
  const Subscription b =
      GlobalCraftQueueManager::OnGlobalCraftFertilized().Subscribe(note("fertilized"));
  const Subscription c = GlobalCraftQueueManager::OnGlobalCraftStored().Subscribe(note("stored"));
  const Subscription d =
      GlobalCraftQueueManager::OnGlobalCraftSlotUnlocked().Subscribe(note("unlocked"));

  ASSERT_TRUE(Manager()->EnqueueGlobalCraft(7, 3));
  // The queue starts with one slot, so a single craft fills it.
  EXPECT_TRUE(Manager()->IsGlobalCraftQueueFull(7));
  EXPECT_EQ(Manager()->CraftsQueuedWithProductItemId(80), 1);
  EXPECT_EQ(Manager()->UserCraftQueueIdsWithCraft(3), std::vector<int>{7});
  Testing::RunSeconds(50);
  EXPECT_NEAR(double(Manager()->TimeRemainingUntilItemCrafted(80)), 50, 1);

  // The speed-up costs the craft's favor for the time left.
  const int price = Manager()->GetFertilizeFavorCost(7, 0, Core::TimeUtils::Now());
  // Half of the craft's 100 seconds is left, so the price is half of its 40 favor: 40 * 50 / 100 =
  // 20. The margin of 1 allows for the frames that RunSeconds steps through.
  EXPECT_NEAR(price, 20, 1);
  ASSERT_TRUE(Manager()->FertilizeGlobalCraft(7, 0));
  // The exact match holds because no frame runs between asking the price and paying it, so both
  // see the same time left.
  EXPECT_EQ(host->favor, 200 - price);
  ASSERT_TRUE(Manager()->StoreGlobalCraft(7, 0));
  EXPECT_EQ(CellBoard::BoardStorageManager::Instance()->GetNumberInStorage(80), 2);
  // The craft makes two of item 80, yet the host hears of the harvest once per store, not once per
  // unit.
  EXPECT_EQ(host->harvested, std::vector<int>{80});

  // Every further slot costs the same.
  EXPECT_EQ(Manager()->UnlockNextSlotFavorCost(7), 50);
  ASSERT_TRUE(Manager()->UnlockNextSlot(7));
  EXPECT_EQ(Manager()->UnlockNextSlotFavorCost(7), 50);
  ASSERT_TRUE(Manager()->UnlockNextSlot(7));
  // About 80 favor would be left after paying for both slots, more than the 50 of another, so it
  // is the limit of three that refuses this one.
  EXPECT_FALSE(Manager()->UnlockNextSlot(7));  // three is the most
  // An unlocked slot has no craft to name, so its event carries 0 in the craft's place. The
  // refused third unlock adds no entry.
  EXPECT_EQ(heard, (std::vector<std::string>{"enqueued 7 3", "fertilized 7 3", "stored 7 3",
                                             "unlocked 7 0", "unlocked 7 0"}));
  const auto record = UserGlobalCraftQueueList::Instance()->LoadByCraftQueueId(7)->Message();
  EXPECT_EQ(record->unlockedSlots, 3);
  EXPECT_TRUE(record->QueuedCrafts().empty());
}

// The slots' times are the asker's own: a later look at another queue, or a new engine installed,
// leaves the first answer as it was.
TEST_F(GlobalCraftQueueTest, TheSlotsTimesOfOneQueueStayTheirsAfterALookAtAnother) {
  auto empty = New<GlobalCraftQueueMessage>();
  empty->id = 8;
  empty->crafts = {3};
  empty->initialQueueSlots = 1;
  empty->maxQueueSlots = 1;
  // Adds to the dictionary already in the list and sets it again, so queue 7 stays defined beside
  // queue 8.
  const auto definitions = GlobalCraftQueueList::Instance()->Data();
  definitions->data[8] = empty;
  GlobalCraftQueueList::Instance()->SetData(definitions);
  Manager()->AddGlobalCraftQueuesIfMissing({7, 8});
  ASSERT_TRUE(Manager()->EnqueueGlobalCraft(7, 3));

  const int64_t now = Core::TimeUtils::Now();
  const auto bakery = Manager()->GetTimeRemainingForSlots(7, now);
  // Bound by reference on purpose: if the manager handed out a table of its own that it refills,
  // the look at queue 8, which has nothing queued, would empty this one too.
  const auto& kept = Manager()->GetTimeRemainingForSlots(7, now);
  Manager()->GetTimeRemainingForSlots(8, now);
  CraftQueue::CraftQueueManagerFactory::SetCraftQueueManager(New<CraftQueue::CraftQueueManager>());
  Testing::RunFrames(1);
  ASSERT_EQ(bakery.size(), 1u);
  // No time has passed since the craft was enqueued, so slot 0 still has the whole maturity of 100
  // left. The fallback of -1 would show a missing slot.
  EXPECT_EQ(bakery.GetOr(0, -1), 100);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept.GetOr(0, -1), 100);
  // Takes the installed engine out again so that it doesn't stay in the factory after this test.
  CraftQueue::CraftQueueManagerFactory::SetCraftQueueManager(nullptr);
}

// A record with an empty slot entry in it: taking a slot out takes its own entry out of the
// record, not the one at its place in the list.
TEST_F(GlobalCraftQueueTest, ASlotTakenOutLeavesTheRecordWithoutIt) {
  auto record = New<UserGlobalCraftQueueMessage>();
  auto first = New<UserGlobalCraftStateMessage>();
  first->craftId = 3;
  auto second = New<UserGlobalCraftStateMessage>();
  second->craftId = 4;
  // The wrapper skips the null, so its index 0 is the record's index 1. Erasing the record's index
  // 0 would drop the null and leave the first craft saved, to come back when the record is next
  // read.
  record->QueuedCrafts() = {nullptr, first, second};
  UserGlobalCraftQueue hole(record);
  ASSERT_EQ(hole.QueuedCraftCount(), 2);
  hole.RemoveQueuedCraftAtIndex(0);
  ASSERT_EQ(hole.QueuedCraftCount(), 1);
  EXPECT_EQ(hole.QueuedCraftAtIndex(0)->CraftId(), 4);
  EXPECT_EQ(std::ranges::count(record->QueuedCrafts(), first), 0) << "the stored slot stays saved";
  EXPECT_EQ(std::ranges::count(record->QueuedCrafts(), second), 1);
}

TEST_F(GlobalCraftQueueTest, AStoreTellsLootItsQueueItsCraftAndItsSlot) {
  auto record = New<StoreGlobalCraftChangeEventMessage>(7, 3, 80, 2, 0);
  // The arguments are the queue 7, the craft 3, the item 80, its quantity 2 and the slot 0. The
  // time is then fixed by hand, since it goes into the prefix checked below.
  record->changeEventMessage->time = 1000;
  StoreGlobalCraftChangeEvent wrapper;
  wrapper.SetChangeEvent(record);
  // After the leading 0 come the time 1000, the queue 7, the craft 3 and the slot 0, run together
  // without separators, then the message's class name. The item and the quantity take no part.
  EXPECT_EQ(wrapper.LootHashPrefix(), "01000730StoreGlobalCraftChangeEventMessage");
  EXPECT_EQ(wrapper.GlobalCraftQueueId(), 7);
  EXPECT_EQ(wrapper.CraftId(), 3);
  EXPECT_EQ(wrapper.DropPosition(), Vector3(0));
}

// Every queue that can make an item is named once, in time with their number: each was sought
// through the queues already found, so that a reply of many queues that make one craft took the
// square of their number.
TEST_F(GlobalCraftQueueTest, ManyQueuesThatMakeAnItemAreEachNamedOnceInTimeWithTheirNumber) {
  constexpr int kQueues = 20000;
  // A second craft for item 80, so that every queue below matches twice, through craft 3 and
  // through craft 4, and a look-up that doesn't drop duplicates would name it twice.
  auto second = New<CraftMessage>();
  second->craftId = 4;
  second->maturity = 100;
  second->product = New<CraftProductMessage>();
  second->product->itemId = 80;
  second->product->quantity = 1;
  const auto crafts = Crafting::CraftList::Instance()->Data();
  crafts->data[4] = second;
  Crafting::CraftList::Instance()->SetData(crafts);
  auto definitions = New<GlobalCraftQueueDictionaryMessage>();
  for (int id = 1; id <= kQueues; ++id) {
    auto queue = New<GlobalCraftQueueMessage>();
    queue->id = id;
    queue->crafts = {3, 4};
    queue->initialQueueSlots = 1;
    queue->maxQueueSlots = 1;
    definitions->data[id] = queue;
  }
  DeliverModels({{"GlobalCraftQueues", definitions}});

  const auto began = Tarnix::Testing::WorkClock::now();
  const auto queues = Manager()->GlobalCraftQueueIdForProductItemId(80);
  // None of these queues has a craft running for the player, so the answer is -1, but the call
  // still has to consider every queue and counts towards the time limit.
  EXPECT_EQ(Manager()->TimeRemainingUntilItemCrafted(80), -1);
  EXPECT_LT(Tarnix::Testing::WorkClock::now() - began, std::chrono::seconds(3));
  ASSERT_EQ(queues.size(), size_t{kQueues});
  std::vector<int> ids;
  for (const auto& queue : queues) ids.push_back(queue->QueueId());
  // The order of the answer is not promised. Sorting brings duplicates side by side for
  // adjacent_find, and puts the lowest and highest ids at the ends.
  std::ranges::sort(ids);
  EXPECT_EQ(std::ranges::adjacent_find(ids), ids.end()) << "each queue once";
  EXPECT_EQ(ids.front(), 1);
  EXPECT_EQ(ids.back(), kQueues);
}

// The crafts and the queues are the server's, as many as it sends: a look-up by product walks each
// once, not every queue's list again for every craft that makes the product.
TEST_F(GlobalCraftQueueTest, ManyCraftsOfOneProductInOneQueueAreCountedInTimeWithTheirNumber) {
  constexpr int kCrafts = 20000;
  const auto crafts = Crafting::CraftList::Instance()->Data();
  auto bakery = New<GlobalCraftQueueMessage>();
  bakery->id = 7;
  bakery->initialQueueSlots = 2;
  bakery->maxQueueSlots = 2;
  // Ids run from 100 to 20099, clear of craft 3, which keeps making item 80 while all of these
  // make item 90.
  for (int id = 100; id < 100 + kCrafts; ++id) {
    auto craft = New<CraftMessage>();
    craft->craftId = id;
    craft->maturity = 100;
    craft->product = New<CraftProductMessage>();
    craft->product->itemId = 90;
    craft->product->quantity = 1;
    crafts->data[id] = craft;
    bakery->crafts.push_back(id);
  }
  bakery->crafts.push_back(3);
  Crafting::CraftList::Instance()->SetData(crafts);
  auto definitions = New<GlobalCraftQueueDictionaryMessage>();
  definitions->data[7] = bakery;
  DeliverModels({{"GlobalCraftQueues", definitions}});
  // Comes after the delivery because a queue can be added for the player only once it is defined.
  Manager()->AddGlobalCraftQueuesIfMissing({7});
  ASSERT_TRUE(Manager()->EnqueueGlobalCraft(7, 3));
  // Craft 20099 stands almost at the end of the queue's list, so a search from the front passes
  // nearly all the others. It takes the second slot, behind craft 3.
  ASSERT_TRUE(Manager()->EnqueueGlobalCraft(7, 100 + kCrafts - 1));

  const auto began = Tarnix::Testing::WorkClock::now();
  const auto queues = Manager()->GlobalCraftQueueIdForProductItemId(90);
  const int queued = Manager()->CraftsQueuedWithProductItemId(90);
  const int64_t left = Manager()->TimeRemainingUntilItemCrafted(90);
  // Wide margins: the suites run side by side.
  EXPECT_LT(Tarnix::Testing::WorkClock::now() - began, std::chrono::seconds(3));
  ASSERT_EQ(queues.size(), 1u);
  EXPECT_EQ(queues.front()->QueueId(), 7);
  // Counts what is queued, not what could be: 20000 crafts make item 90, but one of them is in a
  // slot.
  EXPECT_EQ(queued, 1);
  EXPECT_EQ(Manager()->CraftsQueuedWithProductItemId(80), 1);
  // Craft 3 needs 100 seconds and craft 20099 another 100 after it, so about 200 are left. A slot
  // timed on its own would give no more than 100.
  EXPECT_GT(left, 100);  // the second slot waits for the first
}

/// Counts what its slot does to it.
struct CountedManager final : GlobalCraftQueueManager {
  // Neither override calls the base class, so the counts show just what the factory does with the
  // manager.
  void Initialize() override { ++initialized; }
  void Dispose() override { ++disposed; }
  int initialized = 0;
  int disposed = 0;
};

// A manager installed is set up, and the one it replaces is disposed of, the default too. Once the
// slot is cleared, the default that comes back is a new one, never the one disposed of.
TEST_F(GlobalCraftQueueTest, AReplacedManagerIsDisposedOfAndNeverHandedOutAgain) {
  // Held to the end of the test, so the old default's address can't be reused and the comparison
  // with the later one means something.
  const Ref<IGlobalCraftQueueManager> first = Manager();
  ASSERT_EQ(first, GlobalCraftQueueManagerFactory::GetDefaultGlobalCraftQueueManager());
  const auto counted = New<CountedManager>();
  GlobalCraftQueueManagerFactory::SetGlobalCraftQueueManager(counted);
  EXPECT_EQ(Manager(), counted);
  EXPECT_EQ(counted->initialized, 1);

  // Clearing the slot disposes of the manager in it. The test's own reference keeps that manager
  // alive so its count can still be read.
  GlobalCraftQueueManagerFactory::SetGlobalCraftQueueManager(nullptr);
  EXPECT_EQ(counted->disposed, 1);
  const Ref<IGlobalCraftQueueManager> back = Manager();
  EXPECT_NE(back, first) << "the default was disposed of when it was replaced";
  EXPECT_EQ(back, GlobalCraftQueueManagerFactory::GetDefaultGlobalCraftQueueManager());
  // The new default has to work and not merely differ: it adds the player's queue from the same
  // shared lists.
  Manager()->AddGlobalCraftQueuesIfMissing({7});
  EXPECT_FALSE(Manager()->IsGlobalCraftQueueLocked(7));
}

}  // namespace
}  // namespace Tarnix::GlobalCraftQueue
