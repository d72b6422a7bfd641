/*
 * Gives a tournament the factor that goes with a currency id, out of the server's message. The
 * tickets id comes from a source that all instances share.
 */
#include "game_data/tournaments/tournament_score_multiplier_data.h"

#include "base/static.h"
#include "client/context/shared_constants.h"
#include "protocol/messages/core/collections.gen.h"

namespace Tarnix::Game::Tournament {
namespace {

Static<Delegate<int()>> ticketsCurrencyId;

}  // namespace

// The schedule reads the member, since the parameter may be null; _message must stay declared
// before it.
TournamentScoreMultiplierData::TournamentScoreMultiplierData(
    Ref<TournamentScoreMultiplierDataMessage> message)
    : _message(message ? message : New<TournamentScoreMultiplierDataMessage>()),
      _rankSchedule(_message->rankMultiplierSchedule) {}

void TournamentScoreMultiplierData::SetTicketsCurrencyIdSource(Delegate<int()> source) {
  *ticketsCurrencyId = std::move(source);
}

int TournamentScoreMultiplierData::GetMultiplierForCurrency(int currencyId) const {
  const auto constants = Core::SharedConstants::Instance();
  if (currencyId == constants->CashCurrencyId()) return _message->cash;
  if (currencyId == constants->FavorCurrencyId()) return _message->favor;
  // The source is asked at each lookup, so setting it later still takes effect.
  if (*ticketsCurrencyId && currencyId == (*ticketsCurrencyId)()) return _message->energy;
  return 0;
}

}  // namespace Tarnix::Game::Tournament
