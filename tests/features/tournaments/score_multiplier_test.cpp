/*
 * Checks that score multipliers built from a server message give each currency its own factor and
 * each rank its step, and that a null message yields zeros.
 */
#include <gtest/gtest.h>

#include "client/context/shared_constants.h"
#include "game_data/tournaments/tournament_score_multiplier_data.h"
#include "protocol/messages/core/collections.gen.h"
#include "tests/support/client/shared_constants_editor.h"

namespace Tarnix::Game::Tournament {
namespace {

int Tickets() {
  return 77;
}

TEST(TournamentScoreMultiplierTest, EachCurrencyHasItsFactorAndRanksStep) {
  auto message = New<TournamentScoreMultiplierDataMessage>();
  // The factors are all different, so a lookup that reads the wrong field fails.
  message->cash = 2;
  message->favor = 3;
  message->energy = 5;
  message->experience = 7;
  message->bingo = 11;
  message->rankMultiplierSchedule =
      New<IntToIntDictionaryMessage>(OrderedMap<int32_t, int32_t>{{2, 4}, {5, 9}});
  // The source is static, not part of one data object, so it is set before any lookup by 77 and
  // cleared at the end, or it would outlast this test.
  TournamentScoreMultiplierData::SetTicketsCurrencyIdSource(Tickets);
  Testing::EditSharedConstants().cashCurrencyId = 1;
  Testing::EditSharedConstants().favorCurrencyId = 2;
  const auto constants = Core::SharedConstants::Instance();

  const TournamentScoreMultiplierData data(message);
  EXPECT_EQ(data.GetMultiplierForCurrency(constants->CashCurrencyId()), 2);
  EXPECT_EQ(data.GetMultiplierForCurrency(constants->FavorCurrencyId()), 3);
  EXPECT_EQ(data.GetMultiplierForCurrency(77), 5);
  // 12345 is none of the ids set up here (1, 2 and 77): no match gives 0, not a neutral 1.
  EXPECT_EQ(data.GetMultiplierForCurrency(12345), 0);
  EXPECT_EQ(data.ExperienceMultiplier(), 7);
  EXPECT_EQ(data.BingoMultiplier(), 11);
  // Below the lowest rank key, 0; then each step holds until the next.
  EXPECT_EQ(data.GetMultiplierForRank(1), 0);
  EXPECT_EQ(data.GetMultiplierForRank(2), 4);
  EXPECT_EQ(data.GetMultiplierForRank(4), 4);
  // Rank 9 lies past the last key, 5, whose step has no upper end.
  EXPECT_EQ(data.GetMultiplierForRank(9), 9);

  const TournamentScoreMultiplierData absent(nullptr);
  // 77 is still the tickets id here, so the 0 comes from the null message.
  EXPECT_EQ(absent.GetMultiplierForCurrency(77), 0);
  EXPECT_EQ(absent.GetMultiplierForRank(5), 0);
  TournamentScoreMultiplierData::SetTicketsCurrencyIdSource(nullptr);
}

}  // namespace
}  // namespace Tarnix::Game::Tournament
