#pragma once

#include <vector>

#include "protocol/messages/bingo/achievements.gen.h"
#include "server/feature.h"
#include "server/features/round.h"

// The end of a round: the client grants its rewards itself and reports them in one completion
// event, which is paid only for a round that the server dealt.
namespace Tarnix::Server {

/// The player's lifetime counters, which the rounds add to.
extern const UserModel<BingoUserAchievementsMessage> kAchievements;

}  // namespace Tarnix::Server

namespace Tarnix::Server::RoundsInPlay {

/// The rounds that were dealt and are neither completed nor refunded.
int64_t Count(Call& call);
/// The cards of those rounds: a client counts a round's cards once it starts, and may say so, and
/// complete a goal by them, before the round's completion arrives.
int64_t CardsInPlay(Call& call);

}  // namespace Tarnix::Server::RoundsInPlay

/// The deal of the round whose completion is being handled, for the handlers that run after the
/// completion's own (order 1 and later) and bound a score by it.
namespace Tarnix::Server::CompletedRound {

int64_t Cards(Call& call);
/// The most bingos that the deal's cards can make, together: each card the room's patterns that
/// the deal's balls and the round's power-ups can complete, over the ways that they may lie.
int64_t MostBingos(Call& call);
/// The most that a score counting, for each claim of a bingo, the bingos of its card can reach:
/// the sum over the cards of each one's bingos by its claims (`ClaimsOfCard`), over the ways that
/// they may lie.
int64_t MostBingoScore(Call& call);
/// Each way that the most bingos of the deal's cards may lie on them, by card: the free daubs of
/// a power-up that reaches only some cards (an Instant Bingo's tile at its first levels) on the
/// cards of each choice of as many as it reaches, and the instant bingos on the cards with the
/// most patterns. A score that grows with every card's bingos is at most its largest over these.
std::vector<std::vector<int64_t>> BingosOnCards(Call& call);
/// The most bingo claims that a card of the deal with that many bingos could make: one, where the
/// room's card is locked by its first bingo (its claim counts every pattern complete by then), else
/// one a bingo.
int64_t ClaimsOfCard(Call& call, int64_t bingos);
/// The server's time of the deal; 0 for the tutorial's round and for a deal kept from before the
/// server noted it.
int64_t StartedAt(Call& call);
/// The tournament and match that the deal was dealt for; none for an ordinary round.
RoundStart::TournamentDeal Tournament(Call& call);
/// The tournament has recorded the round.
void ForgetTournament(Call& call);
/// The deal of the last completed round, which its chests draw from; without cards for a round
/// completed before the server kept it.
const GameDataMessage& Deal(Call& call);
/// Takes that many of the chests that the last completed round won: the chest tiles that it
/// reported daubed, as far as its deal and power-ups could put them where they can be daubed, and
/// those that its pre-game option added, by its bet's multiplier. False, taking none, when fewer
/// are left. A player whose last round was completed before the server counted them opens that
/// round's once, unbound.
bool TakeChests(Call& call, int64_t count);
/// The last completed round won that many chests, to be opened in its post-game or not at all.
void KeepChests(Call& call, int64_t chests);

}  // namespace Tarnix::Server::CompletedRound
