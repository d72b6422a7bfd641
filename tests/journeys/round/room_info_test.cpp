#include "engine/scene/scene_object.h"
#include "game/bingo/power_ups/power_up_controller.h"
#include "game/bingo/room/bingo_room_controller.h"
#include "game/bingo/setup/card_select_view_controller.h"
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

// The room and its card picker stay for the next visit: once the player has left, the picker's
// kept view holds nothing of the last visit's picker, nor so of its room and prices.
TEST_F(RoomInfoJourney, ALeftRoomsKeptPickerHoldsNothingOfTheVisit) {
  Boot();
  player.EnterRoom("Moonlit Garden");
  player.WaitFor("card_picker_dialog");
  player.Wait(0.6);
  const auto room =
      SceneObject::Find("/Application/BingoRoom")->GetComponent<BingoRoomController>();
  ASSERT_TRUE(room);
  const Weak<CardSelectViewController> picker = room->CardSelect();
  ASSERT_TRUE(picker);
  player.Tap("game_hud_root_view/Top/Home");
  player.WaitUntil("the lobby", [&] { return player.IsInLobby(); }, 20);
  player.Wait(1);
  EXPECT_FALSE(picker) << "the kept picker's view still holds the visit's picker";
}

// The room left after a round keeps nothing of that round, nor of the visit's power-ups: its HUD's
// provider of the round's panels goes with the visit.
TEST_F(RoomInfoJourney, ALeftRoomKeepsNothingOfItsLastRound) {
  Boot();
  player.EnterRoom("Moonlit Garden");
  const auto room =
      SceneObject::Find("/Application/BingoRoom")->GetComponent<BingoRoomController>();
  ASSERT_TRUE(room);
  player.StartRound({.cards = 1});
  player.WaitForTheRace();
  const Weak<IBingoGame> round = room->BingoGame();
  const Weak<PowerUps::PowerUpController> powerUps = room->PowerUpController();
  ASSERT_TRUE(round && powerUps);
  player.PlayItOut();
  player.CollectRewards();
  player.WaitFor("card_picker_dialog");
  player.Tap("game_hud_root_view/Top/Home");
  player.WaitUntil("the lobby", [&] { return player.IsInLobby(); }, 20);
  player.Wait(1);
  EXPECT_FALSE(round) << "the left room still keeps its last round";
  EXPECT_FALSE(powerUps) << "and the visit's power-ups";
}

}  // namespace
}  // namespace Tarnix::Game::Bingo
