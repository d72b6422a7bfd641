/*
 * Checks the craft queue that belongs to one board cell, from the served queue kinds to the change
 * events it sends. The fixture binds a CellCraftQueueManager, delivers one usable kind for item 40
 * and wraps a user record for cell 42. Calls then go through the manager, which looks up the kind
 * by item id, charges the host in gems, alters the user's record, queues a change event and
 * notifies its static subscribers. Further tests cover odd records, out-of-range slots and the
 * loot hash of a store event.
 */
#include "dormant/board/crafting/cell_craft_queue.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "base/format.h"
#include "core/time/time_utils.h"
#include "dormant/board/crafting/craft_definitions.h"
#include "dormant/board/host/cell_board_host.h"
#include "dormant/board/items/simple_cell_board_item.h"
#include "dormant/board/model/board.h"
#include "game_data/currency/currency_amount.h"
#include "game_data/currency/currency_cost.h"
#include "protocol/messages/core/change_event.gen.h"
#include "protocol/messages/core/cost.gen.h"
#include "protocol/messages/core/currency.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/messages/dormant/board/cell_board.gen.h"
#include "tests/dormant/board/board_client_test.h"
#include "tests/dormant/board/board_test_host.h"
#include "tests/support/client/client_test.h"

namespace Tarnix::CellBoard {
namespace {

/// Prices in gems, of which the player holds a count; favor is counted apart.
class QueueHost final : public Testing::PayingHost {
 public:
  QueueHost() { favor = 50; }
  Ref<Currency::ICurrencyCost> MakeCurrencyCost(
      const Ref<GameCurrencyAmountGroupMessage>& group) const override {
    // A missing or empty group becomes a null cost, which is how a slot without a price is told
    // apart from one that costs something.
    return group && !group->currencyAmounts.empty() ? New<Currency::GameCurrencyCost>(group)
                                                    : nullptr;
  }
  bool CanAffordCurrencyCost(const Currency::ICurrencyCost& cost) const override {
    return Gems(cost) <= gems;
  }
  bool SpendCurrencyCost(const Currency::ICurrencyCost& cost) override {
    gems -= Gems(cost);
    return true;
  }
  Ref<GameCurrencyAmountGroupMessage> CurrencyGroupOf(
      const Currency::ICurrencyCost* cost) const override {
    // A null cost still yields a group, only an empty one, so the caller gets an object in either
    // case.
    auto group = New<GameCurrencyAmountGroupMessage>();
    if (cost) group->currencyAmounts.push_back(New<GameCurrencyAmountMessage>(2, Gems(*cost)));
    return group;
  }

  // Adds up the amounts without looking at which currency each is in, so the tests here keep to
  // one currency per price.
  static int64_t Gems(const Currency::ICurrencyCost& cost) {
    int64_t total = 0;
    for (const auto& amount : cost.CurrencyAmounts()) total += amount->Amount();
    return total;
  }

  int favor = 50;
  int64_t gems = 40;
};

Ref<GameCurrencyAmountGroupMessage> Gems(int64_t amount) {
  auto group = New<GameCurrencyAmountGroupMessage>();
  group->requireAll = true;
  group->currencyAmounts.push_back(New<GameCurrencyAmountMessage>(2, amount));
  return group;
}

Ref<CostMessage> Cost(Ref<GameCurrencyAmountGroupMessage> group) {
  auto cost = New<CostMessage>();
  cost->currencyAmountGroup = std::move(group);
  return cost;
}

class CellCraftQueueTest : public Testing::BoardClientTest<QueueHost> {
 protected:
  // The manager is bound to the context and registered with the factory here because SetUp later
  // delivers the CellCraftQueueMap that it has to hear.
  void LoadModels(Core::GameContextController& context) override {
    BoardClientTest::LoadModels(context);
    manager = New<CellCraftQueueManager>();
    manager->InitGameContextModel(context);
    CellCraftQueueManagerFactory::SetCellCraftQueueManager(manager);
  }

