#include <chrono>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "client/change_events/change_event_controller.h"
#include "client/context/game_context_controller.h"
#include "client/context/user_info.h"
#include "core/collections/registry.h"
#include "core/random/seeded_hash.h"
#include "dormant/board/loot/item_loot.h"
#include "dormant/board/loot/loot_drop.h"
#include "dormant/board/loot/loot_drop_change_event.h"
#include "dormant/board/loot/loot_drop_rewards.h"
#include "dormant/board/loot/loot_manager.h"
#include "dormant/board/loot/loot_pool.h"
#include "engine/scene/scene_object.h"
#include "features/economy/rewards/interactive_reward.h"
#include "features/economy/rewards/reward_descriptor.h"
#include "features/economy/rewards/reward_factory.h"
#include "protocol/messages/change_events/items/item_events.gen.h"
#include "protocol/messages/core/change_event.gen.h"
#include "protocol/messages/core/collections.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/messages/core/self_describing.gen.h"
#include "protocol/messages/dormant/board/cell_events.gen.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/base/work_clock.h"
#include "tests/support/client/client_test.h"

namespace Tarnix::Loot {
namespace {

/// A cell move as the board queues it: the record, seen by loot as an action on an item.
class LootTestMoveEvent final : public IChangeEvent,
                                public ILootDropChangeEvent,
                                public IItemIdLootConditionChangeEvent {
 public:
  LootTestMoveEvent(uint64_t cellId, int itemId, Vector3 position)
      : _itemId(itemId), _position(position) {
    record->cellChangeEventMessage = New<CellChangeEventMessage>(cellId);
    if (!record->cellChangeEventMessage->changeEventMessage)
      record->cellChangeEventMessage->changeEventMessage = New<ChangeEventMessage>();
  }

  Ref<ChangeEventMessage> GetChangeEventMessage() const override {
    return record->GetChangeEventMessage();
  }
  Bytes Serialize() const override { return record->Serialize(); }
  void Deserialize(std::span<const uint8_t> bytes) override { record->Deserialize(bytes); }
  std::string GetSerializationKey() const override { return record->GetSerializationKey(); }

  std::string LootHashPrefix() const override {
    const ChangeEventMessage& header = *GetChangeEventMessage();
    return std::to_string(header.version) + std::to_string(header.time) +
           std::to_string(record->cellChangeEventMessage->cellId) + EventName();
  }
  std::string EventName() const override { return "MoveCellChangeEventMessage"; }
  Vector3 DropPosition() const override { return _position; }
  int ItemId() const override { return _itemId; }
  int SecondaryItemId() const override { return 0; }

  Ref<MoveCellChangeEventMessage> record = New<MoveCellChangeEventMessage>();

 private:
  int _itemId;
  Vector3 _position;
};

/// Keeps what loot grants, as "item 40x2 at (1, 0, 2)" lines per rule.
class LootTestHandlers final : public ILootDropHandlerFactory {
 public:
  void ApplyReward(const std::vector<Ref<Rewards::IRewardDescriptor>>& dropRewards,
                   const ILootDropChangeEvent& event, int itemLootId) override {
    if (itemLootId == failingRule) throw std::runtime_error("no place for the drops");
    std::string line = "rule " + std::to_string(itemLootId) + ":";
    for (const auto& reward : dropRewards) {
      line += " item " + std::to_string(reward->ItemId()) + "x" +
              std::to_string(reward->GetItemQuantity());
    }
    const Vector3 at = event.DropPosition();
    line += " at " + std::to_string(int(at.x)) + "," + std::to_string(int(at.z));
    lines.push_back(line);
  }
  std::vector<std::string> lines;
  int failingRule = 0;
};

/// A hook after the loot's that fails once, as a later hook may, so that nothing is queued.
class LootTestFailingHook final : public Core::IChangeEventPreCommitHook {
 public:
  Ref<IChangeEvent> EditChangeEventBeforeSubmit(Ref<IChangeEvent> eventMessage, uint32_t) override {
    if (std::exchange(failNext, false)) throw std::runtime_error("the event can't be kept");
    return eventMessage;
  }
  bool failNext = false;
};

/// Makes the rewards as the game does, but fails for one item.
class LootTestFailingRewards final : public Rewards::IRewardFactory {
 public:
  explicit LootTestFailingRewards(int failingItem) : _failingItem(failingItem) {}
  Rewards::RewardList MakeRewardsWithDescriptor(
      const Rewards::IRewardDescriptor& descriptor) const override {
    if (descriptor.ItemId() == _failingItem) throw std::runtime_error("no such item");
    return _made->MakeRewardsWithDescriptor(descriptor);
  }

