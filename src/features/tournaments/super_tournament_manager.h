#pragma once

#include "core/lifecycle/managed_singleton.h"

namespace Tarnix::Game::Tournament {

// TODO(tournaments): the manager itself. Until then no super tournament runs.
class SuperTournamentManager final : public Core::ManagedSingleton<SuperTournamentManager> {
 public:
  bool CanUserParticipate() const { return false; }
  bool IsUserParticipating() const { return false; }
  int BracketId() const { return -1; }
};

}  // namespace Tarnix::Game::Tournament