  void SetUp() override {
    BoardClientTest::SetUp();

    auto craft = New<CraftMessage>();
    craft->craftId = 3;
    craft->maturity = 600;
    craft->fertilizeCost = 30;
    // The craft has both a favor price of 30 and a gem price of 6, which lets the speed-up test
    // show that the gems are what a cell queue charges.
    craft->fertilizeCurrencyCostGroupMessage = Gems(6);
    craft->product = New<CraftProductMessage>();
    craft->product->itemId = 80;
    craft->product->quantity = 1;
    auto crafts = New<CraftDictionaryMessage>();
    crafts->data[3] = craft;
    Crafting::CraftList::Instance()->SetData(crafts);

    // Two kinds for item 40: the later one holds.
    auto early = New<CellCraftQueueMessage>();
    early->itemId = 40;
    auto mill = New<CellCraftQueueMessage>();
    mill->itemId = 40;
    mill->craftIds = {3};
    mill->initialQueueSlots = 1;
    mill->maxQueueSlots = 6;
    mill->unlockCosts = New<IntToCostMessageDictionaryMessage>();
    // The prices are entered out of slot order, and slots 1 and 2 have no entry at all, so they
    // have nothing below them to take a price from.
    mill->unlockCosts->data[5] = Cost(Gems(20));
    mill->unlockCosts->data[3] = Cost(Gems(10));
    mill->unlockCosts->data[4] = Cost(nullptr);  // no price: the one below holds
    auto list = New<CellCraftQueueListMessage>();
    list->values = {early, mill};
    auto board = New<BoardMessage>();
    board->width = board->height = 480;
    board->userItems = New<UserItemDictionaryMessage>();
    DeliverModels({{"Board", board}, {"CellCraftQueueMap", list}});

    auto record = New<UserCellCraftQueueMessage>();
    // One open slot means index 0 is usable and the next one to unlock is index 1. The 42 is the
    // cell id that events and notifications must carry.
    record->unlockedSlots = 1;
    queue = New<UserCellCraftQueue>(record, 42);
  }

  void TearDown() override {
    // The manager and the host are held in static places that outlive the fixture, so both are
    // cleared before the client is torn down.
    CellCraftQueueManagerFactory::SetCellCraftQueueManager(nullptr);
    CellBoardHostLocator::Set(nullptr);
    ClientTest::TearDown();
  }

  /// The queued records of one class, read back from their bytes.
  template <class Record>
  std::vector<Ref<Record>> Queued() {
    std::vector<Ref<Record>> found;
    // The key of a default-built record picks out the class, so events of other kinds in the same
    // queue are passed over.
    const auto key = Record().GetSerializationKey();
    for (const auto& event : Events().ChangeEvents().ToArray()) {
      if (event->GetSerializationKey() != key) continue;
      auto record = New<Record>();
      // Going through the bytes means the tests see only what serialization keeps, not fields that
      // exist just on the live object.
      record->Deserialize(event->Serialize());
      found.push_back(record);
    }
    return found;
  }