 private:
  int _failingItem;
  Ref<Rewards::IRewardFactory> _made = Rewards::RewardFactoryManager::GetFactory();
};

Ref<BaseLootDropMessage> Drop(int id, int weight, int maxRolls = 0, int itemId = 0,
                              std::string chainTo = "") {
  auto drop = New<BaseLootDropMessage>();
  drop->id = id;
  drop->weight = weight;
  drop->maxRolls = maxRolls;
  if (itemId > 0) {
    drop->itemRewardMessage = New<LootDropItemRewardMessage>();
    drop->itemRewardMessage->itemId = itemId;
    drop->itemRewardMessage->itemQuantity = 2;
  }
  if (!chainTo.empty()) {
    drop->keyRewardMessage = New<LootDropKeyRewardMessage>();
    drop->keyRewardMessage->dropKey = chainTo;
  }
  return drop;
}

Ref<LootPoolMessage> Pool(std::string key, std::vector<int32_t> dropIds) {
  auto pool = New<LootPoolMessage>();
  pool->dropKey = std::move(key);
  pool->lootDropIds = std::move(dropIds);
  return pool;
}

Ref<LootEntryMessage> Entry(std::string key, std::vector<std::string> poolKeys, int minLevel = 0,
                            int maxLevel = 0) {
  auto entry = New<LootEntryMessage>();
  entry->entryKey = std::move(key);
  entry->lootPoolKeys = std::move(poolKeys);
  entry->minLevel = minLevel;
  entry->maxLevel = maxLevel;
  return entry;
}

Ref<ItemLootMessage> Rule(int id, int itemId, std::vector<std::string> entryKeys) {
  auto rule = New<ItemLootMessage>();
  rule->id = id;
  rule->itemId = itemId;
  rule->changeEvent = "MoveCellChangeEventMessage";
  rule->lootEntryKeys = std::move(entryKeys);
  return rule;
}

class LootTest : public Testing::ClientTest {
 protected:
  void LoadModels(Core::GameContextController& context) override {
    manager = LootManager::Instance();
    manager->InitGameContextModel(context);
    manager->lootDropHandlerFactory = handlers;
    Core::Registry<ILootManager>::Instance()->Register(LootManager::kLootManagerRegistryKey,
                                                       manager);
    ItemLootList::Instance()->InitGameContextModel(context, "ItemLoot", Core::CacheDataType::System,
                                                   true);
    drops = New<LootDropList>();
    drops->InitGameContextModel(context, "LootDrop", Core::CacheDataType::System, true);
  }

  void SetUp() override {
    ClientTest::SetUp();
    StartClient();
    Core::UserInfo::Instance()->SetLevel(10);
    InstallLootDropRewards();
    Testing::RunFrames(1);  // the hook joins the controller
  }

  void TearDown() override {
    Core::Registry<ILootManager>::Instance()->Unregister(LootManager::kLootManagerRegistryKey);
    BaseLootDrop::RewardMakerHook() = {};
    ClientTest::TearDown();
  }

