#pragma once

#include "features/tournaments/flash_tournament_leaderboard_manager.h"

namespace Tarnix::Game::Tournament {

/// A row of a super board: one running total instead of round scores.
class UserSuperTournamentLeaderboardData final
    : public BracketLeaderboardRow<UserSuperTournamentLeaderboardMessage> {
 public:
  explicit UserSuperTournamentLeaderboardData(Ref<UserSuperTournamentLeaderboardMessage> message)
      : BracketLeaderboardRow(std::move(message)) {}

  /// 0 for a row without progress.
  int Score() const override;
  bool HasPlayed() const override { return GamesPlayed() > 0; }
  int CardsPlayed() const override { return 0; }
  bool HasRoundLimit() const override { return false; }
  std::vector<int> RoundScores() const override { return _roundScores; }
  /// The total, for any round.
  std::optional<int> GetRoundScore(int) const override { return Score(); }
  bool UpdateMatchData(const std::vector<int>&, int) override { return false; }
  int GamesPlayed() const override;
  /// Sets the total, also a lower one; a row without progress gets one.
  bool UpdateMatchData(int totalScore, int totalGamesPlayed) override;

 private:
  /// A super row shows no round's score: always empty.
  const std::vector<int> _roundScores;
};

/// The model "UserSuperTournamentLeaderboardData". A copy replaces its own bracket only.
class SuperTournamentLeaderboardManager final
    : public Core::GameContextModel<SuperTournamentLeaderboardMessage>,
      public CachedBracketLeaderboard {
 public:
  static constexpr char kPropertyName[] = "UserSuperTournamentLeaderboardData";

  using CallbackWrapper = LeaderboardRefreshObserver;

  void UpdatePlayerRank(int, const std::vector<int>&, int) override {}
  void UpdatePlayerRank(int bracketId, int score, int totalGamesPlayed) override;
  bool UpdateLeaderboard(Delegate<void()> callback, bool forceRefresh) override;
  bool IsFlashTournament() const override { return false; }

  /// The model's new data: the game context hands it over, and tests their own.
  void HandleDataUpdated(const Ref<SuperTournamentLeaderboardMessage>& message) override;
};

using SuperTournamentLeaderboardManagerLocator =
    BracketLeaderboardLocator<SuperTournamentLeaderboardManager>;

}  // namespace Tarnix::Game::Tournament