  Ref<CellCraftQueueManager> manager;
  Ref<UserCellCraftQueue> queue;
};

// Bound again, as each start-up binds it, the manager lets its earlier map go: that one hears no
// later update.
TEST_F(CellCraftQueueTest, AManagerBoundAgainLeavesItsEarlierMapDeaf) {
  // Holding a reference keeps the first map alive after the manager replaces it, so it can be
  // asked again after the update.
  const Ref<CellCraftQueueMap> first = manager->Map();
  ASSERT_TRUE(first->QueueForItemId(40));
  manager->InitGameContextModel(Context());
  // The update is an empty list: a map that hears it loses item 40, and one that no longer listens
  // still has it.
  DeliverModels({{"CellCraftQueueMap", New<CellCraftQueueListMessage>()}});
  EXPECT_FALSE(manager->CellCraftQueueForItemId(40));
  EXPECT_TRUE(first->QueueForItemId(40)) << "the earlier map heard the update";
}

// The schedule is 10 at slot 3, an entry without a price at slot 4, and 20 at slot 5. Slot 4
// therefore falls back to 10, and slot 9 takes 20 from slot 5 even though it lies past the maximum
// of 6.
TEST_F(CellCraftQueueTest, SlotsArePricedByTheNearestScheduledSlotBelow) {
  const auto mill = manager->CellCraftQueueForItemId(40);
  ASSERT_TRUE(mill);
  EXPECT_TRUE(mill->CanMakeCraft(3));
  EXPECT_FALSE(manager->CellCraftQueueForItemId(41));
  // A null cost is read as 0, so free slots and priced ones can be compared in the same way.
  const auto price = [&](int slot) {
    const auto cost = mill->UnlockSlotCurrencyCost(slot);
    return cost ? QueueHost::Gems(*cost) : 0;
  };
  EXPECT_EQ(price(1), 0);
  EXPECT_EQ(price(2), 0);
  EXPECT_EQ(price(3), 10);
  EXPECT_EQ(price(4), 10);
  EXPECT_EQ(price(5), 20);
  EXPECT_EQ(price(9), 20);
  EXPECT_EQ(mill->UnlockSlotFavorCost(5), 0);
}

TEST_F(CellCraftQueueTest, ACellsQueueCraftsSpeedsUpForGemsAndReportsItsCell) {
  // The closures below write to this by reference, so it is declared before the subscriptions and
  // destroyed after them.
  std::vector<std::string> heard;
  const Subscription enqueued = CellCraftQueueManager::OnCellCraftEnqueued().Subscribe(Closure(
      [&](uint64_t cell, int craft) { heard.push_back(Format("enqueued {0} {1}", cell, craft)); }));
  const Subscription fertilized = CellCraftQueueManager::OnCellCraftFertilized().Subscribe(
      Closure([&](uint64_t cell, int craft) {
        heard.push_back(Format("fertilized {0} {1}", cell, craft));
      }));
  const Subscription unlocked = CellCraftQueueManager::OnCellCraftSlotUnlocked().Subscribe(Closure(
      [&](uint64_t cell, int craft) { heard.push_back(Format("unlocked {0} {1}", cell, craft)); }));
  const Subscription stored = CellCraftQueueManager::OnCellCraftStored().Subscribe(Closure(
      [&](uint64_t cell, int craft) { heard.push_back(Format("stored {0} {1}", cell, craft)); }));

  // This fills the only open slot, which is why the same call is refused just after.
  ASSERT_TRUE(manager->EnqueueCellCraft(40, queue.Get(), 3));
  EXPECT_EQ(queue->Message()->QueuedCrafts().size(), 1u);
  EXPECT_FALSE(manager->EnqueueCellCraft(40, queue.Get(), 3));  // one slot only
  EXPECT_FALSE(manager->EnqueueCellCraft(41, queue.Get(), 3));  // no such kind

  // Speeding up costs the craft's gems however long is left, and no favor.
  ASSERT_TRUE(manager->FertilizeCellCraft(40, queue.Get(), 0));
  // The host began with 40 gems and the craft's gem price is 6.
  EXPECT_EQ(host->gems, 34);
  EXPECT_EQ(host->favor, 50);
  const auto sped = Queued<FertilizeCellCraftQueueSlotChangeEventMessage>();
  ASSERT_EQ(sped.size(), 1u);
  EXPECT_EQ(sped[0]->cellChangeEventMessage->cellId, 42u);
  EXPECT_EQ(sped[0]->fertilizeCost->currencyAmounts[0]->amount, 6);
  // The record itself must show the speed-up, since it is the record that is saved; a fertilized
  // slot is stored as 1.
  EXPECT_EQ(queue->Message()->QueuedCrafts()[0]->_state, 1);

  // The craft has just been sped up, so it counts as finished and can be stored at once, which
  // empties the slot.
  ASSERT_TRUE(manager->StoreCellCraft(40, queue.Get(), 0));
  EXPECT_EQ(queue->QueuedCraftCount(), 0);

  // Slots 1 and 2 are free of charge.
  ASSERT_TRUE(manager->UnlockNextSlot(40, queue.Get()));
  ASSERT_TRUE(manager->UnlockNextSlot(40, queue.Get()));
  ASSERT_TRUE(manager->UnlockNextSlot(40, queue.Get()));  // slot 3 costs 10
  // Only the third unlock is charged: 34 gems less 10 leaves 24.
  EXPECT_EQ(host->gems, 24);
  const auto unlocks = Queued<UnlockCellCraftQueueSlotChangeEventMessage>();
  ASSERT_EQ(unlocks.size(), 3u);
  // The event names the slot being opened. With one slot open at first, the three unlocks open
  // indexes 1, 2 and 3.
  EXPECT_EQ(unlocks[2]->slotIndex, 3);
  EXPECT_EQ(unlocks[2]->unlockCost->currencyAmounts[0]->amount, 10);
  // Each entry carries the cell id 42. An unlock concerns no craft, so its second number is 0.
  EXPECT_EQ(heard, (std::vector<std::string>{"enqueued 42 3", "fertilized 42 3", "stored 42 3",
                                             "unlocked 42 0", "unlocked 42 0", "unlocked 42 0"}));
}

// A record with an empty slot entry in it: the queue shows the slots that are there, and taking
// one out takes that slot's own entry out of the record, not the one at its place in the list.
TEST_F(CellCraftQueueTest, ASlotTakenOutLeavesTheRecordWithoutIt) {
  auto record = New<UserCellCraftQueueMessage>();
  auto first = New<UserCellCraftQueueStateMessage>();
  first->craftId = 3;
  auto second = New<UserCellCraftQueueStateMessage>();
  second->craftId = 4;
  // The empty entry shifts the two numberings apart: the first craft is index 0 in the queue but
  // index 1 in the record. Erasing by the queue's index would drop the empty entry and leave the
  // stored craft saved.
  record->QueuedCrafts() = {nullptr, first, second};
  UserCellCraftQueue hole(record, 42);
  ASSERT_EQ(hole.QueuedCraftCount(), 2);
  hole.RemoveQueuedCraftAtIndex(0);
  ASSERT_EQ(hole.QueuedCraftCount(), 1);
  EXPECT_EQ(hole.QueuedCraftAtIndex(0)->CraftId(), 4);
  EXPECT_EQ(std::ranges::count(record->QueuedCrafts(), first), 0) << "the stored slot stays saved";
  EXPECT_EQ(std::ranges::count(record->QueuedCrafts(), second), 1);
}

// The record's count of open slots is the server's: one more at the top of the range stays there.
TEST_F(CellCraftQueueTest, ASlotOpenedAtTheTopOfTheCountStaysThere) {
  auto record = New<UserCellCraftQueueMessage>();
  // Adding one to this would overflow a signed int, so the count has to stop at the top.
  record->unlockedSlots = INT_MAX;
  UserCellCraftQueue full(record, 42);
  full.UnlockNextSlot();
  EXPECT_EQ(full.UnlockedSlotCount(), INT_MAX);
}

// A slot far outside the queue is refused before anything is counted from it.
TEST_F(CellCraftQueueTest, ASlotOutsideTheQueueCannotBeSpedUp) {
  auto done = New<UserCellCraftQueueStateMessage>();
  done->craftId = 3;
  UserCellCraftStateMessageExtensions::SetState(*done,
                                                CraftQueue::UserCraftStateProgress::Complete);
  queue->Message()->QueuedCrafts().push_back(done);
  // The wrapper is built after the entry was put straight into the record, so it starts out with
  // that finished craft as its one slot.
  UserCellCraftQueue finished(queue->Message(), 42);
  // Only index 0 exists, so 1 is the first index past the end, and the two extremes would overflow
  // if the slot were used in arithmetic before the range check.
  for (const int slot : {INT_MIN, -1, 1, INT_MAX}) {
    EXPECT_FALSE(manager->FertilizeCellCraft(40, &finished, slot)) << slot;
  }
  EXPECT_EQ(host->gems, 40);
}

TEST_F(CellCraftQueueTest, AStoreTellsLootItsCellItsCraftAndItsSlot) {
  // The arguments are cell 42, craft 3, item 80, quantity 1 and slot 0.
  auto record = New<StoreCellCraftQueueItemChangeEventMessage>(42, 3, 80, 1, 0);
  record->cellChangeEventMessage->changeEventMessage->time = 1000;
  StoreCellCraftQueueItemChangeEvent wrapper;
  wrapper.SetChangeEvent(record);
  // After the leading 0 come the time 1000, the cell 42, the record's class name, the craft 3 and
  // the slot 0. Item and quantity are not part of the prefix.
  EXPECT_EQ(wrapper.LootHashPrefix(), "0100042StoreCellCraftQueueItemChangeEventMessage30");
  EXPECT_EQ(wrapper.EventName(), "StoreCellCraftQueueItemChangeEventMessage");
  EXPECT_EQ(wrapper.CraftId(), 3);
  EXPECT_EQ(wrapper.DropPosition(), Vector3(0));
  // The wrapper adds nothing of its own to the bytes; they are those of the record it holds.
  EXPECT_EQ(wrapper.Serialize(), record->Serialize());
}

}  // namespace
}  // namespace Tarnix::CellBoard