  /// The tables, as the server would send them.
  void Deliver(std::vector<Ref<BaseLootDropMessage>> dropList,
               std::vector<Ref<LootPoolMessage>> pools, std::vector<Ref<LootEntryMessage>> entries,
               std::vector<Ref<ItemLootMessage>> rules = {},
               std::vector<Ref<UserLootTrackingMessage>> tracking = {}) {
    auto dropMessage = New<LootDropListMessage>();
    dropMessage->values = std::move(dropList);
    auto poolMessage = New<LootPoolListMessage>();
    poolMessage->values = std::move(pools);
    auto entryMessage = New<LootEntryListMessage>();
    entryMessage->values = std::move(entries);
    auto ruleMessage = New<ItemLootDictionaryMessage>();
    for (const auto& rule : rules) ruleMessage->data[rule->id] = rule;
    auto trackingMessage = New<UserLootTrackingListMessage>();
    trackingMessage->values = std::move(tracking);

    DeliverModels({{"LootDrop", dropMessage},
                   {"LootPool", poolMessage},
                   {"LootEntry", entryMessage},
                   {"ItemLoot", ruleMessage},
                   {"UserLootTracking", trackingMessage}});
  }

  /// The drop ids that rolling one entry gives.
  std::vector<int> Roll(const std::string& entryKey, const std::string& prefix) {
    std::vector<Ref<ILootDrop>> out;
    manager->SelectLootForLootEntry(entryKey, prefix, out, 1000);
    std::vector<int> ids;
    for (const auto& drop : out) ids.push_back(drop->LootDropId());
    return ids;
  }

  int Misses(int dropId) {
    const auto tracking = manager->GetUserLootTrackingList()->LoadByDropId(dropId);
    return tracking ? tracking->NumRolled() : -1;
  }

  /// What the seeded hash of the text leaves over the total, as the server computes it.
  int Remainder(const std::string& text, int total) {
    return Core::MathUtils::ComputeHash(text, Core::UserInfo::Instance()->Id()) % total;
  }

