/*
 * Checks the general craft queue manager against small in-memory queues, with no cell involved.
 * Crafts run one after another from a single start time, so a slot's end is the start plus the
 * maturities of the unfinished slots up to and including it. The manager reads the queue's rules
 * from TestQueue, changes TestUserQueue and asks TestEvents for the record of each change. Those
 * changes pass through the user queue manager, which calls back into the queue's basic setters.
 * The tests rest on that start time and on when it has to move.
 */
#include "dormant/board/crafting/craft_queue.h"

#include <limits>
#include <string>
#include <vector>

#include "core/time/time_utils.h"
#include "dormant/board/crafting/craft_definitions.h"
#include "dormant/board/host/cell_board_host.h"
#include "dormant/board/items/simple_cell_board_item.h"
#include "dormant/board/model/board.h"
#include "dormant/board/storage/board_storage_manager.h"
#include "protocol/messages/change_events/items/scheduled_item_events.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/messages/dormant/board/cell_board.gen.h"
#include "tests/dormant/board/board_client_test.h"
#include "tests/dormant/board/board_test_host.h"
#include "tests/support/client/client_test.h"

namespace Tarnix::CraftQueue {
namespace {

/// Every item is a plain board item; favor is counted.
class QueueHost final : public Testing::PayingHost {
 public:
  QueueHost() { favor = 100; }
};

// Finished covers both Complete and Fertilized, so a slot that was sped up counts as done just
// like one that ran its time.
class TestState final : public IUserCraftQueueState {
 public:
  explicit TestState(int craftId) : _craftId(craftId) {}
  int CraftId() const override { return _craftId; }
  bool IsInFinishedState() const override { return progress != UserCraftStateProgress::None; }
  bool IsFertilized() const override { return progress == UserCraftStateProgress::Fertilized; }
  void SetFertilized() override { progress = UserCraftStateProgress::Fertilized; }
  void SetCompleted() override { progress = UserCraftStateProgress::Complete; }
  UserCraftStateProgress progress = UserCraftStateProgress::None;

 private:
  int _craftId;
};

class TestStates final : public IUserCraftQueueStateFactory {
 public:
  Ref<IUserCraftQueueState> MakeState(int craftId) override { return New<TestState>(craftId); }
};

// The plain getters and setters hold the data, while the later operations hand the queue itself to
// the shared user queue manager. A test thus runs the real rules on a queue whose fields it can
// set and read directly.
class TestUserQueue final : public IUserCraftQueue {
 public:
  int UnlockedSlotCount() const override { return unlocked; }
  void SetUnlockedSlotCount(int count) override { unlocked = count; }
  int64_t StartTime() const override { return start; }
  void SetStartTime(int64_t time) override { start = time; }
  int QueuedCraftCount() const override { return int(slots.size()); }
  // An index outside the list gives null, while RemoveQueuedCraftAtIndex and Slot below need an
  // index that exists.
  Ref<IUserCraftQueueState> QueuedCraftAtIndex(int i) const override {
    return i >= 0 && i < QueuedCraftCount() ? slots[i] : nullptr;
  }
  void AddQueuedCraft(Ref<IUserCraftQueueState> craft) override {
    // The list holds TestState only, which works because the states handed to it come from the
    // TestStates factory below.
    slots.push_back(As<TestState>(craft));
  }
  void RemoveQueuedCraftAtIndex(int i) override { slots.erase(slots.begin() + i); }
  void EnqueueCraft(int craftId) override { Users()->EnqueueCraft(this, &states, craftId); }
  void CompleteCraftsUpToSlot(int i) override { Users()->CompleteCraftsUpToSlot(this, i); }
  void FertilizeSlot(int i, int64_t time) override { Users()->FertilizeSlot(this, i, time); }
  void RemoveCraftAtSlot(int i) override { Users()->RemoveCraftAtSlot(this, i); }
  void UnlockNextSlot() override { Users()->UnlockNextSlot(this); }

  TestState& Slot(int i) { return *slots[i]; }

  // One less than the queue's maximum of 4, so exactly one unlock remains.
  int unlocked = 3;
  int64_t start = 0;
  std::vector<Ref<TestState>> slots;

