/*
 * Keeps the boards of super brackets current from two directions. A whole board message arrives in
 * HandleDataUpdated and replaces one bracket's rows, while a finished round moves the player's own
 * row through UpdatePlayerRank. Each row reads and writes its progress in its message, so no
 * second copy of the totals has to be kept in step.
 */
#include "features/tournaments/super/super_tournament_leaderboard.h"

#include "engine/runtime/time.h"
#include "features/tournaments/super/super_tournament_manager.h"

namespace Tarnix::Game::Tournament {
int UserSuperTournamentLeaderboardData::Score() const {
  return _message->progress ? _message->progress->score : 0;
}

int UserSuperTournamentLeaderboardData::GamesPlayed() const {
  return _message->progress ? _message->progress->gamesPlayed : 0;
}

bool UserSuperTournamentLeaderboardData::UpdateMatchData(int totalScore, int totalGamesPlayed) {
  if (!_message->progress) _message->progress = New<UserSuperTournamentProgressMessage>();
  _message->progress->score = totalScore;
  _message->progress->gamesPlayed = totalGamesPlayed;
  return true;
}

void SuperTournamentLeaderboardManager::UpdatePlayerRank(int bracketId, int score,
                                                         int totalGamesPlayed) {
  MovePlayerRow(bracketId, score, totalGamesPlayed);
}

bool SuperTournamentLeaderboardManager::UpdateLeaderboard(Delegate<void()> callback,
                                                          bool forceRefresh) {
  return RequestRefresh<GetSuperTournamentLeaderboardApiRequestHandler,
                        GetSuperTournamentLeaderboardMessage>(std::move(callback), forceRefresh);
}

void SuperTournamentLeaderboardManager::HandleDataUpdated(
    const Ref<SuperTournamentLeaderboardMessage>& message) {
  if (!message) return;
  // Old rows go before the new ones are placed, so that a player missing from the new copy doesn't
  // linger.
  ClearBracket(message->bracketId);
  const auto super = SuperTournamentManager::Instance();
  // With the player in bracket 7, a copy of bracket 6 replaces that bracket's rows but leaves the
  // update time alone.
  if (super->IsUserParticipating() && super->BracketId() == message->bracketId) {
    _lastUpdateTime = Time::Real();
  }
  PlaceRows<UserSuperTournamentLeaderboardData>(*message);
}

}  // namespace Tarnix::Game::Tournament
