/*
 * Checks only the first id of an expiry event, so a flash tournament listed second, or an empty
 * list, raises nothing.
 */
#include "features/tournaments/bracket_expiry_listener.h"

namespace Tarnix::Game::Tournament {

void BracketExpiryListener::OnEventReceived(const Events::TournamentExpiredEvent& event) {
  const auto& ids = event.ExpiredTournamentIds();
  if (!ids.empty() && ids.front().IsFlashTournament()) OnBracketExpired();
}

void BracketExpiryListener::AttachToEvents() {
  Listen<Events::TournamentExpiredEvent>(this);
}

}  // namespace Tarnix::Game::Tournament
