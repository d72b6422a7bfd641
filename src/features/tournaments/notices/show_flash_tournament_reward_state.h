#pragma once

#include "game_data/navigation/app_state_machine_behaviour.h"

namespace Tarnix::Game::Tournament {

/// Entering its state queues a dialog for each unclaimed flash bracket reward, then for each
/// super bracket reward.
class ShowFlashTournamentRewardStateMachineBehaviour final : public AppStateMachineBehaviour {
 private:
  void HandleStateEntered() override;
};

}  // namespace Tarnix::Game::Tournament
