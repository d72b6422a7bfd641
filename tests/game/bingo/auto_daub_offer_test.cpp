#include <gtest/gtest.h>

#include <climits>

#include "engine/storage/settings.h"
#include "game/bingo/auto_daub/auto_daub_purchase.h"
#include "game/bingo/options/pre_game_offer_pacing.h"
#include "game_data/app_constants.h"
#include "tests/game/bingo/round_fixture.h"

namespace Tarnix::Game::Bingo::Testing {
namespace {

using AutoDaubOfferTest = RoundTest;

// The cards kept for the player's hand are the server's to say: a count below nothing keeps none
// back, so the offer never reaches past the cards the player has, and one above them all offers
// none.
TEST_F(AutoDaubOfferTest, TheCardsKeptBackComeOffTheRoundsCardsWithinTheirRange) {
  for (const auto& [minimum, most] :
       {std::pair{INT_MIN, 4}, {-3, 4}, {0, 4}, {1, 3}, {INT_MAX, 0}}) {
    AppConstants::Instance()->Data()->minimumNonAutoDaubedCards = minimum;
    const auto offer = New<AutoDaubViewController>(4, nullptr, nullptr);
    EXPECT_EQ(offer->MaxCardsAutoDaub(), most) << minimum;
    EXPECT_EQ(offer->RequestedAutoDaubCount(), most) << minimum;
    offer->OnUpdateAutoDaubCount(INT_MAX);
    EXPECT_EQ(offer->RequestedAutoDaubCount(), std::max(most, 1)) << minimum;
    offer->OnUpdateAutoDaubCount(INT_MIN);
    EXPECT_EQ(offer->RequestedAutoDaubCount(), 1) << minimum;
  }
}

// The rests between the pre-game offers and between the super tournament's summaries are counted
// in the settings file: a count there beyond the rest they ever store, from a damaged file, rests
// no longer than that, where it held the summary back for some two billion rounds.
TEST_F(AutoDaubOfferTest, ARestCountDamagedBeyondItsMostRestsNoLongerThanThat) {
  Settings::SetInt("superTournamentSummary.roundsToRest", INT_MAX);
  int rested = 0;
  while (!SuperTournamentSummaryPacing::TakeRound() && rested <= 10) ++rested;
  EXPECT_EQ(rested, SuperTournamentSummaryPacing::kRestRounds);
}

}  // namespace
}  // namespace Tarnix::Game::Bingo::Testing
