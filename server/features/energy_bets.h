#pragma once

#include "protocol/messages/bingo/lobby/room.gen.h"
#include "protocol/messages/bingo/round/round_completion.gen.h"
#include "protocol/messages/bingo/setup/game_type.gen.h"
#include "server/feature.h"

// Tickets staked on every card of a round, in a room whose game type bets: the start charges the
// bet on each card, and the completion may report only the tiers of the room's pay table that
// the bet opened, as often as the round's bingoed cards allow.
namespace Tarnix::Server::EnergyBets {

bool CanBet(const GameTypeMessage& gameType);
/// The bet on each card of a round that is being dealt, 0 for a room that doesn't bet or a start
/// without a bet. A bet outside the room's range, or off its steps, is a `Refusal`.
int BetOfRound(const RoomMessage& room, const GameTypeMessage& gameType, int betPerCard);
/// A `Refusal` for a completion of a round dealt at that bet whose bet isn't it, or whose payouts
/// the bet couldn't earn. A round dealt without a bet pays no tier, whatever bet it names.
void CheckCompletion(Call& call, const CompleteBingoGameChangeEventMessage& round, int dealtBet);
/// The room's pay-table tickets for that count (of bingoed cards, or of a card's patterns) at that
/// bet: the tier of the largest threshold at or below the count that the bet opens.
int64_t Payout(const RoomMessage& room, int count, int betPerCard);
/// The room's multiplier of a round's rewards at that bet, 1 without one.
int64_t RewardMultiplier(const RoomMessage& room, int betPerCard);

}  // namespace Tarnix::Server::EnergyBets
