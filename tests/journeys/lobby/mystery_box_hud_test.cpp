#include "client/context/user_info.h"
#include "protocol/messages/features/mystery_box.gen.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;

class MysteryBoxHUDJourney : public JourneyTest {};

TEST_F(MysteryBoxHUDJourney, TheGamesButtonSaysFromWhichLevelUntilTheFirstGameOpens) {
  for (const char* box : {"SlotsData", "ScratcherData"}) {
    server.EditStored<MysteryBox::MysteryBoxDataMessage>(
        box, [](MysteryBox::MysteryBoxDataMessage& data) { data.minLevel = 4; });
  }
  Boot();
  EXPECT_EQ(player.Read("lobby_hud_view/Bottom/Games/Button/Locked/Label"), "Level 4");
  player.Tap("lobby_hud_view/Bottom/Games");
  player.Wait(0.5);
  EXPECT_FALSE(player.CanTap("lobby_hud_view/Bottom/Games/Menu/Slots")) << "locked, it stays shut";

  // Reaching that level opens it there and then, with no new visit to the lobby.
  Core::UserInfo::Instance()->SetLevel(4);
  player.Wait(0.5);
  player.Tap("lobby_hud_view/Bottom/Games");
  player.Wait(0.5);
  EXPECT_TRUE(player.CanTap("lobby_hud_view/Bottom/Games/Menu/Slots"));
}

TEST_F(MysteryBoxHUDJourney, ItOpensIntoTheGamesAndFoldsOnATapElsewhere) {
  Boot();
  EXPECT_FALSE(player.CanTap("lobby_hud_view/Bottom/Games/Menu/Slots"));
  player.Tap("lobby_hud_view/Bottom/Games");
  player.Wait(0.5);
  EXPECT_TRUE(player.CanTap("lobby_hud_view/Bottom/Games/Menu/Slots"));
  player.Screenshot("lobby_games_open");
  player.TapAt({900, 160});
  player.Wait(0.5);
  EXPECT_FALSE(player.CanTap("lobby_hud_view/Bottom/Games/Menu/Slots"));
  player.Tap("lobby_hud_view/Bottom/Games");
  player.Tap("lobby_hud_view/Bottom/Games");
  player.Wait(0.5);
  EXPECT_FALSE(player.CanTap("lobby_hud_view/Bottom/Games/Menu/Slots")) << "a second tap folds it";
}

// Two fingers on it in one frame open it, rather than open it and fold it straight back.
TEST_F(MysteryBoxHUDJourney, TwoFingersOnItInOneFrameOpenIt) {
  Boot();
  player.ClickInOneFrame(
      {"lobby_hud_view/Bottom/Games/Button", "lobby_hud_view/Bottom/Games/Button"});
  player.Wait(0.5);
  EXPECT_TRUE(player.CanTap("lobby_hud_view/Bottom/Games/Menu/Slots"));
}

}  // namespace
}  // namespace Tarnix::Game
