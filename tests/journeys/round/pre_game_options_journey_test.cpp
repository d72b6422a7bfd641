#include <cstdlib>
#include <string>

#include "engine/input/pointer_event.h"
#include "engine/ui/controls/button.h"
#include "game/bingo/options/pre_game_option_purchase.h"
#include "game/bingo/power_ups/power_up_controller.h"
#include "game/shell/navigation/application_controller.h"
#include "game_data/round/bingo_game_stats.h"
#include "game_data/round/bingo_room_interfaces.h"
#include "protocol/messages/bingo/setup/game_type.gen.h"
#include "protocol/messages/bingo/setup/start_round.gen.h"
#include "tests/journeys/round/pre_game_offer_journey.h"
#include "tests/support/engine/sight.h"

namespace Tarnix::Game::Bingo {
namespace {

using namespace Testing;

constexpr char kOffer[] = "pre_game_game_option_view";

/// The extras sold ahead of a round are spread over the rooms, one to a room: Lantern Festival
/// sells five more of its sixty balls for 3 gems, Aurora Peaks two more chests for 4 gems, and
/// Velvet Skyline a round that begins with a level 2 Free Daub for 5 gems. Each is paid for with
/// the round, once, and is the only extra its room asks about.
class PreGameOptionsJourney : public PreGameOfferJourney {
 protected:
  static std::string RoomState() { return GamePlayer::RoomState(); }

  void PickOneCard(const char* room = "Lantern Festival", int level = 2) {
    StoredAtLevel(level);
    ChooseCardsIn(room, 1);
  }

  /// The offer of one state, as it shows.
  void WaitForOffer(const std::string& state, const std::string& header) {
    player.WaitUntil(state, [&] { return RoomState() == "Base Layer." + state; }, 10);
    player.WaitFor(std::string(kOffer) + "/Panel/Buy", 5);
    player.Wait(0.5);
    EXPECT_EQ(player.Read(std::string(kOffer) + "/Panel/Title/Label"), header);
  }

