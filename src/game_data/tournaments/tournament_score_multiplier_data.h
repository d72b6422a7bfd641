#pragma once

#include "base/delegate.h"
#include "core/collections/schedule.h"
#include "protocol/messages/features/tournament_config.gen.h"

namespace Tarnix::Game::Tournament {

/// How a tournament weighs the parts of a round's score: each currency won, the experience, and
/// each bingo by its rank. A factor the server leaves out is 0.
class TournamentScoreMultiplierData final : public virtual Object {
 public:
  /// An absent message weighs everything 0.
  explicit TournamentScoreMultiplierData(Ref<TournamentScoreMultiplierDataMessage> message);

  /// The tickets currency's id lives with the game's constants, above this folder; the start-up
  /// tells it here. Without it no currency counts as tickets.
  static void SetTicketsCurrencyIdSource(Delegate<int()> source);

  int CashMultplier() const { return _message->cash; }
  int FavorMultiplier() const { return _message->favor; }
  int ExperienceMultiplier() const { return _message->experience; }
  int BingoMultiplier() const { return _message->bingo; }
  int EnergyMultiplier() const { return _message->energy; }

  /// Cash, favor and tickets have factors, in that order of checking; any other currency is 0.
  int GetMultiplierForCurrency(int currencyId) const;
  /// The step of the rank schedule; 0 below its lowest rank.
  int GetMultiplierForRank(int rank) const { return _rankSchedule.GetCurrentValue(rank, 0); }

 private:
  Ref<TournamentScoreMultiplierDataMessage> _message;
  Core::Schedule<int, int> _rankSchedule;
};

}  // namespace Tarnix::Game::Tournament
