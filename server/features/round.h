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
/// Counts every round dealt, so that what is counted within one round starts again at the next.
int64_t DealNumber(Call& call);
/// The room that the last round was dealt in, 0 when none is: the completion is paid by its table,
/// whichever room it names.
int DealtRoom(Call& call);

/// A tournament's round, which its start marks the deal with once `Start` has dealt it; an
/// ordinary start clears the mark. The tournament's completion is taken only for a round of the
/// same tournament and match, once.
struct TournamentDeal {
  enum class Kind { None, Regular, Flash };
  Kind kind = Kind::None;
  /// The regular tournament's id, or the flash bracket's.
  int id = 0;
  int match = 0;

  bool operator==(const TournamentDeal&) const = default;
};
void MarkTournamentDeal(Call& call, const TournamentDeal& deal);
TournamentDeal DealtTournament(Call& call);
/// The tournament has recorded the round, so the deal counts for it no more.
void ForgetTournamentDeal(Call& call);

}  // namespace RoundStart
}  // namespace Tarnix::Server