  /// Buys the offer on show; the round then starts with no other extra asked about.
  void BuyItAndStart(int64_t gems, int64_t tickets, int32_t option) {
    EXPECT_EQ(Balance(Currencies::Gems), gemsBefore)
        << "Nothing is charged before the round is asked for.";
    player.Tap("pre_game_game_option_view/Panel/Buy");
    player.WaitUntil(
        "the start",
        [this] {
          EXPECT_EQ(RoomState().find("Base Layer.PreGame"), std::string::npos)
              << "a second extra asked about: " << RoomState();
          return server.CountCalls<GenerateAndStartBingoGameMessage>() == 1;
        },
        10);
    EXPECT_EQ(Balance(Currencies::Gems), gemsBefore - gems);
    EXPECT_EQ(Balance(Currencies::Tickets), ticketsBefore - tickets);
    EXPECT_EQ(LastStart()->selectedGameOptions, (std::vector<int32_t>{option}));
    player.WaitUntil("the race", [] { return RoomState() == "Base Layer.Race"; }, 60);
    player.Wait(0.5);
  }
};

TEST_F(PreGameOptionsJourney, LanternFestivalsMoreBallsAreChargedOnceAndDealt) {
  PickOneCard();
  WaitForOffer("PreGameExtraBallsPurchase", "More Balls");
  player.Screenshot("pre_game_extra_balls");
  EXPECT_EQ(player.Read("pre_game_game_option_view/Panel/Buy/Price"), "3");
  EXPECT_EQ(player.Read("pre_game_game_option_view/Panel/Buy/Label"), "+5 balls");
  EXPECT_TRUE(player.SeesNo("pre_game_game_option_view/Panel/Watch")) << "No video is ready.";
  BuyItAndStart(3, 3, 3);
  player.Screenshot("pre_game_round");
  EXPECT_EQ(BingoGameStats::CurrentInstance().ExtraChestsCount, 0);
  const int ballsLeft =
      std::atoi(player.Read("bingo_info_and_bingo_left_canvas/Panel/BallsLeft/Count").c_str());
  EXPECT_GT(ballsLeft, 60) << "Sixty balls, and the five bought.";
  EXPECT_LE(ballsLeft, 65);
  EXPECT_EQ(server.CountCalls<GenerateAndStartBingoGameMessage>(), 1);
  ExpectServerAgrees();
}

TEST_F(PreGameOptionsJourney, AuroraPeaksMoreChestsAreChargedOnceAndCounted) {
  PickOneCard("Aurora Peaks", 9);
  WaitForOffer("PreGameExtraChestsPurchase", "More Chests");
  player.Screenshot("pre_game_extra_chests");
  EXPECT_EQ(player.Read("pre_game_game_option_view/Panel/Buy/Label"), "+2 chests");
  EXPECT_EQ(player.Read("pre_game_game_option_view/Panel/Buy/Price"), "4");
  BuyItAndStart(4, 5, 5);
  EXPECT_EQ(BingoGameStats::CurrentInstance().ExtraChestsCount, 2);
  ExpectServerAgrees();
}

TEST_F(PreGameOptionsJourney, VelvetSkylinesHeadStartIsChargedOnceAndBeginsTheRound) {
  PickOneCard("Velvet Skyline", 6);
  WaitForOffer("PreGamePowerUpPurchase", "Head Start");
  player.Screenshot("pre_game_power_up");
  EXPECT_EQ(player.Read("pre_game_game_option_view/Panel/Info"),
            "Begin this round with a level 2 Free Daub already working.");
  EXPECT_EQ(player.Read("pre_game_game_option_view/Panel/Buy/Price"), "5");
  BuyItAndStart(5, 5, 7);
  const auto room = ApplicationController::Instance()->GetBingoRoomController();
  EXPECT_EQ(room->PowerUpController()->UsedPowerUpsForFree().GetTotalCount(1, 2), 1)
      << "The round began with the Free Daub.";
  ExpectServerAgrees();
}

// A game type whose head start names a power-up that the game doesn't have offers none, bought or
// for a video: the round starts without asking, and nothing but the cards is paid.
TEST_F(PreGameOptionsJourney, AHeadStartOfAPowerUpTheGameLacksIsNotOffered) {
  for (auto& type : server.GameModel<GameTypeListMessage>("GameTypeList").gameTypeMessages) {
    if (type->preGamePowerUpId > 0) type->preGamePowerUpId = 999;
    if (type->freePreGamePowerUpId > 0) type->freePreGamePowerUpId = 999;
  }
  PickOneCard("Velvet Skyline", 6);
  player.WaitUntil(
      "the start",
      [this] {
        EXPECT_NE(RoomState(), "Base Layer.PreGamePowerUpPurchase") << "an offer of nothing";
        return server.CountCalls<GenerateAndStartBingoGameMessage>() == 1;
      },
      10);
  EXPECT_TRUE(LastStart()->selectedGameOptions.empty());
  EXPECT_EQ(Balance(Currencies::Gems), gemsBefore);
  player.WaitUntil("the race", [] { return RoomState() == "Base Layer.Race"; }, 60);
  ExpectServerAgrees();
}

TEST_F(PreGameOptionsJourney, SkippingTheOfferCostsNothingButTheCards) {
  PickOneCard();
  player.WaitUntil(
      "the offer", [&] { return RoomState() == "Base Layer.PreGameExtraBallsPurchase"; }, 10);
  player.WaitFor(std::string(kOffer) + "/Panel/Skip", 5);
  player.Wait(0.4);
  player.Tap(std::string(kOffer) + "/Panel/Skip");
  player.WaitUntil(
      "the start", [this] { return server.CountCalls<GenerateAndStartBingoGameMessage>() == 1; },
      10);
  EXPECT_EQ(Balance(Currencies::Gems), gemsBefore);
  EXPECT_EQ(Balance(Currencies::Tickets), ticketsBefore - 3);
  EXPECT_TRUE(LastStart()->selectedGameOptions.empty());
  player.WaitUntil("the race", [] { return RoomState() == "Base Layer.Race"; }, 60);
  ExpectServerAgrees();
}

TEST_F(PreGameOptionsJourney, AnOfferThePlayerCantAffordKeepsItsDialog) {
  SetStoredBalance(Currencies::Gems, 2);
  PickOneCard();
  WaitForOffer("PreGameExtraBallsPurchase", "More Balls");
  player.Tap("pre_game_game_option_view/Panel/Buy");
  player.WaitFor("currency_store_dialog/Pages/Gems", 5);
  player.Wait(0.6);
  player.Screenshot("pre_game_short_of_gems");
  EXPECT_TRUE(player.Sees(kOffer));
  EXPECT_EQ(RoomState(), "Base Layer.PreGameExtraBallsPurchase");
  EXPECT_EQ(Balance(Currencies::Gems), 2);
  EXPECT_EQ(server.CountCalls<GenerateAndStartBingoGameMessage>(), 0);
}

// The offer answers once: a second answer in the frame of the first, before the room has moved on,
// as two taps or the offer's passing and a tap may make, neither charges it twice nor names it
// twice.
TEST_F(PreGameOptionsJourney, AnOfferAnsweredTwiceInOneFrameIsChargedOnce) {
  PickOneCard();
  WaitForOffer("PreGameExtraBallsPurchase", "More Balls");
  player.ClickInOneFrame({"pre_game_game_option_view/Panel/Buy",
                          "pre_game_game_option_view/Panel/Buy",
                          "pre_game_game_option_view/Panel/Skip"});
  player.WaitUntil(
      "the start", [this] { return server.CountCalls<GenerateAndStartBingoGameMessage>() == 1; },
      10);
  EXPECT_EQ(Balance(Currencies::Gems), gemsBefore - 3);
  EXPECT_EQ(Balance(Currencies::Tickets), ticketsBefore - 3);
  EXPECT_EQ(LastStart()->selectedGameOptions, (std::vector<int32_t>{3}));
  player.WaitUntil("the race", [] { return RoomState() == "Base Layer.Race"; }, 60);
  EXPECT_EQ(server.CountCalls<GenerateAndStartBingoGameMessage>(), 1);
  ExpectServerAgrees();
}

// Two fingers on Buy in one frame while short of gems open one store, and no second one waits
// behind it.
TEST_F(PreGameOptionsJourney, BuyTwiceInOneFrameShortOfGemsOpensOneStore) {
  SetStoredBalance(Currencies::Gems, 2);
  PickOneCard();
  WaitForOffer("PreGameExtraBallsPurchase", "More Balls");
  const auto press = player.PressWithTwoFingers("pre_game_game_option_view/Panel/Buy");
  player.ExpectOneStoreThenBackTo(press, kOffer);
  EXPECT_EQ(Balance(Currencies::Gems), 2);
}

}  // namespace
}  // namespace Tarnix::Game::Bingo
