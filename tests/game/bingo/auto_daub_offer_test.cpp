#include <gtest/gtest.h>

#include <climits>

#include "game/bingo/auto_daub/auto_daub_purchase.h"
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

}  // namespace
}  // namespace Tarnix::Game::Bingo::Testing
