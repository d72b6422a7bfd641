/*
 * Holds the one timer delegate that the default world-map timer view calls; while it is empty, the
 * caller gets a handle that does nothing.
 */
#include "game_data/tournaments/i_tournament_manager.h"

namespace Tarnix::Game::Tournament {
namespace {

ITournamentManager::WorldMapTimer& ServedTimer() {
  // Built on first use, so constants in other files can fill it during static initialisation.
  static ITournamentManager::WorldMapTimer timer;
  return timer;
}

}  // namespace

ITournamentManager::WorldMapTimerServed::WorldMapTimerServed(WorldMapTimer timer) {
  ServedTimer() = std::move(timer);
}

Ref<Core::IDisposable> ITournamentManager::PresentTournamentWorldMapTimerView(
    const std::string& viewManagerName) {
  if (const WorldMapTimer& timer = ServedTimer()) return timer(*this, viewManagerName);
  return New<NothingPresented>();
}

}  // namespace Tarnix::Game::Tournament