  Ref<LootTestHandlers> handlers = New<LootTestHandlers>();
  Ref<LootManager> manager;
  Ref<LootDropList> drops;
};

// Bound again, as each start-up binds it, the manager lets its earlier tables go: they hear no
// later update.
TEST_F(LootTest, AManagerBoundAgainLeavesItsEarlierTablesDeaf) {
  Deliver({}, {}, {}, {}, {New<UserLootTrackingMessage>(7, 2)});
  const Ref<UserLootTrackingList> first = manager->GetUserLootTrackingList();
  ASSERT_EQ(Misses(7), 2);
  manager->InitGameContextModel(Context());
  Deliver({}, {}, {}, {}, {New<UserLootTrackingMessage>(7, 5)});
  EXPECT_EQ(Misses(7), 5);
  ASSERT_TRUE(first->LoadByDropId(7));
  EXPECT_EQ(first->LoadByDropId(7)->NumRolled(), 2) << "the earlier table heard the update";
}

TEST_F(LootTest, AnActionThatARuleNamesIsQueuedAsALootEventAroundItsBytes) {
  Deliver({Drop(5, 10, 0, 40)}, {Pool("p", {5})}, {Entry("e", {"p"})}, {Rule(11, 31, {"e"})});
  const auto move = New<LootTestMoveEvent>(7, 31, Vector3(1, 0, 2));
  move->record->targetX = 240;
  Events().AddChangeEvent(move);

  const auto loot = As<LootChangeEventMessage>(Events().ChangeEvents().ToArray().back());
  ASSERT_TRUE(loot);
  EXPECT_GT(loot->changeEventMessage->version, 0u);
  EXPECT_EQ(loot->changeEventMessage->time, move->GetChangeEventMessage()->time);
  EXPECT_EQ(loot->wrappedChangeEventMessage->messageType, move->GetSerializationKey());
  EXPECT_EQ(loot->wrappedChangeEventMessage->messageData, move->Serialize());
  // The action inside keeps version 0: the server numbers it by the loot event around it.
  const auto inside = ProtobufMessage::Deserialize<MoveCellChangeEventMessage>(
      *loot->wrappedChangeEventMessage->messageData);
  EXPECT_EQ(inside->cellChangeEventMessage->cellId, 7u);
  EXPECT_EQ(inside->targetX, 240);
  EXPECT_EQ(inside->GetChangeEventMessage()->version, 0u);
  ASSERT_EQ(loot->lootDropIds->data.size(), 1u);
  EXPECT_EQ(loot->lootDropIds->data.At(5), 1);
  EXPECT_EQ(handlers->lines, (std::vector<std::string>{"rule 11: item 40x2 at 1,2"}));

  // Another item, and an action of no loot rule, travel as they are.
  Events().AddChangeEvent(New<LootTestMoveEvent>(8, 32, Vector3(0)));
  EXPECT_FALSE(Is<LootChangeEventMessage>(Events().ChangeEvents().ToArray().back()));
  EXPECT_EQ(handlers->lines.size(), 1u);
}

TEST_F(LootTest, ARuleThatDrawsNothingStillSendsTheLootEventWithNoDrops) {
  Deliver({Drop(5, 0, 0, 40)}, {Pool("p", {5})}, {Entry("e", {"p"})}, {Rule(11, 31, {"e"})});
  Events().AddChangeEvent(New<LootTestMoveEvent>(7, 31, Vector3(0)));
  const auto loot = As<LootChangeEventMessage>(Events().ChangeEvents().ToArray().back());
  ASSERT_TRUE(loot);
  EXPECT_TRUE(loot->lootDropIds->data.empty());
  EXPECT_EQ(handlers->lines, (std::vector<std::string>{"rule 11: at 0,0"}));
}

TEST_F(LootTest, ADropWithThreeRollsIsForcedAfterTwoMisses) {
  // Drop 7 almost never wins on weight; drop 8 is limited too, but far from its limit.
  Deliver({Drop(7, 1, 3), Drop(8, 1000, 50)}, {Pool("p", {7, 8})}, {Entry("e", {"p"})});
  std::vector<std::string> prefixes;
  for (int i = 0; prefixes.size() < 3; ++i) {
    const std::string prefix = "roll" + std::to_string(i);
    if (Remainder(prefix + "0", 1001) >= 1) prefixes.push_back(prefix);  // a miss on weight
  }

  EXPECT_EQ(Roll("e", prefixes[0]), std::vector<int>{8});
  EXPECT_EQ(Roll("e", prefixes[1]), std::vector<int>{8});
  EXPECT_EQ(Misses(7), 2);
  EXPECT_EQ(Roll("e", prefixes[2]), std::vector<int>{7});
  EXPECT_EQ(Misses(7), 0);
  EXPECT_EQ(Misses(8), 1);  // two wins, then one miss
}

TEST_F(LootTest, DrawsWalkTheDropsByIdAndTheHashPicksByWeight) {
  Deliver({Drop(3, 10), Drop(1, 30)}, {Pool("p", {3, 1})}, {Entry("e", {"p"})});
  bool sawEach[2] = {false, false};
  for (int i = 0; i < 40 && !(sawEach[0] && sawEach[1]); ++i) {
    const std::string prefix = "walk" + std::to_string(i);
    const bool first = Remainder(prefix + "0", 40) < 30;
    EXPECT_EQ(Roll("e", prefix), std::vector<int>{first ? 1 : 3}) << prefix;
    sawEach[first ? 0 : 1] = true;
  }
  EXPECT_TRUE(sawEach[0] && sawEach[1]);
}

// Weights at the ends of an int's range, as a spoiled table holds them, still draw a drop of the
// pool, where their sum and the walk past them overflowed.
TEST_F(LootTest, WeightsAtTheEndsOfTheRangeStillDraw) {
  Deliver(
      {Drop(1, INT_MAX), Drop(2, INT_MAX), Drop(3, INT_MIN), Drop(4, INT_MAX), Drop(5, INT_MAX)},
      {Pool("p", {1, 2}), Pool("q", {3, 4, 5})}, {Entry("e", {"p"}), Entry("f", {"q"})});
  for (const std::string prefix : {"a", "b", "c"}) {
    EXPECT_EQ(Roll("e", prefix).size(), 1u) << prefix;
    EXPECT_EQ(Roll("f", prefix), std::vector<int>{5}) << prefix;
  }

  // Misses counted to the top of the range stay there at the next miss, where they wrapped.
  Deliver({Drop(7, 1, 3), Drop(8, 1, 3)}, {Pool("p", {7, 8})}, {Entry("e", {"p"})}, {},
          {New<UserLootTrackingMessage>(7, INT_MAX), New<UserLootTrackingMessage>(8, INT_MAX)});
  const std::vector<int> drawn = Roll("e", "top");
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(Misses(drawn[0]), 0);
  EXPECT_EQ(Misses(drawn[0] == 7 ? 8 : 7), INT_MAX);
}

TEST_F(LootTest, PoolKeysRollInByteOrderAndCountMissingPools) {
  // Sorted: "missing", "x", "y". Pools x and y hold one drop of weight 1 each, so each rolls
  // once, under its own index; the missing pool keeps its index but gives nothing.
  Deliver({Drop(1, 1), Drop(2, 1)}, {Pool("x", {1}), Pool("y", {2})},
          {Entry("e", {"y", "missing", "x"}), Entry("old", {"x"}, 11)});
  EXPECT_EQ(Roll("e", "P"), (std::vector<int>{1, 2}));
  EXPECT_TRUE(Roll("old", "P").empty());  // level 10 is below the entry's 11
  EXPECT_TRUE(Roll("unknown", "P").empty());
  EXPECT_FALSE(manager->IsLootEntryKeyValid("unknown"));
}

TEST_F(LootTest, EntryKeysRollSortedAndTheirPlaceJoinsTheHash) {
  // Pool "h" picks drop 1 or 2 by the hash; which one tells which text was hashed.
  Deliver({Drop(1, 50), Drop(2, 50)}, {Pool("h", {1, 2})}, {Entry("a", {"h"}), Entry("b", {"h"})});
  for (int i = 0; i < 8; ++i) {
    const std::string prefix = "E" + std::to_string(i);
    std::vector<ItemLootEntry> entries = {{"b", 11}, {"a", 12}};
    LootDropsForItemLoot out;
    manager->SelectLootForItemLootEntries(entries, prefix, out, 1000);
    const auto pick = [&](const std::string& text) { return Remainder(text, 100) < 50 ? 1 : 2; };
    EXPECT_EQ(out.LootDrop(12)[0]->LootDropId(), pick(prefix + "00")) << prefix;  // "a" first
    EXPECT_EQ(out.LootDrop(11)[0]->LootDropId(), pick(prefix + "10")) << prefix;
    EXPECT_EQ(out.GetItemLootIdEnumerator(), (std::vector<int>{12, 11}));
  }
}

TEST_F(LootTest, ChainsRollTheNamedPoolAndBrokenChainsGiveNothingAndCountNothing) {
  struct Case {
    std::string name;
    std::vector<Ref<BaseLootDropMessage>> drops;
    std::vector<Ref<LootPoolMessage>> pools;
    std::vector<int> expected;
  };
  const std::vector<Case> cases = {
      {"chains to gems",
       {Drop(1, 5, 0, 0, "gems"), Drop(9, 5, 4)},
       {Pool("a", {1}), Pool("gems", {9})},
       {9}},
      {"chains to no pool", {Drop(1, 5, 4, 0, "nowhere")}, {Pool("a", {1})}, {}},
      {"chains to an empty pool",
       {Drop(1, 5, 4, 0, "b"), Drop(2, 0)},
       {Pool("a", {1}), Pool("b", {2})},
       {}},
      {"comes back",
       {Drop(1, 5, 4, 0, "b"), Drop(2, 5, 0, 0, "a")},
       {Pool("a", {1}), Pool("b", {2})},
       {}},
  };
  for (const Case& row : cases) {
    Deliver(row.drops, row.pools, {Entry("e", {"a"})});
    EXPECT_EQ(Roll("e", "P"), row.expected) << row.name;
    // Only the last pool of a chain that gave a drop counts its limited drops.
    EXPECT_EQ(Misses(1), -1) << row.name;
    EXPECT_EQ(Misses(9), row.expected.empty() ? -1 : 0) << row.name;
  }
}

// A long chain of pools no longer looks for each pool among all it passed, the drop it ends on
// and its count unchanged. The text each draw is seeded with still grows by one key a link, and
// hashing it whole at each link is what is left of the square (a tenth of what it was).
TEST_F(LootTest, ALongChainOfPoolsIsFollowedAtOnce) {
  constexpr int kPools = 20000;
  std::vector<Ref<BaseLootDropMessage>> dropList;
  std::vector<Ref<LootPoolMessage>> pools;
  for (int i = 0; i < kPools; ++i) {
    const bool last = i == kPools - 1;
    dropList.push_back(Drop(i + 1, 5, last ? 4 : 0, 0, last ? "" : "p" + std::to_string(i + 1)));
    pools.push_back(Pool("p" + std::to_string(i), {i + 1}));
  }
  Deliver(dropList, pools, {Entry("e", {"p0"})});
  const auto began = Tarnix::Testing::WorkClock::now();
  const std::vector<int> rolled = Roll("e", "P");
  const std::chrono::duration<double> took = Tarnix::Testing::WorkClock::now() - began;
  EXPECT_LT(took.count(), 3.0);
  EXPECT_EQ(rolled, std::vector<int>{kPools});
  EXPECT_EQ(Misses(kPools), 0);
}

TEST_F(LootTest, RulesHoldInsideTheirLevelsTimesQuestsAndWorldEvent) {
  ItemLoot::IsQuestActiveHook() = Closure([](int questId) { return questId == 4; });
  ItemLoot::IsWorldEventActiveHook() = Closure([](int eventId) { return eventId == 6; });
  struct Case {
    std::string name;
    void (*edit)(ItemLootMessage&);
    bool valid;
  };
  const std::vector<Case> cases = {
      {"no condition", [](ItemLootMessage&) {}, true},
      {"level 10 of 5 to 9", [](ItemLootMessage& r) { r.minLevel = 5, r.maxLevel = 9; }, false},
      {"level 10 from 11", [](ItemLootMessage& r) { r.minLevel = 11; }, false},
      {"level 10 from 5", [](ItemLootMessage& r) { r.minLevel = 5; }, true},
      {"starts now", [](ItemLootMessage& r) { r.startTime = 1000; }, true},
      {"starts later", [](ItemLootMessage& r) { r.startTime = 1001; }, false},
      {"ends now", [](ItemLootMessage& r) { r.endTime = 1000; }, true},
      {"ended", [](ItemLootMessage& r) { r.endTime = 999; }, false},
      {"quest active, event not",
       [](ItemLootMessage& r) { r.activeQuestIds = {3, 4}, r.activeWorldEventId = 5; }, true},
      {"no quest active", [](ItemLootMessage& r) { r.activeQuestIds = {3}; }, false},
      {"event inactive", [](ItemLootMessage& r) { r.activeWorldEventId = 5; }, false},
      {"event active", [](ItemLootMessage& r) { r.activeWorldEventId = 6; }, true},
  };
  for (const Case& row : cases) {
    const auto rule = Rule(1, 31, {"e"});
    row.edit(*rule);
    EXPECT_EQ(ItemLoot(rule).IsItemLootValid(1000), row.valid) << row.name;
  }

  // The action's item decides too: a rule without an item never matches an item action.
  const LootTestMoveEvent move(1, 31, Vector3(0));
  EXPECT_TRUE(ItemLoot(Rule(1, 31, {})).VerifyChangeEvent(move, 1000));
  EXPECT_FALSE(ItemLoot(Rule(1, 0, {})).VerifyChangeEvent(move, 1000));
  auto second = Rule(1, 31, {});
  second->secondaryItemId = 2;
  EXPECT_FALSE(ItemLoot(second).VerifyChangeEvent(move, 1000));
  ItemLoot::IsQuestActiveHook() = {};
  ItemLoot::IsWorldEventActiveHook() = {};
}

TEST_F(LootTest, TheRealHandlerShowsEachRewardAsAPickupAtThePlace) {
  manager->lootDropHandlerFactory = New<LootDropHandlerFactory>();
  Deliver({Drop(5, 10, 0, 40)}, {Pool("p", {5})}, {Entry("e", {"p"})}, {Rule(11, 31, {"e"})});
  Events().AddChangeEvent(New<LootTestMoveEvent>(7, 31, Vector3(3, 0, 4)));

  const auto reward = LootDropListFactory::GetLootDropList()->LoadByLootDropId(5)->GetReward();
  ASSERT_TRUE(reward);
  EXPECT_EQ(reward->ItemId(), 40);
  EXPECT_EQ(reward->GetItemQuantity(), 2);
  const auto pickups = Rewards::InteractiveRewardManager::Instance();
  ASSERT_TRUE(Testing::RunUntil([&] { return pickups->HasVisibleRewards(); }, 5));
  ASSERT_EQ(pickups->VisibleRewards().size(), 1u);
  EXPECT_EQ(pickups->VisibleRewards()[0]->ApplyType(), Rewards::RewardApplyType::PRE_COLLECT);
  EXPECT_EQ(pickups->VisibleRewards()[0]->Owner().LocalPosition(), Vector3(3, 4, 0));
}

// Loot drawn for an action that was never queued is granted with no later event that takes its
// number: the server heard of no such drops.
TEST_F(LootTest, TheDropsOfAnActionThatWasNeverQueuedGoWithIt) {
  Deliver({Drop(5, 10, 0, 40)}, {Pool("p", {5})}, {Entry("e", {"p"})}, {Rule(11, 31, {"e"})});
  const auto failing = New<LootTestFailingHook>();
  Events().AddPreCommitHook(failing);
  failing->failNext = true;
  const size_t queued = Events().ChangeEvents().ToArray().size();
  EXPECT_ANY_THROW(Events().AddChangeEvent(New<LootTestMoveEvent>(7, 31, Vector3(1, 0, 2))));
  EXPECT_EQ(Events().ChangeEvents().ToArray().size(), queued);

  // The next event, of no loot, is queued under the number the first would have had.
  Events().AddChangeEvent(New<LootTestMoveEvent>(8, 32, Vector3(3, 0, 4)));
  EXPECT_TRUE(handlers->lines.empty()) << handlers->lines.front();
  Events().AddChangeEvent(New<LootTestMoveEvent>(9, 31, Vector3(5, 0, 6)));
  EXPECT_EQ(handlers->lines, (std::vector<std::string>{"rule 11: item 40x2 at 5,6"}));
}

// A rule whose rewards fail to show, or one reward of a rule that fails to come, keeps neither the
// other rules' drops nor the rule's other drops from the player: the loot event that reported them
// all is queued already.
TEST_F(LootTest, ADropThatFailsToShowLeavesTheOtherDropsGranted) {
  Deliver({Drop(5, 10, 0, 41), Drop(6, 10, 0, 40)}, {Pool("p1", {5}), Pool("p2", {6})},
          {Entry("e", {"p1", "p2"})}, {Rule(11, 31, {"e"}), Rule(12, 31, {"e"})});
  handlers->failingRule = 11;
  Testing::ExpectLoggedError("no place for the drops");
  Testing::ExpectLoggedError("no such item");
  Events().AddChangeEvent(New<LootTestMoveEvent>(7, 31, Vector3(1, 0, 2)));
  EXPECT_EQ(handlers->lines, (std::vector<std::string>{"rule 12: item 41x2 item 40x2 at 1,2"}));

  const Ref<Rewards::IRewardFactory> made = Rewards::RewardFactoryManager::GetFactory();
  Rewards::RewardFactoryManager::SetFactory(New<LootTestFailingRewards>(41));
  manager->lootDropHandlerFactory = New<LootDropHandlerFactory>();
  Deliver({Drop(5, 10, 0, 41), Drop(6, 10, 0, 40)}, {Pool("p1", {5}), Pool("p2", {6})},
          {Entry("e", {"p1", "p2"})}, {Rule(11, 31, {"e"})});
  Events().AddChangeEvent(New<LootTestMoveEvent>(8, 31, Vector3(3, 0, 4)));
  const auto pickups = Rewards::InteractiveRewardManager::Instance();
  const bool shown = Testing::RunUntil([&] { return pickups->HasVisibleRewards(); }, 5);
  Rewards::RewardFactoryManager::SetFactory(made);
  ASSERT_TRUE(shown);
  ASSERT_EQ(pickups->VisibleRewards().size(), 1u);
}

}  // namespace
}  // namespace Tarnix::Loot
