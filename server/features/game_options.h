#pragma once

#include "protocol/messages/bingo/lobby/room.gen.h"
#include "protocol/messages/bingo/setup/game_type.gen.h"
#include "protocol/messages/bingo/setup/start_round.gen.h"
#include "protocol/messages/core/currency.gen.h"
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

/// The balls that the option of balls paid ahead brings, as a purchase of more balls counts them:
/// the room's releases where it sets 1 or more, else its game type's, of the game type's balls; 0
/// where either is below 1.
int64_t PrePurchasedBalls(const RoomMessage& room, const GameTypeMessage& gameType);
/// The balls that the start's options pay ahead: those of `PrePurchasedBalls` where the start
/// chose the option, else 0.
int64_t PrePurchasedBalls(const RoomMessage& room, const GameTypeMessage& gameType,
                          const GenerateAndStartBingoGameMessage& request);

/// Whether the room sells more balls with the start of a round, where the client offers none once
/// the round's own run out. A price for balls that a purchase brings none of sells nothing.
bool SellsPrePurchasedBalls(const RoomMessage& room, const GameTypeMessage& gameType);

/// The multiplier of the power-up meter's charge that the room's option sells: the room's own when
/// it sets one, else its game type's; 0 when neither does.
int RoomChargeMultiplier(const RoomMessage& room, const GameTypeMessage& gameType);
/// What the start's options multiply the meter's charge by: the room's multiplier with its option,
/// else 1.
int ChargeMultiplier(const RoomMessage& room, const GameTypeMessage& gameType,
                     const GenerateAndStartBingoGameMessage& request);

}  // namespace Tarnix::Server::GameOptions
