#pragma once

#include "features/tournaments/flash_tournament_leaderboard_manager.h"

namespace Tarnix::Game::Tournament {

/// A row of a super board: one running total instead of round scores.
class UserSuperTournamentLeaderboardData final : public IUserFlashTournamentLeaderboardData {
 public:
  explicit UserSuperTournamentLeaderboardData(Ref<UserSuperTournamentLeaderboardMessage> message);

  /// 0 for a row without progress.
  int Score() const override;
  int Rank() const override { return _message->rank; }
  void SetRank(int rank) override { _message->rank = rank; }
  int Id() const override { return _message->userId; }
  int UserId() const override { return _message->userId; }
  int EventId() const override { return _message->eventId; }
  int BracketId() const override { return _message->bracketId; }
  int TeamId() const override { return _message->teamId; }
  int IndividualRewardScheduleId() const override { return _message->individualRewardScheduleId; }
  bool HasPlayed() const override { return GamesPlayed() > 0; }
  int CardsPlayed() const override { return 0; }
  int RewardState() const override { return _message->rewardState; }
  int UserLevel() const override;
  std::optional<std::string> UserName() const override;
  std::optional<std::string> FbUserId() const override;
  bool IsPlayer() const override;
  bool HasRoundLimit() const override { return false; }
  int SelectedGameCustomizationId() const override;
  std::vector<int> RoundScores() const override { return {}; }
  /// The total, for any round.
  std::optional<int> GetRoundScore(int) const override { return Score(); }
  bool UpdateMatchData(const std::vector<int>&, int) override { return false; }
  int GamesPlayed() const override;
  /// Sets the total, also a lower one; a row without progress gets one.
  bool UpdateMatchData(int totalScore, int totalGamesPlayed) override;

 private:
  Ref<UserSuperTournamentLeaderboardMessage> _message;
};

/// The model "UserSuperTournamentLeaderboardData". A copy replaces its own bracket only.
class SuperTournamentLeaderboardManager final
    : public Core::GameContextModel<SuperTournamentLeaderboardMessage>,
      public CachedBracketLeaderboard {
 public:
  static constexpr char kPropertyName[] = "UserSuperTournamentLeaderboardData";

  using CallbackWrapper = FlashTournamentLeaderboardManager::CallbackWrapper;

  void UpdatePlayerRank(int, const std::vector<int>&, int) override {}
  void UpdatePlayerRank(int bracketId, int score, int totalGamesPlayed) override;
  bool UpdateLeaderboard(Delegate<void()> callback, bool forceRefresh) override;
  bool IsFlashTournament() const override { return false; }
  int64_t LastUpdateTime() const { return _lastUpdateTime; }

 public:
  /// The model's new data: the game context hands it over, and tests their own.
  void HandleDataUpdated(const Ref<SuperTournamentLeaderboardMessage>& message) override;

 private:
  int64_t _lastUpdateTime = 0;
};

namespace SuperTournamentLeaderboardManagerLocator {
void SetManager(Ref<IFlashTournamentLeaderboardManager> manager);
/// The null board until one is set.
Ref<IFlashTournamentLeaderboardManager> GetManager();
}  // namespace SuperTournamentLeaderboardManagerLocator

}  // namespace Tarnix::Game::Tournament
