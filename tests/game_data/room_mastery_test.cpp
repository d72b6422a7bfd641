#include "game_data/rooms/room_mastery.h"

#include <climits>
#include <vector>

#include "core/events/event_manager.h"
#include "game/bingo/quests/quest_room_mastery_schedule.h"
#include "tests/game/bingo/quests/quest_map_test.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Game::RoomMastery {
namespace {

using namespace Testing;

constexpr int kRoom = 7;

/// Room 7's chain of mastery quests with targets 100, 250 and 500.
class ChainSchedule final : public IRoomMasterySchedule {
 public:
  // The result is a reference, so both schedules are members that outlive the call. An unknown
  // room gets an empty schedule.
  const Core::IntToIntSchedule& GetRoomMasterySchedule(int roomId) override {
    return roomId == kRoom ? _chain : _none;
  }

 private:
  Core::IntToIntSchedule _chain{{1, 100}, {2, 250}, {3, 500}};
  Core::IntToIntSchedule _none;
};

class RoomMasteryTest : public EngineTest {
 protected:
  void SetUp() override {
    totals = New<UserRoomMasteryMap>();
    manager = RoomMasteryManager::Create(New<ChainSchedule>(), totals);
  }

  // The manager is disposed while the engine is still up, before the base teardown. One test has
  // already disposed it by then, so a second Dispose must be harmless.
  void TearDown() override {
    manager->Dispose();
    manager = nullptr;
    totals = nullptr;
    EngineTest::TearDown();
  }

  // The map can only be added to, so the difference is added: going from 120 to 499 adds 379. That
  // difference must itself fit in an int.
  void SetTotal(int total) {
    totals->AddUserMasteryAmount(kRoom, total - totals->GetUserMasteryAmount(kRoom));
  }

  Ref<UserRoomMasteryMap> totals;
  Ref<RoomMasteryManager> manager;
};

TEST_F(RoomMasteryTest, TheChainsTargetsAreTheLevelsThresholds) {
  struct Case {
    int total, level, needed, inLevel;
  };
  // The needed amount is the whole width of the current level, not what is left of it. At 120 the
  // level runs from 100 to 250, so 150 is needed and 20 is done. At the top level nothing is
  // needed, yet progress still counts past the last target: 650 - 500 = 150.
  for (const Case c : std::vector<Case>{{0, 0, 100, 0},
                                        {120, 1, 150, 20},
                                        {499, 2, 250, 249},
                                        {500, 3, 0, 0},
                                        {650, 3, 0, 150}}) {
    SetTotal(c.total);
    EXPECT_EQ(manager->GetTotalProgress(kRoom), c.total);
    EXPECT_EQ(manager->GetMasteryLevel(kRoom), c.level) << c.total;
    EXPECT_EQ(manager->GetProgressNeededForNextMasteryLevel(kRoom), c.needed) << c.total;
    EXPECT_EQ(manager->GetProgressInCurrentMasteryLevel(kRoom), c.inLevel) << c.total;
  }
  EXPECT_EQ(manager->GetMaxMasteryLevel(kRoom), 3);
}

/// A chain whose targets a spoiled reply set at the ends of an int's range.
class FarApartSchedule final : public IRoomMasterySchedule {
 public:
  const Core::IntToIntSchedule& GetRoomMasterySchedule(int) override { return _chain; }

