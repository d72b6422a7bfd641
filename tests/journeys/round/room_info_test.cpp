#include "tests/support/game/journey_test.h"

namespace Tarnix::Game::Bingo {
namespace {

using namespace Testing;

class RoomInfoJourney : public JourneyTest {};

TEST_F(RoomInfoJourney, TheInfoButtonOverThePickerShowsTheGuideAndLeavesThePickerThere) {
  Boot();
  player.EnterRoom("Moonlit Garden");
  player.WaitFor("card_picker_dialog");
  player.Tap("game_hud_root_view/Top/Info");
  player.WaitFor("game_type_intro_dialog");
  player.Wait(0.6);
  player.Screenshot("room_info");
  EXPECT_EQ(player.Read("game_type_intro_dialog/Panel/Title/Label"), "Classic Bingo");
  EXPECT_NE(player.Read("game_type_intro_dialog/Panel/Body/Texts/Lines/Line1/Text"), "");
  player.Tap("game_type_intro_dialog/Panel/Body/Ok");
  player.WaitUntilGone("game_type_intro_dialog");
  EXPECT_TRUE(player.Sees("card_picker_dialog"));
}

}  // namespace
}  // namespace Tarnix::Game::Bingo
