#pragma once

#include <vector>

#include "game_data/tournaments/tournament_match_user_data.h"
#include "protocol/messages/features/tournament_user.gen.h"

namespace Tarnix::Game::Tournament {

/// The matches of one of the player's tournament records, regular or flash: each wraps the match
/// message it writes into, and a new match goes into the record's message too.
class PlayedMatches {
 public:
  /// `messages` belongs to the record's message, which outlives this.
  explicit PlayedMatches(std::vector<Ref<UserTournamentMatchMessage>>& messages);

  const std::vector<Ref<TournamentMatchUserData>>& Data() const { return _matchData; }
  /// A round scored: the last match's next, as the server adds it when the round's result comes.
  /// A round joins its match only then, so that the record kept on the device never holds a round
  /// that the server has no result of. Ignored while there is no match to take it.
  void AddRoundResult(int score, int cardsPlayed);
  Ref<TournamentMatchUserData> AddNew();

 private:
  std::vector<Ref<UserTournamentMatchMessage>>* _messages;
  std::vector<Ref<TournamentMatchUserData>> _matchData;
};

}  // namespace Tarnix::Game::Tournament
