#include <algorithm>
#include <cstdlib>
#include <string>

#include "base/format.h"
#include "tests/support/engine/sight.h"
#include "tests/support/game/journey_test.h"
#include "tests/support/game/round_by_taps.h"

namespace Tarnix::Game::Bingo {
namespace {

using namespace Testing;

constexpr char kOffer[] = "pre_game_game_option_view";
constexpr char kBallsLeft[] = "bingo_info_and_bingo_left_canvas/Panel/BallsLeft/Count";
/// Lantern Festival's stamps: the four 2×2 corners, tiles numbered column after column.
constexpr int kStamps[4][4] = {{0, 1, 5, 6}, {15, 16, 20, 21}, {3, 4, 8, 9}, {18, 19, 23, 24}};

/// Lantern Festival deals sixty balls and no opponents: a round ends with its last ball. Its game
/// type sells no extra balls after the round.
class LastBallClaimJourney : public JourneyTest {
 protected:
  void EnterLanternFestival() {
    SetStoredLevel(3);  // from which a round that ran out of balls may sell more
    Boot();
    for (int i = 0; i < 8 && player.Read("lobby_hud_view/Room/Name") != "Lantern Festival"; ++i) {
      player.Tap("lobby_hud_view/Right");
      Settle();
    }
    ASSERT_EQ(player.Read("lobby_hud_view/Room/Name"), "Lantern Festival");
    player.Tap("Play");
    player.WaitForRoom();
  }

  /// One card, and none of the offers before the round.
  void PickOneCard() {
    player.WaitUntil(
        "the card picker",
        [this] {
          if (player.CanTap("level_up_dialog/Close")) player.Tap("level_up_dialog/Close");
          return player.CanTap("card_picker_view_0/Button_0");
        },
        30);
    player.Wait(0.5);
    player.Tap("card_picker_view_0/Button_0");
    for (const char* state :
         {"PreGameExtraBallsPurchase", "PreGameExtraChestsPurchase", "PreGamePowerUpPurchase"}) {
      player.WaitUntil(
          state, [&] { return RoundByTaps::RoomState() == std::string("Base Layer.") + state; },
          10);
      player.WaitFor(std::string(kOffer) + "/Panel/Skip", 5);
      player.Wait(0.4);
      player.Tap(std::string(kOffer) + "/Panel/Skip");
    }
    player.WaitUntil("the countdown", [this] {
      if (player.CanTap("auto_daub_dialog/Panel/Skip")) player.Tap("auto_daub_dialog/Panel/Skip");
      return RoundByTaps::RoomState() == "Base Layer.RequestAndCountdown";
    });
  }

  /// Daubs every ball of the race, keeping the claim until the train has let its last one go.
  void DaubToTheLastBall(RoundByTaps& round) {
    round.WaitForTheRace();
    player.SetGameSpeed(4);
    player.WaitUntil(
        "the last ball",
        [&] {
          round.DaubWhatWasCalled();
          return player.Sees(kBallsLeft) && BallsLeft() == 0;
        },
        240);
    player.SetGameSpeed(1);
    player.Wait(0.4);
    round.DaubWhatWasCalled();
  }

  static bool HasAStamp() {
    return std::ranges::any_of(kStamps, [](const int(&stamp)[4]) {
      return std::ranges::all_of(stamp, [](int tile) {
        return !Sight::Named(Format("Card (0)/Tiles/Tile{0}/Daub", tile)).empty();
      });
    });
  }

  int BallsLeft() { return std::atoi(player.Read(kBallsLeft).c_str()); }
};

TEST_F(LastBallClaimJourney, AClaimAsTheLastBallLandsWinsTheRound) {
  EnterLanternFestival();
  RoundByTaps round(player);
  // Each deal is new: play until one leaves a stamp to claim with the last ball.
  bool claimed = false;
  for (int deal = 0; deal < 6 && !claimed; ++deal) {
    PickOneCard();
    DaubToTheLastBall(round);
    claimed = HasAStamp();
    if (claimed) {
      player.Tap("BINGO!");
      player.WaitFor("Card (0)/Overlays/gamecard_bingoed", 3);
    }
    player.WaitUntil(
        "the end of the race", [] { return RoundByTaps::RoomState() != "Base Layer.Race"; }, 20);
    // This game type sells no balls after the round: an offer would add none.
    EXPECT_EQ(RoundByTaps::RoomState(), "Base Layer.Banner");
    if (RoundByTaps::RoomState() == "Base Layer.ExtraBallsEntrance") {
      player.WaitFor("end_of_game_upsell_dialog/Panel/Body/Buttons/Skip", 10);
      player.Wait(0.8);
      player.Screenshot("last_ball_claim_upsell");
      ADD_FAILURE() << "offered " << player.Read("end_of_game_upsell_dialog/Panel/Body/Offer/Count")
                    << " balls";
      player.Tap("end_of_game_upsell_dialog/Panel/Body/Buttons/Skip");
    }
    player.WaitFor("post_bingo_reward_dialog", 30);
    player.Wait(1.5);
    if (claimed) {
      player.Screenshot("last_ball_claim_rewards");
      EXPECT_FALSE(player.SeesText("No bingo this time")) << player.DescribeScreen();
    }
    round.CollectTheRewards();
  }
  ASSERT_TRUE(claimed) << "no deal left a stamp to claim";
  ExpectServerAgrees();
}

}  // namespace
}  // namespace Tarnix::Game::Bingo
