/*
 * Handles the client's side of entering a match: PayEntry takes the cost from the player's
 * currencies, and MarkMatchPaid records the payment.
 */
#include "features/tournaments/tournament_entry.h"

#include "game_data/currency/currency_amount_group.h"
#include "game_data/currency/currency_manager.h"

namespace Tarnix::Game::Tournament {

Ref<GameCurrencyAmountGroupMessage> PayEntry(const Ref<Currency::ICurrencyCost>& cost) {
  const auto currencies = Currency::CurrencyManagerFactory::GetCurrencyManager();
  const bool costIsValid = Currency::IsValid(cost);
  // Checked before any spending. Null means refused, while a cost that isn't valid still returns a
  // group, just without amounts.
  if (costIsValid && !currencies->CheckIfUserCanAffordAll(*cost)) return nullptr;
  if (costIsValid) currencies->SpendAllCurrency(*cost);
  auto costGroup = New<GameCurrencyAmountGroupMessage>();
  if (costIsValid) Currency::InitializeFromICurrencyCost(*costGroup, cost);
  return costGroup;
}

void MarkMatchPaid(IUserTournamentRoomData& record, int matchId) {
  const auto matches = record.MatchData();
  // Match ids start at 1: with three matches, id 2 picks index 1, while 0 or 4 adds a match.
  const auto match = matchId >= 1 && matchId <= static_cast<int>(matches.size())
                         ? matches[matchId - 1]
                         : record.AddNewMatchData();
  match->SetIsPaid(true);
}

}  // namespace Tarnix::Game::Tournament
