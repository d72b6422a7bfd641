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
/// A bet outside the room's range, or off its steps, is a `Refusal`. Remembers the bet of the round
/// that is being dealt.
void OpenRound(Call& call, const RoomMessage& room, const GameTypeMessage& gameType,
               int betPerCard);
/// A `Refusal` for a completion whose bet isn't the round's, or whose payouts the bet couldn't
/// earn.
void CheckCompletion(Call& call, const CompleteBingoGameChangeEventMessage& round);

}  // namespace Tarnix::Server::EnergyBets
