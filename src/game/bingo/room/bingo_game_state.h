#pragma once

#include "game_data/navigation/app_state_machine_behaviour.h"
#include "game_data/round/bingo_room_interfaces.h"

namespace Tarnix::Game::Bingo {

/// Base of a room's state that needs nothing but the room: its data source and delegate.
class BingoGameStateMachineBehaviour : public AppStateMachineBehaviour, public IBingoRoomState {
 protected:
  void HandleStateMachineEntered() override {}
};

}  // namespace Tarnix::Game::Bingo
