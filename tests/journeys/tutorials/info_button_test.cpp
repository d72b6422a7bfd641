#include "tests/support/game/journey_test.h"

namespace Tarnix::Game::Bingo {
namespace {

using namespace Testing;

class InfoButtonJourney : public JourneyTest {};

TEST_F(InfoButtonJourney, TheRoomsInfoButtonShowsItsGameTypesGuide) {
  Boot();
  player.EnterRoom("Moonlit Garden");
  player.Tap("Top/Info");
  player.WaitFor("game_type_intro_dialog");
  player.Wait(0.6);
  player.Screenshot("game_type_intro");
  EXPECT_EQ(player.Read("game_type_intro_dialog/Panel/Title/Label"), "Classic Bingo");
  EXPECT_EQ(player.Read("game_type_intro_dialog/Panel/Body/Texts/Subtitle"), "Any line wins");
  EXPECT_TRUE(player.SeesText("Fill any row, column or diagonal."));
  EXPECT_FALSE(player.Sees("game_type_intro_dialog/Panel/Body/Texts/Lines/Line4")) << "three lines";
  player.Tap("game_type_intro_dialog/Panel/Body/Ok");
  player.WaitUntilGone("game_type_intro_dialog");
}

}  // namespace
}  // namespace Tarnix::Game::Bingo
