/*
 * Ties entry into a state, registered under "bingo_room", to the rewards of both tournament
 * managers; the flash manager is asked first, so its rewards come ahead of the super tournament's.
 */
#include "features/tournaments/notices/show_flash_tournament_reward_state.h"

#include "engine/animation/graph_placement.h"
#include "features/tournaments/flash/flash_tournament_manager.h"
#include "features/tournaments/super/super_tournament_manager.h"

namespace Tarnix::Game::Tournament {

void ShowFlashTournamentRewardStateMachineBehaviour::HandleStateEntered() {
  FlashTournamentManagerFactory::GetManager()->PresentRewards();
  SuperTournamentManager::Instance()->PresentRewards();
}
REGISTER_STATE_BEHAVIOUR(ShowFlashTournamentRewardStateMachineBehaviour, "bingo_room");

}  // namespace Tarnix::Game::Tournament
