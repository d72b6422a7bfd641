#include "base/format.h"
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

// A room whose patterns hold no line, Sunny Harbour's four corners: the player claims a card once
// its corners are daubed, never for a line, which there would be a false claim that locks the card.
TEST_F(BingoClaimJourney, ARoomOfItsOwnPatternIsClaimedByThemAndNeverByALine) {
  Boot();
  player.SetGameSpeed(3);
  player.claimsTheRoomsPatterns = true;
  player.EnterRoom("Sunny Harbour");
  for (int round = 0; round < 4 && player.TrueClaims() == 0 && !HasFailure(); ++round) {
    player.StartRound({.cards = 4});
    player.WaitForTheRace();
    player.PlayItOut();
    EXPECT_EQ(player.FalseClaims(), 0) << "a claim of round " << round << " was locked";
    player.CollectRewards();
  }
  EXPECT_GT(player.TrueClaims(), 0) << "no four corners in four rounds of four cards";
}

// Two fingers on a card's BINGO! in one frame claim it once: the card is won, not locked by the
// second press, and paid once, as the server counts it.
TEST_F(BingoClaimJourney, TwoFingersOnBingoClaimTheCardOnce) {
  Boot();
  player.SetGameSpeed(3);
  player.claimsWithTwoFingers = true;
  player.EnterRoom("Moonlit Garden");
  int64_t coinsBefore = 0;
  for (int round = 0; round < 8 && player.TrueClaims() == 0 && !HasFailure(); ++round) {
    player.StartRound({.cards = 4});
    coinsBefore = Balance(Currencies::Coins);
    player.WaitForTheRace();
    player.PlayItOut();
    player.CollectRewards();
  }
  ASSERT_GT(player.TrueClaims(), 0) << "no line in eight rounds of four cards";
  EXPECT_EQ(player.FalseClaims(), 0);
  EXPECT_GE(Balance(Currencies::Coins) - coinsBefore, 25 + kCoinsPerPattern * player.TrueClaims());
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

/// A won card bursts at once, and a round that ends on a bingo lets that burst play out on the
/// cards before the end-of-round banner covers them.
TEST_F(BingoClaimJourney, ABingoBurstsOnItsCardBeforeTheBanner) {
  Boot();
  player.SetGameSpeed(3);
  player.EnterRoom("Moonlit Garden");

  bool sawBurst = false;
  bool sawCheer = false;
  for (int round = 0; round < 8 && !(sawBurst && sawCheer) && !HasFailure(); ++round) {
    player.StartRound({.cards = 4});
    player.WaitForTheRace();
    int card = -1;
    player.WaitUntil(
        "a line or the end of the race",
        [&] {
          if (GamePlayer::RoomState() != "Base Layer.Race") return true;
          player.DaubWhatWasCalled();
          card = player.CardWithALine();
          return card >= 0;
        },
        400);
    if (card >= 0 && GamePlayer::RoomState() == "Base Layer.Race") {
      const int before = player.TrueClaims();
      player.ClaimBingo(card);
      if (player.TrueClaims() > before) {
        player.Wait(0.4);
        player.Screenshot("bingo_burst");
        EXPECT_TRUE(player.Sees(Format("Card ({0})/Overlays/gamecard_bingoed/Content/Rays", card)))
            << "the won card bursts";
        sawBurst = true;
      }
    }
    player.PlayItOut(false);
    if (GamePlayer::RoomState() == "Base Layer.Cheer") {
      sawCheer = true;
      EXPECT_TRUE(player.SeesNo("post_bingo_message/Panel/Ribbon/Label"))
          << "the banner waits for the last bingo's burst";
      player.WaitUntil("the banner", [] { return GamePlayer::RoomState() == "Base Layer.Banner"; });
    }
    player.CollectRewards();
  }
  EXPECT_TRUE(sawBurst) << "no line claimed in eight rounds of four cards";
  EXPECT_TRUE(sawCheer) << "no round ended on a bingo";
}

/// Lantern Festival's rounds have 60 balls. One that ends because its only card won, with balls
/// still to call, said "Out of balls!" on its banner, as though the player had lost to the count.
TEST_F(BingoClaimJourney, ARoundOfFewBallsWonWithBallsLeftDoesNotSayTheyRanOut) {
  SetStoredLevel(2);
  Boot();
  player.SetGameSpeed(3);
  player.claimsTheRoomsPatterns = true;
  player.EnterRoom("Lantern Festival");

  bool sawAWin = false;
  for (int round = 0; round < 6 && !sawAWin && !HasFailure(); ++round) {
    player.StartRound({.cards = 1});
    player.WaitForTheRace();
    player.PlayItOut();
    if (player.TrueClaims() == 1) {
      sawAWin = true;
      player.WaitFor("post_bingo_message/Panel/Ribbon/Label", 10);
      player.Screenshot("round_won_with_balls_left_banner");
      EXPECT_EQ(player.Read("post_bingo_message/Panel/Ribbon/Label"), "No more bingos!");
    }
    player.CollectRewards();
  }
  EXPECT_TRUE(sawAWin) << "the only card won in none of six rounds";
}

}  // namespace
}  // namespace Tarnix::Game::Bingo
