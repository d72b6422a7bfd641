#pragma once

#include "protocol/messages/bingo/lobby/room.gen.h"
#include "protocol/messages/bingo/setup/game_type.gen.h"
#include "protocol/messages/bingo/setup/start_round.gen.h"
#include "protocol/messages/live_ops/currency.gen.h"
#include "server/feature.h"

// The options bought with the start of a round, priced as the room and its game type say: the
// room's setting wins, and a currency with a multiplier is charged per unit of the bet.
namespace Tarnix::Server::GameOptions {

/// The price of one option, or none when neither the room nor its game type sells it.
Ref<GameCurrencyAmountGroupMessage> OptionPrice(const Ref<GameOptionCostMessage>& gameTypeCost,
                                                const Ref<GameOptionCostMessage>& roomCost,
                                                int multiplierBase);

/// Adds what the start's options cost to `price`. An option the room doesn't sell, or one
/// chosen twice, is a `Refusal`.
void AddPrice(const RoomMessage& room, const GameTypeMessage& gameType,
              const GenerateAndStartBingoGameMessage& request,
              GameCurrencyAmountGroupMessage& price);

}  // namespace Tarnix::Server::GameOptions
