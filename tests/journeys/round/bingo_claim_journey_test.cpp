#include "base/lists.h"
#include "game/bingo/post_game/bingo_user_achievements.h"
#include "protocol/messages/bingo/achievements.gen.h"
#include "tests/support/game/journey_test.h"
#include "tests/support/game/round_by_taps.h"

namespace Tarnix::Game::Bingo {
namespace {

using namespace Testing;

constexpr int kCoins = 1;
constexpr int kFourCards = 2;  // the picker's place for four cards
/// The first room pays this for each pattern won, on top of a round's 25 coins.
constexpr int64_t kCoinsPerPattern = 100;

/// A claim in the real room: four cards daubed by taps until one of them makes a line, its bingo
/// button tapped, and the win counted and paid as the server counts it.
class BingoClaimJourney : public JourneyTest {};

TEST_F(BingoClaimJourney, ATrueClaimWinsTheCardAndIsPaid) {
  Boot();
  player.SetGameSpeed(3);
  player.Tap("Play");
  player.WaitForRoom();

  // An attentive player with four cards wins about half the rounds: play until one is won.
  RoundByTaps rounds(player);
  int64_t coinsBefore = 0;
  for (int round = 0; round < 8 && rounds.TrueClaims() == 0 && !HasFailure(); ++round) {
    rounds.PickCards(kFourCards);
    coinsBefore = Balance(kCoins);
    rounds.WaitForTheRace();
    rounds.PlayToTheEnd(/*claim=*/true);
    if (rounds.TrueClaims() > 0) player.Screenshot("bingo_claim_won");
    rounds.CollectTheRewards();
  }
  ASSERT_GT(rounds.TrueClaims(), 0) << "no line in eight rounds of four cards";
  EXPECT_EQ(rounds.FalseClaims(), 0);

  const auto achievements = BingoUserAchievements::Instance();
  EXPECT_GE(achievements->CardsBingoed(), rounds.TrueClaims());
  EXPECT_GE(Balance(kCoins) - coinsBefore, 25 + kCoinsPerPattern * rounds.TrueClaims())
      << "each won pattern pays";

  ExpectServerAgrees();
  const auto stored = server.Stored<BingoUserAchievementsMessage>("BingoUserAchievements");
  EXPECT_EQ(stored->cardsBingoed, achievements->CardsBingoed());
  EXPECT_EQ(stored->cardsPlayed, achievements->CardsPlayed());
}

}  // namespace
}  // namespace Tarnix::Game::Bingo
