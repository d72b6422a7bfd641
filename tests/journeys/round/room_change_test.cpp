#include <string>

#include "base/format.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game::Bingo {
namespace {

using namespace Testing;

constexpr char kFree[] = "bingo_boost_meter_view/Panel/Stock/Free";
constexpr char kCycle[] = "bingo_win_patterns_small_view/Panel/Grids/Grid0";

/// Coral Cove plays blackout with every boost free; Sunny Harbour plays four corners and charges
/// for its boosts. Nothing of the first room may stay behind in the second.
class RoomChangeJourney : public JourneyTest {
 protected:
  /// The tiles that the pattern panel beside the cards lights, in the card's order.
  std::string LitTiles() {
    std::string lit;
    for (int tile = 0; tile < 25; ++tile) {
      if (player.Sees(Format("{0}/Tile{1}/Lit", kCycle, tile))) lit += Format("{0} ", tile);
    }
    return lit;
  }

  /// Closes a level-up on the way, as a player would.
  void WaitForThePicker() {
    player.WaitUntil(
        "the card picker",
        [this] {
          if (player.CanTap("level_up_dialog/Close")) player.Tap("level_up_dialog/Close");
          return player.CanChooseCards(1);
        },
        30);
  }

  /// The patterns beside the picker, then a round of one card.
  std::string PatternsThenARound() {
    player.WaitUntil("the card picker", [this] { return player.CanChooseCards(1); }, 30);
    player.WaitFor(kCycle, 10);
    player.Wait(0.5);
    const std::string lit = LitTiles();
    player.StartRound({.cards = 1});
    player.WaitForTheRace();
    return lit;
  }
};

TEST_F(RoomChangeJourney, LeavingARoomTakesItsPatternsAndFreeBoostsWithIt) {
  SetStoredLevel(4);
  Boot();
  player.EnterRoom("Coral Cove");
  EXPECT_EQ(PatternsThenARound().size(), std::string("0 1 2 3 4 5 6 7 8 9 ").size() + 15 * 3)
      << "blackout lights every tile";
  EXPECT_TRUE(player.Sees(kFree));
  player.SetGameSpeed(4);
  player.PlayItOut(/*claim=*/false);
  player.SetGameSpeed(1);
  player.CollectRewards();
  WaitForThePicker();
  player.Tap("game_hud_root_view/Top/Home");
  player.WaitForLobby();

  player.EnterRoom("Sunny Harbour");
  EXPECT_EQ(PatternsThenARound(), "0 4 20 24 ") << "four corners, beside the picker";
  player.Wait(1);
  player.Screenshot("room_change_sunny_harbour");
  EXPECT_TRUE(player.SeesNo(kFree)) << "Coral Cove's free boosts";
  EXPECT_TRUE(player.Sees("bingo_boost_meter_view/Panel/Stock/Count"));
  ExpectServerAgrees();
}

// The reward dialog is pooled: a stake round's layout must not stay for the next room's round.
TEST_F(RoomChangeJourney, AStakeRoundsResultsLayoutStaysInItsRoom) {
  SetStoredLevel(4);
  SetStoredBalance(Currencies::Tickets, 1000);
  Boot();
  const auto roundToItsResults = [this](std::string_view room) {
    player.EnterRoom(room);
    player.StartRound({.cards = 1});
    player.WaitForTheRace();
    player.SetGameSpeed(4);
    player.PlayItOut(/*claim=*/false);
    player.SetGameSpeed(1);
    player.WaitUntil(
        "the reward dialog", [this] { return player.Sees("post_bingo_reward_dialog"); }, 60);
    player.Wait(3);
  };
  roundToItsResults("Sugar Lane");
  EXPECT_TRUE(player.Sees("post_bingo_reward_dialog/Special")) << "a stake round's own layout";
  player.CollectRewards();
  WaitForThePicker();
  player.Tap("game_hud_root_view/Top/Home");
  player.WaitForLobby();

  roundToItsResults("Moonlit Garden");
  player.Screenshot("room_change_results_after_a_stake");
  EXPECT_TRUE(player.SeesNo("post_bingo_reward_dialog/Special")) << "Sugar Lane's stake layout";
  EXPECT_TRUE(player.Sees("post_bingo_reward_dialog/Results"));
  player.CollectRewards();
  WaitForThePicker();
  ExpectServerAgrees();
}

}  // namespace
}  // namespace Tarnix::Game::Bingo
