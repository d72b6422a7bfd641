/*
 * Wraps a record's match messages and keeps the list of wrappers in step with the list of
 * messages.
 */
#include "features/tournaments/data/played_matches.h"

namespace Tarnix::Game::Tournament {

PlayedMatches::PlayedMatches(std::vector<Ref<UserTournamentMatchMessage>>& messages)
    : _messages(&messages) {
  for (const auto& match : messages) _matchData.push_back(New<TournamentMatchUserData>(match));
}

void PlayedMatches::AddRoundResult(int score, int cardsPlayed) {
  if (_matchData.empty()) return;
  const auto round = _matchData.back()->AddRound();
  round->SetScore(score);
  round->SetCardsPlayed(cardsPlayed);
}

Ref<TournamentMatchUserData> PlayedMatches::AddNew() {
  auto message = New<UserTournamentMatchMessage>();
  // The same message goes into the record and the wrapper, so rounds added later through the
  // wrapper land in the record.
  _messages->push_back(message);
  auto match = New<TournamentMatchUserData>(message);
  _matchData.push_back(match);
  return match;
}

}  // namespace Tarnix::Game::Tournament
