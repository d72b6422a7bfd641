#include "game/bingo/power_ups/i_power_up_round.h"

#include "game_data/null_instance.h"
#include "game_data/rooms/room.h"

namespace Tarnix::Game::PowerUps {

Ref<IPowerUpRound> NullPowerUpRound::Instance() {
  return Bingo::BingoNullInstanceHelper<NullPowerUpRound>::Instance();
}

Ref<IRoom> NullPowerUpRound::Room() const {
  return NullRoom::Instance();
}

}  // namespace Tarnix::Game::PowerUps
