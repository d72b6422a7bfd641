#pragma once

#include <map>
#include <vector>

#include "protocol/messages/bingo/round/game_data.gen.h"
#include "protocol/messages/bingo/round/special_tile.gen.h"
#include "protocol/messages/bingo/setup/start_round.gen.h"
#include "server/feature.h"

// The rounds that the player was dealt: the last one is the model that the start fills and sends,
// and every open one is kept for its completion and its refund.
namespace Tarnix::Server {

extern const UserModel<GameDataMessage> kBingoGameData;
/// The tiles that a power-up or the deal may put on a card; some pay a currency when daubed.
extern const GameModel<SpecialTileListMessage> kSpecialTiles;

/// What the start of the round remembers for its completion and its refund.
namespace RoundStart {

/// A tournament's round, which its start marks the deal with; an ordinary start leaves it unmarked.
/// The tournament's completion is taken only for a round of the same tournament and match, once.
struct TournamentDeal {
  enum class Kind { None, Regular, Flash };
  Kind kind = Kind::None;
  /// The regular tournament's id, or the flash bracket's.
  int id = 0;
  int match = 0;

  bool operator==(const TournamentDeal&) const = default;
};

/// A round that was dealt and is not yet completed or refunded. Several may be open at once (a
/// start whose answer was lost and then given up, a round cut short by a crash), and each is
/// completed by its own report, once.
struct OpenDeal {
  /// Counts every deal made; the deal's own id.
  int64_t number = 0;
  int roomId = 0;
  /// The tickets staked on each card, 0 without a bet.
  int betPerCard = 0;
  /// The bet-mode multiplier, 1 without one.
  int betModeMultiplier = 1;
  TournamentDeal tournament;
  /// The server's time of the deal.
  int64_t dealtAt = 0;
  /// The same, for a deal that the server made while it kept every open deal; 0 for one kept from
  /// before, which was noted only when the player came back, perhaps after its round had ended.
  int64_t startedAt = 0;
  /// What the round may add to its balls and power-ups, as the server sold them in this deal: the
  /// balls of every offer taken and of the pre-game option, and the power-ups.
  int64_t extraBalls = 0;
  /// The chests that the pre-game option added, before the bet's multiplier.
  int64_t extraChests = 0;
  /// The instant purchases, each of the power-up that it fired, by power-up id; and those of a
  /// deal kept from before the server noted which power-up was bought, which may be any.
  std::map<int, int64_t> instantPowerUpsById;
  int64_t instantPowerUps = 0;
  /// What the meter's charge per daub was multiplied by in this round: the room's multiplier with
  /// the option that sells it, else 1; 0 for a deal kept from before the server noted it.
  int chargeMultiplier = 0;
  /// The stretches of play in which the round called its balls: one, one more for the balls bought
  /// before a round of the whole train, which are called before its race, and one more for each
  /// offer of balls taken, after which the round goes on. 0 for a deal kept from before they were
  /// counted.
  int64_t stretches = 0;
  /// The pre-game option's power-ups, bought and given for a token.
  int64_t preGamePowerUps = 0;
  int64_t freePreGamePowerUps = 0;
  Ref<GameDataMessage> game;
};

/// The open deals, oldest first.
std::vector<OpenDeal> OpenDeals(Call& call);
/// The deal was completed, so it can be neither completed again nor refunded.
void Close(Call& call, int64_t number);
/// Opens a deal that the caller has made and paid for, as the start does after charging.
void Open(Call& call, const GameDataMessage& game, int roomId, int betPerCard = 0,
          int betModeMultiplier = 1, const TournamentDeal& tournament = {});

/// Charges and deals a round as "generateAndStartBingoGame" does; a tournament's start asks it
/// after its own checks, with the mark of its match. The same request sent again while its deal is
/// open is that deal again, charged once.
void Start(Call& call, const GenerateAndStartBingoGameMessage& request,
           const TournamentDeal& tournament = {});
/// The number of the last deal, so that what is counted within one round starts again at the next.
int64_t DealNumber(Call& call);
/// The room that the last open round was dealt in, 0 when none is.
int DealtRoom(Call& call);
/// A quest counted that many cards of the open deals as their rounds began on the client, so the
/// client had their starts: a refund of those deals pays nothing. They are the newest deals, as
/// many as hold those cards: the round in play first, and as many before it as the count needs.
void NoteCountedByQuest(Call& call, int64_t cards);
/// The last deal bought an instant power-up, which fired that power-up, or that many more balls:
/// at an offer, after which the round goes on in a stretch of play of its own, or, without
/// `newStretch`, as balls that the round simply has more of.
void NoteInstantPowerUp(Call& call, int powerUpId);
void NoteExtraBalls(Call& call, int64_t balls, bool newStretch = true);
/// The last deal's options multiply the meter's charge by that.
void NoteChargeMultiplier(Call& call, int multiplier);

}  // namespace RoundStart
}  // namespace Tarnix::Server
