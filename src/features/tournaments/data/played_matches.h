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
  /// Into the last round of the last match; ignored while there is no round to take it (the
  /// round is added when it starts).
  void AddRoundResult(int score, int cardsPlayed);
  Ref<TournamentMatchUserData> AddNew();

 private:
  std::vector<Ref<UserTournamentMatchMessage>>* _messages;
  std::vector<Ref<TournamentMatchUserData>> _matchData;
};

}  // namespace Tarnix::Game::Tournament
