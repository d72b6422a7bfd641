#include "engine/animation/animator.h"
#include "engine/scene/scene.h"
#include "game/bingo/room/bingo_room_controller.h"
#include "game/bingo/round/bingo_game.h"
#include "protocol/messages/bingo/setup/start_round.gen.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;

constexpr int kGems = 2;
constexpr int kTickets = 3;
constexpr char kDialog[] = "game_options_view";
constexpr char kStart[] = "generateAndStartBingoGame";
constexpr char kExtraBalls[] = "game_options_view/Panel/Options/Option1/Switch";
constexpr char kFasterBoosts[] = "game_options_view/Panel/Options/Option2/Switch";

/// Sunny Harbour sells extra balls ahead for 5 gems and boosts that charge twice as fast for 3.
class GameOptionsJourney : public JourneyTest {
 protected:
  void PickTwoCards() {
    Boot();
    for (int i = 0; i < 8 && player.Read("lobby_hud_view/Room/Name") != "Sunny Harbour"; ++i) {
      player.Tap("lobby_hud_view/Right");
      Settle();
    }
    player.Tap("Play");
    player.WaitForRoom();
    player.WaitFor("card_picker_dialog");
    gemsBefore = Balance(kGems);
    ticketsBefore = Balance(kTickets);
    player.Tap("card_picker_view_1/Button_1");
    player.WaitFor(kDialog);
    player.Wait(0.5);
  }

  Ref<Bingo::BingoRoomController> Room() const {
    return SceneObject::Find("/Application/BingoRoom")->GetComponent<Bingo::BingoRoomController>();
  }

  int64_t gemsBefore = 0;
  int64_t ticketsBefore = 0;
};

TEST_F(GameOptionsJourney, BothOptionsAreChargedOnceWithTheCardsAndReachTheRound) {
  PickTwoCards();
  EXPECT_EQ(player.Read("game_options_view/Panel/Options/Option1/Cost"), "5");
  EXPECT_EQ(player.Read("game_options_view/Panel/Options/Option2/Cost"), "3");
  player.Tap(kExtraBalls);
  player.Tap(kFasterBoosts);
  player.Screenshot("game_options_dialog");
  EXPECT_EQ(Balance(kGems), gemsBefore) << "Nothing is charged before the round is requested.";
  player.Tap("game_options_view/Panel/Play");
  player.WaitFor("waiting_countdown_dialog");
  EXPECT_EQ(Balance(kGems), gemsBefore - 8);
  EXPECT_EQ(Balance(kTickets), ticketsBefore - 4);
  player.WaitUntilGone("waiting_countdown_dialog", 15);
  player.WaitFor("Card (0)", 30);

  const auto graph = SceneObject::Find("/Application/BingoRoom")->GetComponent<Animator>();
  EXPECT_TRUE(graph->GetBool("DidPrePurchaseExtraBalls"));
  const auto& options = Room()->SelectedGameOptions();
  EXPECT_EQ(options.size(), 2u);
  EXPECT_EQ(server.CountCalls(kStart), 1);
  ExpectServerAgrees();
}

TEST_F(GameOptionsJourney, PlayingWithoutAnyOptionCostsOnlyTheCards) {
  PickTwoCards();
  player.Tap(kExtraBalls);
  player.Tap(kExtraBalls);
  player.Tap("game_options_view/Panel/Play");
  player.WaitFor("waiting_countdown_dialog");
  EXPECT_EQ(Balance(kGems), gemsBefore);
  EXPECT_EQ(Balance(kTickets), ticketsBefore - 4);
  EXPECT_TRUE(Room()->SelectedGameOptions().empty());
  player.WaitUntilGone("waiting_countdown_dialog", 15);
  ExpectServerAgrees();
}

TEST_F(GameOptionsJourney, APlayerShortOfGemsKeepsTheDialogAndPaysNothing) {
  SetStoredBalance(kGems, 6);
  PickTwoCards();
  player.Tap(kExtraBalls);
  player.Tap(kFasterBoosts);
  player.Tap("game_options_view/Panel/Play");
  player.Wait(1);
  EXPECT_TRUE(player.Sees("message_dialog"));
  EXPECT_TRUE(player.Sees(kDialog));
  EXPECT_EQ(Balance(kGems), 6);
  EXPECT_EQ(Balance(kTickets), ticketsBefore);
  EXPECT_EQ(server.CountCalls(kStart), 0);
}

}  // namespace
}  // namespace Tarnix::Game
