#pragma once

#include "protocol/messages/bingo/lobby/room.gen.h"
#include "protocol/messages/bingo/setup/game_type.gen.h"
#include "protocol/messages/bingo/setup/start_round.gen.h"
#include "protocol/messages/core/currency.gen.h"
#include "server/feature.h"

// The offers made just before a round: more balls, more chests and a power-up, each sold at the
// price that the room or its game type sets, or given for one token that a video granted.
namespace Tarnix::Server::PreGameOptions {

/// Adds what the start's pre-game options cost to `price`. One that the room doesn't offer, or
/// doesn't offer the player yet, is a `Refusal`.
void AddPrice(Call& call, const RoomMessage& room, const GameTypeMessage& gameType,
              const GenerateAndStartBingoGameMessage& request,
              GameCurrencyAmountGroupMessage& price);

/// The balls that the start's pre-game options add once the round's own have run out.
int64_t ExtraBalls(const RoomMessage& room, const GameTypeMessage& gameType,
                   const GenerateAndStartBingoGameMessage& request);
/// The power-up that the option gives, bought or for a token, and its charge level.
struct PowerUp {
  int powerUpId = 0;
  int level = 0;
};
PowerUp PowerUpOf(const RoomMessage& room, const GameTypeMessage& gameType, bool free);

/// The chests that they add to the round's own, before the bet multiplies them.
int64_t ExtraChests(const RoomMessage& room, const GameTypeMessage& gameType,
                    const GenerateAndStartBingoGameMessage& request);

}  // namespace Tarnix::Server::PreGameOptions
