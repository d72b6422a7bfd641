#include "base/lists.h"
#include "game/bingo/post_game/bingo_user_achievements.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game::Bingo {
namespace {

using namespace Testing;

/// The first room pays this for each pattern won, on top of a round's 25 coins.
constexpr int64_t kCoinsPerPattern = 100;

/// Claims in the real room: four cards daubed by taps until one of them makes a line, its bingo
/// button tapped, and the win counted and paid as the server counts it; and a claim with no line.
class BingoClaimJourney : public JourneyTest {};

TEST_F(BingoClaimJourney, ATrueClaimWinsTheCardAndIsPaid) {
  Boot();
  player.SetGameSpeed(3);
  player.EnterRoom("Moonlit Garden");

  // An attentive player with four cards wins about half the rounds: play until one is won.
  int64_t coinsBefore = 0;
  for (int round = 0; round < 8 && player.TrueClaims() == 0 && !HasFailure(); ++round) {
    player.StartRound({.cards = 4});
    coinsBefore = Balance(Currencies::Coins);
    player.WaitForTheRace();
    player.PlayItOut();
    if (player.TrueClaims() > 0) player.Screenshot("bingo_claim_won");
    player.CollectRewards();
  }
  ASSERT_GT(player.TrueClaims(), 0) << "no line in eight rounds of four cards";
  EXPECT_EQ(player.FalseClaims(), 0);

  const auto achievements = BingoUserAchievements::Instance();
  EXPECT_GE(achievements->CardsBingoed(), player.TrueClaims());
  EXPECT_GE(Balance(Currencies::Coins) - coinsBefore, 25 + kCoinsPerPattern * player.TrueClaims())
      << "each won pattern pays";

  // Cards played and bingoed too.
  ExpectServerAgrees();
}

TEST_F(BingoClaimJourney, AFalseClaimLocksTheCardAndCostsNothing) {
  Boot();
  player.EnterRoom("Moonlit Garden");
  const int64_t tickets = Balance(Currencies::Tickets);
  player.StartRound({.cards = 1});
  player.WaitForTheRace();
  player.ClaimBingo(0);  // before a single daub
  EXPECT_EQ(player.FalseClaims(), 1);
  EXPECT_TRUE(player.Sees("Card (0)/Overlays/gamecard_locked"));
  EXPECT_EQ(Balance(Currencies::Tickets), tickets - 2);
  ExpectServerAgrees();
}

}  // namespace
}  // namespace Tarnix::Game::Bingo
