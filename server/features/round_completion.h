#pragma once

#include "protocol/messages/bingo/achievements.gen.h"
#include "server/feature.h"

// The end of a round: the client grants its rewards itself and reports them in one completion
// event, which is paid only for a round that the server dealt.
namespace Tarnix::Server {

/// The player's lifetime counters, which the rounds add to.
extern const UserModel<BingoUserAchievementsMessage> kAchievements;

}  // namespace Tarnix::Server

namespace Tarnix::Server::RoundsInPlay {

/// A round has been dealt and charged; its completion may now be reported once.
void Open(Call& call);
int64_t Count(Call& call);
/// The cards of the dealt rounds that are not yet completed: a client counts a round's cards once
/// it starts, and may say so, and complete a goal by them, before the round's completion arrives.
int64_t CardsInPlay(Call& call);

}  // namespace Tarnix::Server::RoundsInPlay

/// The deal of the round whose completion is being handled, for the handlers that run after the
/// completion's own (order 1 and later) and bound a score by it.
namespace Tarnix::Server::CompletedRound {

int64_t Cards(Call& call);
/// The most bingos that a card of the deal can count: each pattern of the room that the round was
/// dealt in once, and an instant bingo on every tile.
int64_t MostBingosOnACard(Call& call);

}  // namespace Tarnix::Server::CompletedRound
