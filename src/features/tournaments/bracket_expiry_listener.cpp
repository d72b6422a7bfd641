#include "features/tournaments/bracket_expiry_listener.h"

namespace Tarnix::Game::Tournament {

void BracketExpiryListener::OnEventReceived(const Events::TournamentExpiredEvent& event) {
  const auto& ids = event.ExpiredTournamentIds();
  if (!ids.empty() && ids.front().IsFlashTournament()) OnBracketExpired();
}

void BracketExpiryListener::AttachToEvents() {
  Events::EventManager::AttachListener<Events::TournamentExpiredEvent>(this);
}

void BracketExpiryListener::DetachFromEvents() {
  Events::EventManager::DetachListener<Events::TournamentExpiredEvent>(this);
}

}  // namespace Tarnix::Game::Tournament
