#include "tests/support/game/journey_test.h"

namespace Tarnix::Game::Bingo {
namespace {

using namespace Testing;

class RoomInfoJourney : public JourneyTest {};

TEST_F(RoomInfoJourney, TheInfoButtonSaysHowTheRoomsGameIsPlayed) {
  Boot();
  player.EnterRoom("Moonlit Garden");
  player.WaitFor("card_picker_dialog");
  player.Tap("game_hud_root_view/Top/Info");
  player.WaitFor("message_dialog", 3);
  player.Wait(0.5);
  player.Screenshot("room_info");
  EXPECT_EQ(player.Read("message_dialog/Title/Label"), "Classic Bingo");
  EXPECT_TRUE(player.SeesText("BINGO"));
  player.Tap("message_dialog/Positive");
  player.WaitUntilGone("message_dialog");
  EXPECT_TRUE(player.Sees("card_picker_dialog"));
}

}  // namespace
}  // namespace Tarnix::Game::Bingo
