#include "core/events/event_manager.h"
#include "core/time/time_utils.h"
#include "game_data/events/schedule_events.h"
#include "game_data/navigation/application_controller_locator.h"
#include "protocol/messages/bingo/lobby/room.gen.h"
#include "tests/support/game/journey_test.h"
#include "tests/support/ui/broken_template.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;

class RoomExpiryJourney : public JourneyTest {
 protected:
  RoomExpiryJourney() : JourneyTest(DrawnJourneyOptions()) {}
};

// A time-limited room that ends while the player picks cards says so, and Continue leaves it.
TEST_F(RoomExpiryJourney, ARoomThatEndsBetweenRoundsSendsThePlayerToTheLobby) {
  for (auto& room : server.GameModel<RoomListMessage>("RoomList").values) {
    if (room->roomId == 1) room->releaseEndDate = Core::TimeUtils::Now() + 20;
  }
  Boot();
  player.EnterRoom("Moonlit Garden");
  player.WaitFor("card_picker_dialog");
  player.WaitFor("message_dialog", 40);
  player.Wait(0.6);
  EXPECT_TRUE(player.SeesText("This room has closed its doors for now."));
  player.Screenshot("journey_room_expired");
  player.Tap("message_dialog/Positive");
  player.WaitForLobby();
  EXPECT_TRUE(player.IsInLobby());
}

// The list of rooms may change again while the note is up, and each change checks the room once
// more: the player is told once, where every check that found it over queued a note of its own,
// and the second came up in the lobby, after the player had left, to reload it.
TEST_F(RoomExpiryJourney, ARoomFoundOverAgainWhileItsNoteIsUpSaysSoOnce) {
  for (auto& room : server.GameModel<RoomListMessage>("RoomList").values) {
    if (room->roomId == 1) room->releaseEndDate = Core::TimeUtils::Now() + 20;
  }
  Boot();
  player.EnterRoom("Moonlit Garden");
  player.WaitFor("card_picker_dialog");
  player.WaitFor("message_dialog", 40);
  player.Wait(0.6);
  Events::EventManager::Broadcast(Events::RoomChangedEvent({}));
  Events::EventManager::Broadcast(Events::RoomChangedEvent({}));
  player.Wait(0.3);
  player.Tap("message_dialog/Positive");
  player.WaitForLobby();
  player.Wait(1.5);
  EXPECT_TRUE(player.SeesNo("message_dialog"));
}

// The room is over whether or not its message can be shown: without it the player goes straight
// to the lobby.
TEST_F(RoomExpiryJourney, ARoomThatEndsWithoutItsMessageStillSendsThePlayerToTheLobby) {
  for (auto& room : server.GameModel<RoomListMessage>("RoomList").values) {
    if (room->roomId == 1) room->releaseEndDate = Core::TimeUtils::Now() + 20;
  }
  Boot();
  player.EnterRoom("Moonlit Garden");
  player.WaitFor("card_picker_dialog");
  BreakTemplateOnce("message_dialog");
  player.WaitUntil("the lobby", [&] { return player.IsInLobby(); }, 40);
  EXPECT_TRUE(player.SeesNo("message_dialog"));
}

// The screens may be made anew while the room's last word shows, as a sync error's reload makes
// them: Continue goes by the application as it is when the player taps it, where it kept the one
// of the moment the word came, and one that had gone failed at every tap and left the word up.
TEST_F(RoomExpiryJourney, ContinueGoesByTheApplicationAsItIsWhenTapped) {
  struct Successor final : NullApplicationController {
    explicit Successor(Ref<IApplicationController> real) : real(std::move(real)) {}
    void GoToLobby() override {
      ++lobbies;
      real->GoToLobby();
    }
    Ref<IApplicationController> real;
    int lobbies = 0;
  };
  for (auto& room : server.GameModel<RoomListMessage>("RoomList").values) {
    if (room->roomId == 1) room->releaseEndDate = Core::TimeUtils::Now() + 20;
  }
  Boot();
  player.EnterRoom("Moonlit Garden");
  player.WaitFor("card_picker_dialog");
  player.WaitFor("message_dialog", 40);
  const Ref<IApplicationController> real = ApplicationControllerLocator::Get();
  const auto successor = New<Successor>(real);
  ApplicationControllerLocator::Set(successor);
  player.Wait(0.6);
  player.Tap("message_dialog/Positive");
  ApplicationControllerLocator::Set(real);
  EXPECT_EQ(successor->lobbies, 1);
  player.WaitForLobby();
  EXPECT_TRUE(player.SeesNo("message_dialog"));
}

}  // namespace
}  // namespace Tarnix::Game
