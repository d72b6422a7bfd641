#include "game/data/rooms/room_mastery.h"

#include "core/events/event_manager.h"
#include "game/data/events/progress_events.h"
#include "protocol/messages/bingo/lobby/room_mastery.gen.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game::RoomMastery {
namespace {

using namespace Testing;

constexpr int kGarden = 1;  // its mastery chain asks 100, 250 and 500 experience

/// The sample quests' mastery chain of Moonlit Garden, read by the running game.
class RoomMasteryJourney : public JourneyTest {
 protected:
  void SetStoredMastery(int total) {
    server.EditStored<UserRoomMasteryListMessage>("UserRoomMastery", [&](auto& list) {
      auto entry = New<UserRoomMasteryMessage>();
      entry->roomId = kGarden;
      entry->mastery = total;
      list.values = {entry};
    });
  }

  static Ref<IRoomMasteryManager> Mastery() {
    return RoomMasteryManagerFactory::GetRoomMasteryManager();
  }
};

TEST_F(RoomMasteryJourney, TheChainsTargetsAreTheRoomsLevels) {
  SetStoredMastery(120);
  Boot();
  EXPECT_EQ(Mastery()->GetTotalProgress(kGarden), 120);
  EXPECT_EQ(Mastery()->GetMasteryLevel(kGarden), 1);
  EXPECT_EQ(Mastery()->GetProgressInCurrentMasteryLevel(kGarden), 20);
  EXPECT_EQ(Mastery()->GetProgressNeededForNextMasteryLevel(kGarden), 150);
  EXPECT_EQ(Mastery()->GetMasteryLevel(2), 0) << "Sunny Harbour has no experience yet";
}

TEST_F(RoomMasteryJourney, ExperienceInTheRoomRaisesItsLevel) {
  SetStoredMastery(480);
  Boot();
  ASSERT_EQ(Mastery()->GetMasteryLevel(kGarden), 2);
  Events::EventManager::Broadcast(Events::ExperienceGainedEvent(30, kGarden, true));
  EXPECT_EQ(Mastery()->GetTotalProgress(kGarden), 510);
  EXPECT_EQ(Mastery()->GetMasteryLevel(kGarden), 3);
}

}  // namespace
}  // namespace Tarnix::Game::RoomMastery
