#include "game_data/rooms/room_mastery.h"

#include <vector>

#include "core/events/event_manager.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Game::RoomMastery {
namespace {

using namespace Testing;

constexpr int kRoom = 7;

/// Room 7's chain of mastery quests with targets 100, 250 and 500.
class ChainSchedule final : public IRoomMasterySchedule {
 public:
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

  void TearDown() override {
    manager->Dispose();
    manager = nullptr;
    totals = nullptr;
    EngineTest::TearDown();
  }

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

TEST_F(RoomMasteryTest, ARoomWithoutMasteryQuestsHasNoLevelAndKeepsItsTotal) {
  totals->AddUserMasteryAmount(3, 40);
  EXPECT_EQ(manager->GetMasteryLevel(3), 0);
  EXPECT_EQ(manager->GetProgressNeededForNextMasteryLevel(3), 0);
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
  SetTotal(480);
  ASSERT_EQ(manager->GetMasteryLevel(kRoom), 2);
  const auto listener = New<MasteryListener>();
  listener->AttachToEvents();
  // A chest's payout counts as a round's does.
  Events::EventManager::Broadcast(Events::ExperienceGainedEvent(30, kRoom, false));
  listener->DetachFromEvents();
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

}  // namespace
}  // namespace Tarnix::Game::RoomMastery
