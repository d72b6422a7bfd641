#pragma once

#include "base/static.h"
#include "game/data/tournaments/tournament_manager.h"

namespace Tarnix::Game::Tournament {

/// What only the flash tournaments offer, beside the common contract that the router routes.
// TODO(tournaments): the flash manager over the bracket and reward models, and the rest of its
// own contract. Until then no bracket opens.
class IFlashTournamentManager : public virtual ITournamentManager {};

/// Holds the flash tournaments' manager, which the model loader installs.
class FlashTournamentManagerFactory {
 public:
  /// Before the models load, a manager with no bracket.
  static Ref<IFlashTournamentManager> GetManager() {
    return *Slot() ? *Slot() : New<IFlashTournamentManager>();
  }
  static void SetManager(Ref<IFlashTournamentManager> manager) { *Slot() = manager; }

 private:
  static Static<Ref<IFlashTournamentManager>>& Slot() {
    static Static<Ref<IFlashTournamentManager>> manager;
    return manager;
  }
};

}  // namespace Tarnix::Game::Tournament
