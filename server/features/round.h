#pragma once

#include "protocol/messages/bingo/round/game_data.gen.h"
#include "protocol/messages/bingo/round/special_tile.gen.h"
#include "protocol/messages/bingo/setup/start_round.gen.h"
#include "server/feature.h"

// The round that the player was last dealt, which the start of a round fills and sends.
namespace Tarnix::Server {

extern const UserModel<GameDataMessage> kBingoGameData;
/// The tiles that a power-up or the deal may put on a card; some pay a currency when daubed.
extern const GameModel<SpecialTileListMessage> kSpecialTiles;

/// What the start of the round remembers for its completion and its refund.
namespace RoundStart {

/// The bet-mode multiplier that the round was dealt at, 1 without one.
int BetModeMultiplier(Call& call);
/// The round was completed, so its start can no longer be refunded.
void ForgetCharge(Call& call);
/// Charges and deals a round as "generateAndStartBingoGame" does; a tournament's start asks it
/// after its own checks.
void Start(Call& call, const GenerateAndStartBingoGameMessage& request);

}  // namespace RoundStart
}  // namespace Tarnix::Server
