#include "protocol/messages/bingo/setup/game_type.gen.h"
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
  EXPECT_TRUE(player.SeesNo("game_type_intro_dialog/Panel/Body/Texts/Lines/Line4"))
      << "three lines";
  player.Tap("game_type_intro_dialog/Panel/Body/Ok");
  player.WaitUntilGone("game_type_intro_dialog");
}

// A game type that names an introduction of its own shows that one, and the back key closes it.
TEST_F(InfoButtonJourney, AGameTypeWithItsOwnIntroductionShowsThatOne) {
  for (const auto& type : server.GameModel<GameTypeListMessage>("GameTypeList").gameTypeMessages) {
    type->introPrefabName = "tutorial_dialog";
  }
  Boot();
  player.EnterRoom("Moonlit Garden");
  player.Tap("Top/Info");
  player.WaitFor("tutorial_dialog/Panel/Body/Ok");
  player.Wait(0.6);
  EXPECT_TRUE(player.SeesNo("game_type_intro_dialog"));
  player.PressBack();
  player.WaitUntilGone("tutorial_dialog");
}

// Two fingers on the room's info button in one frame open its guide once, whichever guide the
// room's game type shows: closing it leaves the room, not a second copy of the same guide.
class TwoFingersOnTheInfoButton : public JourneyTest,
                                  public ::testing::WithParamInterface<const char*> {};

TEST_P(TwoFingersOnTheInfoButton, OpenItsGuideOnce) {
  const std::string prefab = GetParam();
  for (const auto& type : server.GameModel<GameTypeListMessage>("GameTypeList").gameTypeMessages) {
    type->introPrefabName = prefab;
  }
  const std::string dialog = prefab.empty() ? "game_type_intro_dialog" : prefab;
  Boot();
  player.EnterRoom("Moonlit Garden");
  player.WaitFor("Top/Info");
  player.Wait(1);
  player.ClickInOneFrame({"Top/Info", "Top/Info"});
  player.WaitFor(dialog);
  player.Wait(1);
  player.Tap(dialog + "/Panel/Body/Ok");
  player.Wait(1.5);
  EXPECT_TRUE(player.SeesNo(dialog)) << "a second " << dialog << " came up";
}

INSTANTIATE_TEST_SUITE_P(Guides, TwoFingersOnTheInfoButton,
                         ::testing::Values("", "tutorial_dialog"));

}  // namespace
}  // namespace Tarnix::Game::Bingo
