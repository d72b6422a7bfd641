#include "game/bingo/round/game_data.h"
#include "protocol/messages/bingo/lobby/room.gen.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;

class RoomStartJourney : public JourneyTest {
 protected:
  void EnterFirstRoom() {
    Boot();
    player.EnterRoom("Moonlit Garden");
    player.WaitFor("card_picker_dialog");
  }
};

TEST_F(RoomStartJourney, TheCardPickerOffersTheRoomsCountsAndLocksThoseAboveTheCap) {
  EnterFirstRoom();
  player.Wait(0.5);
  player.Screenshot("card_picker");
  EXPECT_EQ(player.PickerCounts(), (std::vector<int>{1, 2, 4, 6}));
  EXPECT_TRUE(player.CanChooseCards(1));
  EXPECT_TRUE(player.CanChooseCards(4));
  EXPECT_FALSE(player.CanChooseCards(6)) << "Six cards need a higher level.";
  EXPECT_EQ(player.Read("card_picker_view_2/Tray/Cost"), "8");
}

// A room whose game type the client doesn't know used to be set up as if it had one.
TEST_F(RoomStartJourney, ARoomOfAnUnknownGameTypeSendsThePlayerBackToTheLobby) {
  for (const auto& room : server.GameModel<RoomListMessage>("RoomList").values) {
    if (room->roomId == 1) room->gameTypeId = 99;
  }
  Boot();
  const int64_t before = Balance(Currencies::Tickets);
  player.FindRoom("Moonlit Garden");
  player.Tap("Play");
  player.WaitForLobby();
  player.Wait(1);
  EXPECT_TRUE(player.IsInLobby());
  EXPECT_TRUE(player.SeesNo("card_picker_dialog"));
  EXPECT_EQ(Balance(Currencies::Tickets), before);
}

TEST_F(RoomStartJourney, ABetModeRoomsPickerRaisesEveryPriceWithItsStepper) {
  SetStoredLevel(6);
  Boot();
  // From level 5 the lobby first tells of the collections' second level.
  player.CloseCollectionLevelsIntro();
  player.EnterRoom("Velvet Skyline");
  player.WaitFor("card_picker_bet_modes_dialog");
  player.Wait(0.5);
  EXPECT_EQ(player.Read("card_picker_view_0/Tray/Cost"), "5");
  player.Tap("card_picker_bet_modes_dialog/Panel/Stakes/Stepper/Plus");
  player.Wait(0.2);
  EXPECT_EQ(player.Read("card_picker_view_0/Tray/Cost"), "10");
  EXPECT_EQ(player.Read("card_picker_view_2/Tray/Cost"), "40");
  player.Screenshot("card_picker_bet_modes");
}

// Two fingers on the picker's store button, or on two counts the player can't pay for, in one
// frame open one store: the second tap finds the first one up.
TEST_F(RoomStartJourney, TwoTapsInOneFrameOnThePickersWaysToTheStoreOpenOneStore) {
  EnterFirstRoom();
  player.Wait(0.5);
  player.ClickInOneFrame(
      {"card_picker_dialog/Panel/Balance/Add", "card_picker_dialog/Panel/Balance/Add"});
  player.WaitFor("currency_store_dialog");
  player.Wait(1);
  EXPECT_EQ(player.FindAll("currency_store_dialog").size(), 1u) << player.DescribeScreen();
  player.Tap("currency_store_dialog/Panel/Close");
  player.WaitUntilGone("currency_store_dialog");

  SetStoredBalance(Currencies::Tickets, 0);
  Restart();
  player.EnterRoom("Moonlit Garden");
  player.WaitFor("card_picker_dialog");
  player.Wait(0.5);
  player.ClickInOneFrame({"card_picker_view_0/Button_0", "card_picker_view_1/Button_1"});
  player.WaitFor("currency_store_dialog");
  player.Wait(1);
  EXPECT_EQ(player.FindAll("currency_store_dialog").size(), 1u) << player.DescribeScreen();
  player.Tap("currency_store_dialog/Panel/Close");
  player.WaitUntilGone("currency_store_dialog");
  player.WaitFor("card_picker_dialog");
}

}  // namespace
}  // namespace Tarnix::Game
