#include "client/context/game_context_controller.h"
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

// The back key folds the open menu first, as a tap elsewhere does, and only the next one asks
// whether to leave.
TEST_F(MysteryBoxHUDJourney, TheBackKeyFoldsTheOpenMenuBeforeAskingToLeave) {
  Boot();
  player.Tap("lobby_hud_view/Bottom/Games");
  player.Wait(0.5);
  ASSERT_TRUE(player.CanTap("lobby_hud_view/Bottom/Games/Menu/Slots"));
  player.PressBack();
  player.Wait(0.5);
  EXPECT_FALSE(player.CanTap("lobby_hud_view/Bottom/Games/Menu/Slots")) << "the menu stayed open";
  EXPECT_FALSE(player.SeesText("Leaving the parlour?")) << "back asked to leave at once";
  player.PressBack();
  player.Wait(0.5);
  EXPECT_TRUE(player.SeesText("Leaving the parlour?")) << "the next press asked nothing";
}

// A reply that brings the player's record back unchanged, as most replies do, leaves the open menu
// open under the finger on its way to a game: the slots open at the tap. Only a change of its lock
// folds it.
TEST_F(MysteryBoxHUDJourney, AReplyThatChangesNoLockLeavesTheMenuOpen) {
  Boot();
  player.Tap("lobby_hud_view/Bottom/Games");
  player.Wait(0.5);
  Core::GameContextController::OnGameContextUpdated().Invoke(
      {{Core::UserInfo::kGameContextKey, Ref<ProtobufMessage>()}});
  player.Wait(0.5);
  ASSERT_TRUE(player.CanTap("lobby_hud_view/Bottom/Games/Menu/Slots")) << "the menu folded";
  player.Tap("lobby_hud_view/Bottom/Games/Menu/Slots");
  EXPECT_TRUE(player.WaitFor("slots_dialog/Panel/Body/Spin", 3));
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