 private:
  static Ref<IUserCraftQueueManager> Users() {
    return UserCraftQueueManagerFactory::GetUserCraftQueueManager();
  }
  TestStates states;
};

// Takes crafts 1 to 3 and prices a slot at five times its index in favor. There is no currency
// price, so payments in these tests are made in favor alone.
class TestQueue final : public ICraftQueue {
 public:
  int InitialQueueSlots() const override { return 2; }
  int MaxQueueSlots() const override { return 4; }
  std::vector<int> Crafts() const override { return {1, 2, 3}; }
  bool CanMakeCraft(int craftId) const override { return craftId >= 1 && craftId <= 3; }
  int UnlockSlotFavorCost(int slotIndex) const override { return 5 * slotIndex; }
  Ref<Currency::ICurrencyCost> UnlockSlotCurrencyCost(int) const override { return nullptr; }
};

/// Records each event as "kind craft slot", in a record that the queue carries.
class TestEvents final : public ICraftQueueChangeEventFactory {
 public:
  Ref<IChangeEvent> MakeEnqueueCraftChangeEvent(const IUserCraftQueue&, int craftId,
                                                int slotIndex) override {
    return Make("enqueue", craftId, slotIndex);
  }
  Ref<IChangeEvent> MakeFertilizeCraftChangeEvent(const IUserCraftQueue&, int craftId,
                                                  int slotIndex, int cost,
                                                  const Ref<Currency::ICurrencyCost>&) override {
    return Make("fertilize", craftId, slotIndex);
  }
  Ref<IChangeEvent> MakeStoreCraftChangeEvent(const IUserCraftQueue&, int craftId, int,
                                              int quantity, int slotIndex) override {
    return Make("store", craftId, slotIndex);
  }
  Ref<IChangeEvent> MakeUnlockSlotChangeEvent(const IUserCraftQueue&, int nextSlotIndex, int,
                                              const Ref<Currency::ICurrencyCost>&) override {
    return Make("unlock", 0, nextSlotIndex);
  }
  std::vector<std::string> made;

 private:
  // The text goes into the list for the test to compare, and the returned record gives the manager
  // a real change event to queue. The cost and quantity are left out of both.
  Ref<IChangeEvent> Make(std::string kind, int craftId, int slotIndex) {
    made.push_back(kind + " " + std::to_string(craftId) + " " + std::to_string(slotIndex));
    return New<GrantScheduledItemChangeEventMessage>(kind, craftId, slotIndex, 0);
  }
};

// The speed-up price is 12 whatever the maturity, and the product's item id follows from the craft
// id: craft 1 makes item 71.
Ref<CraftMessage> Craft(int id, int maturity) {
  auto craft = New<CraftMessage>();
  craft->craftId = id;
  craft->maturity = maturity;
  craft->fertilizeCost = 12;
  craft->product = New<CraftProductMessage>();
  craft->product->itemId = 70 + id;
  craft->product->quantity = 1;
  return craft;
}

class CraftQueueTest : public Testing::BoardClientTest<QueueHost> {
 protected:
  void SetUp() override {
    BoardClientTest::SetUp();
    auto crafts = New<CraftDictionaryMessage>();
    crafts->data[1] = Craft(1, 60);
    crafts->data[2] = Craft(2, 120);
    crafts->data[3] = Craft(3, 30);
    Crafting::CraftList::Instance()->SetData(crafts);
    auto board = New<BoardMessage>();
    board->width = board->height = 480;
    board->userItems = New<UserItemDictionaryMessage>();
    DeliverModels({{"Board", board}});
    // Read once and reused, so the expected times are exact differences from one moment.
    now = Core::TimeUtils::Now();
  }

  void TearDown() override {
    CellBoard::CellBoardHostLocator::Set(nullptr);
    ClientTest::TearDown();
  }

  /// Crafts 1, 2 and 3 queued from `start`.
  void Fill(int64_t start) {
    // Writes the slots directly instead of enqueueing them, so no event is made, the start stays
    // as given and no slot is marked finished. The slots are added to those already there.
    user.start = start;
    for (int id : {1, 2, 3}) user.slots.push_back(New<TestState>(id));
  }

  // The factory hands out the interface, and the cast reaches the concrete manager that the tests
  // call.
  CraftQueueManager& Manager() {
    return *As<CraftQueueManager>(CraftQueueManagerFactory::GetCraftQueueManager());
  }