 private:
  Core::IntToIntSchedule _chain{{1, INT_MIN}, {2, INT_MAX}};
};

// Targets and totals anywhere in the range: the distance to the next level and the progress into
// this one stay at the end of the range, where they wrapped round below nothing.
TEST_F(RoomMasteryTest, TargetsAndTotalsFarApartGiveDistancesAtTheEndOfTheRange) {
  const auto spoiled = RoomMasteryManager::Create(New<FarApartSchedule>(), totals);
  // A total of 0 lies between the two targets. The level's width would be INT_MAX - INT_MIN, and
  // the progress 0 - INT_MIN is one more than INT_MAX, so both must be held at INT_MAX.
  SetTotal(0);
  ASSERT_EQ(spoiled->GetMasteryLevel(kRoom), 1);
  EXPECT_EQ(spoiled->GetProgressNeededForNextMasteryLevel(kRoom), INT_MAX);
  EXPECT_EQ(spoiled->GetProgressInCurrentMasteryLevel(kRoom), INT_MAX);
  // TearDown disposes only the fixture's manager, so this one is disposed here.
  spoiled->Dispose();
}

TEST_F(RoomMasteryTest, ARoomWithoutMasteryQuestsHasNoLevelAndKeepsItsTotal) {
  totals->AddUserMasteryAmount(3, 40);
  EXPECT_EQ(manager->GetMasteryLevel(3), 0);
  EXPECT_EQ(manager->GetProgressNeededForNextMasteryLevel(3), 0);
  // With no thresholds, progress is measured from 0, so the whole total counts.
  EXPECT_EQ(manager->GetProgressInCurrentMasteryLevel(3), 40);
  EXPECT_EQ(manager->GetMaxMasteryLevel(3), 0);
}

/// Hears the mastery that the manager announces.
class MasteryListener final : public Events::IEventListener<Events::RoomMasteryGainedEvent> {
 public:
  void OnEventReceived(const Events::RoomMasteryGainedEvent& event) override {
    heard.push_back({event.PreviousMastery(), event.MasteryGained(), event.RoomId()});
  }
  void AttachToEvents() override {
    Events::EventManager::AttachListener<Events::RoomMasteryGainedEvent>(this);
  }
  void DetachFromEvents() override {
    Events::EventManager::DetachListener<Events::RoomMasteryGainedEvent>(this);
  }
  std::vector<std::vector<int>> heard;
};

TEST_F(RoomMasteryTest, ExperienceInARoomRaisesItsMasteryAndSaysSo) {
  // 20 short of the last target, so the 30 gained below crosses into level 3.
  SetTotal(480);
  ASSERT_EQ(manager->GetMasteryLevel(kRoom), 2);
  const auto listener = New<MasteryListener>();
  listener->AttachToEvents();
  // A chest's payout counts as a round's does.
  Events::EventManager::Broadcast(Events::ExperienceGainedEvent(30, kRoom, false));
  listener->DetachFromEvents();
  // The event carries the total from before the gain, 480 rather than 510, and is heard exactly
  // once.
  EXPECT_EQ(listener->heard, (std::vector<std::vector<int>>{{480, 30, kRoom}}));
  EXPECT_EQ(manager->GetTotalProgress(kRoom), 510);
  EXPECT_EQ(manager->GetMasteryLevel(kRoom), 3);

  manager->Dispose();
  Events::EventManager::Broadcast(Events::ExperienceGainedEvent(30, kRoom, true));
  EXPECT_EQ(manager->GetTotalProgress(kRoom), 510) << "a disposed manager hears nothing";
}

TEST_F(RoomMasteryTest, BeforeAManagerIsInstalledEveryRoomIsUnmastered) {
  const auto installed = New<NullRoomMasteryManager>();
  EXPECT_EQ(installed->GetMasteryLevel(kRoom), 0);
  EXPECT_EQ(installed->GetProgressNeededForNextMasteryLevel(kRoom), 2147483647);
  EXPECT_EQ(installed->GetProgressInCurrentMasteryLevel(kRoom), 0);
  EXPECT_EQ(installed->GetTotalProgress(kRoom), 0);
  EXPECT_EQ(
      RoomMasteryManagerFactory::GetRoomMasteryManager()->GetProgressNeededForNextMasteryLevel(
          kRoom),
      2147483647);
}

// A total stops at an int's ends, as the server's does, never turning round to the other.
TEST_F(RoomMasteryTest, TotalsStopAtTheEndsOfTheRange) {
  SetTotal(2147483647);
  totals->AddUserMasteryAmount(kRoom, 1);
  EXPECT_EQ(totals->GetUserMasteryAmount(kRoom), 2147483647);
  SetTotal(0);
  // The total goes down by way of 0 because the step from one end of the range to the other would
  // overflow in SetTotal.
  SetTotal(-2147483647 - 1);
  totals->AddUserMasteryAmount(kRoom, -1);
  EXPECT_EQ(totals->GetUserMasteryAmount(kRoom), -2147483647 - 1);
}

constexpr int kMasteryTask = 290;

/// A quest of one room-mastery task for the room named by `room`, as the server words it.
Ref<QuestMessage> MasteryQuest(int questId, std::string room, int target,
                               std::vector<int> parents = {}, std::vector<int> children = {}) {
  auto quest = MakeQuest(questId, kMasteryTask, target, std::move(parents), std::move(children));
  auto criterion = New<QuestCriterionMessage>();
  // The room travels as text, which lets a case below name one that is not a number.
  criterion->exactTarget = std::move(room);
  quest->tasks.front()->criteria.push_back(criterion);
  return quest;
}

class QuestMasteryScheduleTest : public QuestMapTest {
 protected:
  /// Room 7's steps as the schedule reads them from the quests.
  std::vector<std::pair<int, int>> StepsOf(QuestBasedRoomMasterySchedule& schedule, int room) {
    std::vector<std::pair<int, int>> steps;
    // Pairs are copied in the schedule's own order, so a wrong order fails the comparison as a
    // wrong value does.
    for (const auto& [level, threshold] : schedule.GetRoomMasterySchedule(room)) {
      steps.emplace_back(level, threshold);
    }
    return steps;
  }
};

TEST_F(QuestMasteryScheduleTest, AChainsDepthIsTheLevelAndItsTargetsTheThresholds) {
  using Steps = std::vector<std::pair<int, int>>;
  // In the last case quest 3 is at depth 2 under quest 1 but at depth 3 by way of 2 and 4; the
  // result keeps level 2. In the third, levels start at 2 because the unreadable quest still takes
  // up level 1.
  const struct {
    const char* what;
    std::vector<Ref<QuestMessage>> quests;
    Steps room7;
  } kCases[] = {
      {"a chain of three",
       {MasteryQuest(1, "7", 100, {}, {2}), MasteryQuest(2, "7", 250, {1}, {3}),
        MasteryQuest(3, "7", 500, {2})},
       {{1, 100}, {2, 250}, {3, 500}}},
      {"a quest without a mastery task ends the levels",
       {MasteryQuest(1, "7", 100, {}, {2}), MakeQuest(2, 1, 5, {1}, {3}),
        MasteryQuest(3, "7", 500, {2})},
       {{1, 100}}},
      {"a task naming no room adds nothing, but its children count",
       {MasteryQuest(1, "seven", 100, {}, {2}), MasteryQuest(2, "7", 250, {1})},
       {{2, 250}}},
      {"a quest under two roots is entered once, at the first visit's level",
       {MasteryQuest(1, "7", 100, {}, {3}), MasteryQuest(2, "8", 40, {}, {4}),
        MasteryQuest(4, "8", 80, {2}, {3}), MasteryQuest(3, "7", 300, {1, 4})},
       {{1, 100}, {2, 300}}},
  };
  for (const auto& c : kCases) {
    manager->PreQuestMapUpdate();
    for (const auto& quest : c.quests) {
      manager->AddQuestToMap(Game::Quests::AppQuest::Create(quest));
    }
    // The schedule exists before ResetQuestMaps and is asked only after it; the long chain below
    // keeps the same order.
    const auto schedule = New<QuestBasedRoomMasterySchedule>(manager);
    manager->ResetQuestMaps();
    EXPECT_EQ(StepsOf(*schedule, kRoom), c.room7) << c.what;
    EXPECT_TRUE(StepsOf(*schedule, 9).empty()) << c.what;
    // Disposed before the next case refills the same quest manager, so no earlier schedule is
    // still live then.
    schedule->Dispose();
  }
}

// A chain from the server is as long as its quests are many: a chain of fifty thousand is
// walked to its end, each quest at its depth, where a walk by calls ran out of stack.
TEST_F(QuestMasteryScheduleTest, AChainAsLongAsItsQuestsAreManyIsWalkedToItsEnd) {
  constexpr int kLength = 50000;
  manager->PreQuestMapUpdate();
  for (int id = 1; id <= kLength; ++id) {
    // Neighbours name each other, and the two ends have no parent or no child. The target equals
    // the id, so step n must read {n, n}.
    std::vector<int> parents = id > 1 ? std::vector<int>{id - 1} : std::vector<int>{};
    std::vector<int> children = id < kLength ? std::vector<int>{id + 1} : std::vector<int>{};
    manager->AddQuestToMap(
        Game::Quests::AppQuest::Create(MasteryQuest(id, "7", id, parents, children)));
  }
  const auto schedule = New<QuestBasedRoomMasterySchedule>(manager);
  manager->ResetQuestMaps();
  const auto steps = StepsOf(*schedule, kRoom);
  // An assertion, since front and back must not be called on an empty vector.
  ASSERT_EQ(steps.size(), static_cast<size_t>(kLength));
  EXPECT_EQ(steps.front(), std::make_pair(1, 1));
  EXPECT_EQ(steps.back(), std::make_pair(kLength, kLength));
  schedule->Dispose();
}

}  // namespace
}  // namespace Tarnix::Game::RoomMastery
