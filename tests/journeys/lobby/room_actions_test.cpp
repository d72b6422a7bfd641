/*
 * Boots one game and executes room actions on it in turn, checking after each where the player
 * stands and what the message dialog says. The refused ones come first and leave the player in the
 * lobby, so the last, which enters a room, starts from there.
 */
#include "game_data/rooms/room_actions.h"

#include "client/context/user_info.h"
#include "game/shell/lobby/lobby_controller.h"
#include "game/shell/navigation/application_controller.h"
#include "game_data/rooms/room_list.h"
#include "tests/support/game/journey_test.h"

// The actions by which quests, notices and the level-up dialog send the player to play.
namespace Tarnix::Game {
namespace {

using namespace Testing;

class RoomActionsJourney : public JourneyTest {
 protected:
  static int CentredId() {
    return ApplicationController::Instance()->GetLobbyController()->Room()->RoomId();
  }

  // Waiting until it is gone matters: the next WaitFor on the same dialog would otherwise be met
  // by the old one.
  void Dismiss() {
    player.Tap("message_dialog/Positive");
    player.WaitUntilGone("message_dialog");
  }
};

TEST_F(RoomActionsJourney, ARoomThatCannotBeEnteredOpensTheLobbyAtItAndSaysWhy) {
  Boot();
  const int level = Core::UserInfo::Instance()->Level();
  const Ref<IRoom> locked = RoomList::Instance()->GetMaxRoomUnlockedAtLevel(99, 1);
  // The refusal below needs a room above the player's own level, though it was looked up for level
  // 99.
  ASSERT_GT(locked->MinLevel(), level);

  for (const int nowhere : {0, 999}) GameActionGoToRoom(nowhere).Execute();
  player.Wait(0.5);
  EXPECT_TRUE(player.IsInLobby());
  EXPECT_TRUE(player.SeesNo("message_dialog")) << "an unknown room leads nowhere and says nothing";

  GameActionGoToRoom(locked->RoomId()).Execute();
  player.WaitFor("message_dialog");
  player.Wait(0.8);
  EXPECT_EQ(CentredId(), locked->RoomId());
  EXPECT_TRUE(player.SeesText("opens at level " + std::to_string(locked->MinLevel())));
  EXPECT_FALSE(player.IsInRoom());
  Dismiss();

  // Unlike an unknown room id, an unknown world does bring up a message.
  GameActionGoToHighestRoomLobbyInWorld(77).Execute();
  player.WaitFor("message_dialog");
  player.Wait(0.5);
  EXPECT_TRUE(player.SeesText("couldn't find that room"));
  Dismiss();

  // The highest open room of the first world, straight in.
  const Ref<IRoom> furthest = RoomList::Instance()->GetFurthestUnlockedRoomInWorld(1);
  ASSERT_TRUE(furthest);
  GameActionGoToHighestRoomInWorld(1).Execute();
  player.WaitUntil("the room", [&] { return player.IsInRoom(); });
  EXPECT_EQ(ApplicationController::Instance()->GetCurrentRoomId(), furthest->RoomId());
}

}  // namespace
}  // namespace Tarnix::Game