  TestQueue queue;
  TestUserQueue user;
  TestEvents events;
  int64_t now = 0;
};

// With maturities of 60, 120 and 30 and a start 100 seconds ago, the slots end at 60, 180 and 210
// seconds after the start. That leaves 0, 80 and 110 seconds; a slot that is over reads 0, not a
// negative time.
TEST_F(CraftQueueTest, SlotsEndOneAfterAnotherFromTheQueuesStart) {
  Fill(now - 100);
  const auto times = Manager().GetTimeRemainingForSlots(&user, now);
  EXPECT_EQ(times.GetOr(0, -1), 0);
  EXPECT_EQ(times.GetOr(1, -1), 80);
  EXPECT_EQ(times.GetOr(2, -1), 110);
  EXPECT_EQ(Manager().NumSlotsWithCompletedCrafts(&user, now), 1);
  // There are three slots, so index 3 is past the end. It gives kUnavailable, as a missing queue
  // does, which keeps no answer apart from no time left.
  EXPECT_EQ(Manager().TimeRemainingUntilSlotFinishes(&user, 3, now), kUnavailable);
  EXPECT_EQ(Manager().TimeRemainingUntilSlotFinishes(nullptr, 0, now), kUnavailable);
  EXPECT_TRUE(Manager().IsCraftQueued(&user, 2));

  EXPECT_TRUE(Manager().CanEnqueueCraft(&queue, &user, 1, now));  // 3 - 1 < 3
  // A craft that is over gives its place back even before it is stored. Two are still unfinished
  // here, which is too many for two open slots though it was allowed with three.
  user.unlocked = 2;
  EXPECT_FALSE(Manager().CanEnqueueCraft(&queue, &user, 1, now));
  EXPECT_FALSE(Manager().CanEnqueueCraft(&queue, &user, 9, now));
}

// A queue the server says started at the beginning of time is long over; one that starts at its
// end has every slot still to run, each after the one before.
TEST_F(CraftQueueTest, AQueueStartedAtEitherEndOfTimeReadsOverOrStillToRun) {
  // The time since this start does not fit in 64 bits, so a plain subtraction from now would
  // overflow and could make the queue look unstarted.
  Fill(std::numeric_limits<int64_t>::min());
  EXPECT_EQ(Manager().NumSlotsWithCompletedCrafts(&user, now), 3);
  EXPECT_EQ(Manager().TimeRemainingUntilSlotFinishes(&user, 2, now), 0);

  user.start = std::numeric_limits<int64_t>::max();
  const auto times = Manager().GetTimeRemainingForSlots(&user, now);
  EXPECT_GT(times.GetOr(0, -1), 0);
  // Not strictly greater, because ends that are held at the largest time can come out equal.
  EXPECT_GE(times.GetOr(2, -1), times.GetOr(0, -1));
  EXPECT_EQ(Manager().NumSlotsWithCompletedCrafts(&user, now), 0);
}

TEST_F(CraftQueueTest, AnEnqueueStartsTheQueueOnlyWhenNothingRunsBeforeIt) {
  ASSERT_TRUE(Manager().EnqueueCraft(&queue, &user, events, 1));
  EXPECT_EQ(user.start, now);
  ASSERT_TRUE(Manager().EnqueueCraft(&queue, &user, events, 3));
  // Moving the start here would give craft 1 its full 60 seconds again. The new craft waits behind
  // it instead, which gives 60 + 30 = 90 seconds.
  EXPECT_EQ(user.start, now);  // the first still runs
  EXPECT_EQ(Manager().TimeRemainingUntilSlotFinishes(&user, 1, now), 90);

  // Both crafts are over after 90 seconds, so at 95 the queue stands idle and the next craft must
  // count from its own enqueue.
  Testing::RunSeconds(95);
  const int64_t later = Core::TimeUtils::Now();
  ASSERT_TRUE(Manager().EnqueueCraft(&queue, &user, events, 2));
  EXPECT_EQ(user.start, later);
  // The finished slots are marked when the start moves. Unmarked, they would be timed again from
  // the new start, and craft 2 would show 210 seconds instead of 120.
  EXPECT_EQ(user.Slot(0).progress, UserCraftStateProgress::Complete);
  EXPECT_EQ(user.Slot(1).progress, UserCraftStateProgress::Complete);
  EXPECT_EQ(Manager().TimeRemainingUntilSlotFinishes(&user, 2, later), 120);
  // Finished crafts keep their places until they are stored, so the third enqueue is slot 2.
  EXPECT_EQ(events.made, (std::vector<std::string>{"enqueue 1 0", "enqueue 3 1", "enqueue 2 2"}));
}

TEST_F(CraftQueueTest, OnlyTheRunningSlotCanBeSpedUpAndTheOnesBehindRunFromThen) {
  Fill(now - 100);  // slot 0 is over, slot 1 runs, slot 2 waits
  const auto cost = [&](int slot) { return Manager().GetFertilizeFavorCost(&user, slot, now); };
  EXPECT_FALSE(Manager().CanFertilizeCraft(&queue, &user, 0, now, cost(0), nullptr));
  EXPECT_FALSE(Manager().CanFertilizeCraft(&queue, &user, 2, now, cost(2), nullptr));
  // The price shrinks with the time left: 12 * 80 / 120 = 8.
  EXPECT_EQ(cost(1), 8);  // 12 for 120 s, 80 s left
  EXPECT_EQ(Manager().GetFertilizeFavorCost(&user, 5, now), kUnavailable);
  ASSERT_TRUE(Manager().FertilizeCraft(&queue, &user, events, 1, cost(1), nullptr));
  EXPECT_EQ(host->favor, 92);
  EXPECT_EQ(user.Slot(0).progress, UserCraftStateProgress::Complete);
  EXPECT_TRUE(user.Slot(1).IsFertilized());
  // Slot 1 ended early, so the start moves to now and slot 2 has just its own 30 seconds to run.
  // Slot 0 is marked complete for the same reason, so that it takes no time from the new start.
  EXPECT_EQ(user.start, now);
  EXPECT_EQ(Manager().TimeRemainingUntilSlotFinishes(&user, 2, now), 30);
  // Slot 1 is already finished, so it is refused even at a price of 0.
  EXPECT_FALSE(Manager().CanFertilizeCraft(&queue, &user, 1, now, 0, nullptr));
}

TEST_F(CraftQueueTest, OnlyASlotThatIsDoneCanBeStored) {
  Fill(now - 10);
  // A slot marked done takes no time from the queue, so slot 1 ends 120 seconds after a start that
  // was 10 seconds ago.
  user.Slot(0).SetCompleted();  // done; slot 1 now runs from the start, with 110 s left
  EXPECT_TRUE(Manager().CanStoreCraft(&queue, &user, 0, now));
  EXPECT_FALSE(Manager().CanStoreCraft(&queue, &user, 1, now));
  EXPECT_FALSE(Manager().StoreCraft(&queue, &user, events, 1));
  EXPECT_EQ(user.QueuedCraftCount(), 3);

  // A slot that is over but not marked done moves the start on, so the others keep their ends.
  user.Slot(0).progress = UserCraftStateProgress::None;
  // Slot 0 ended 10 seconds ago by the clock alone, and slot 1 ends 180 seconds after the start,
  // with 110 left.
  user.start = Core::TimeUtils::Now() - 70;
  const int64_t t = Core::TimeUtils::Now();
  const int64_t slot1Ends = Manager().TimeRemainingUntilSlotFinishes(&user, 1, t);
  ASSERT_TRUE(Manager().StoreCraft(&queue, &user, events, 0));
  EXPECT_EQ(user.QueuedCraftCount(), 2);
  // Storing slot 0 moves the start on by its 60 seconds, to 10 seconds ago. The old slot 1, now at
  // index 0, still has 120 - 10 = 110 seconds left. With the start unmoved it would end a minute
  // too early.
  EXPECT_EQ(Manager().TimeRemainingUntilSlotFinishes(&user, 0, t), slot1Ends);
  // Storing also puts the product on the shelf: item 71, from 70 + 1.
  EXPECT_EQ(CellBoard::BoardStorageManager::Instance()->GetNumberInStorage(71), 1);
  EXPECT_EQ(events.made.back(), "store 1 0");
}

// The start and the maturity are both served: storing an unfinished slot moves the start on by a
// maturity that may be below zero, and a start at the beginning of time stays there.
TEST_F(CraftQueueTest, StoringASlotMovesAServedStartOnWithoutPassingTheEndOfTime) {
  auto crafts = New<CraftDictionaryMessage>();
  // With a maturity of -60, moving the start on means going below the smallest 64-bit value, so
  // the sum has to be held at that limit.
  crafts->data[1] = Craft(1, -60);
  Crafting::CraftList::Instance()->SetData(crafts);
  user.start = std::numeric_limits<int64_t>::min();
  // The slot is not marked finished, which is what makes the store move the start; it may be
  // stored because it is long over by the clock.
  user.slots.push_back(New<TestState>(1));
  ASSERT_TRUE(Manager().StoreCraft(&queue, &user, events, 0));
  EXPECT_EQ(user.start, std::numeric_limits<int64_t>::min());
}

TEST_F(CraftQueueTest, UnlockingPaysForTheNextSlotUpToTheLast) {
  // Three slots are open, so the next has index 3 and costs 5 * 3 = 15 favor.
  EXPECT_EQ(Manager().UnlockNextSlotFavorCost(&queue, &user), 15);
  ASSERT_TRUE(Manager().UnlockNextSlot(&queue, &user, events, 15, nullptr));
  EXPECT_EQ(user.unlocked, 4);
  EXPECT_EQ(host->favor, 85);
  EXPECT_EQ(events.made.back(), "unlock 0 3");
  // Four slots are open now, which is the maximum, so the unlock is refused even when it would
  // cost nothing.
  EXPECT_FALSE(Manager().UnlockNextSlot(&queue, &user, events, 0, nullptr));
  // With either queue missing there is no price to give: the favor price reads kUnavailable and
  // the currency price is null.
  EXPECT_EQ(Manager().UnlockNextSlotFavorCost(nullptr, &user), kUnavailable);
  EXPECT_FALSE(Manager().UnlockNextSlotCurrencyCost(&queue, nullptr));
}

}  // namespace
}  // namespace Tarnix::CraftQueue
