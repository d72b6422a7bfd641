#pragma once

#include "protocol/messages/bingo/round/game_data.gen.h"
#include "server/feature.h"

// The round that the player was last dealt, which the start of a round fills and sends.
namespace Tarnix::Server {

extern const UserModel<GameDataMessage> kBingoGameData;

}  // namespace Tarnix::Server
