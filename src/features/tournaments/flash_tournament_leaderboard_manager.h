#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/delegate.h"
#include "base/static.h"
#include "client/api/request_observer.h"
#include "client/context/game_context_model.h"
#include "core/collections/ranked_data.h"
#include "features/tournaments/tournament_request_handlers.h"
#include "protocol/messages/bingo/tournaments/tournament_requests.gen.h"
#include "protocol/messages/features/tournament_leaderboard.gen.h"

namespace Tarnix::Game::Tournament {

/// A row of a two-team board, flash or super.
class IUserFlashTournamentLeaderboardData : public Core::IRankedData {
 public:
  virtual int UserId() const = 0;
  virtual int EventId() const = 0;
  virtual int BracketId() const = 0;
  virtual int TeamId() const = 0;
  virtual int IndividualRewardScheduleId() const = 0;
  virtual bool HasPlayed() const = 0;
  virtual int CardsPlayed() const = 0;
  virtual int RewardState() const = 0;
  virtual int UserLevel() const = 0;
  /// Absent for the null row.
  virtual std::optional<std::string> UserName() const = 0;
  virtual std::optional<std::string> FbUserId() const = 0;
  virtual bool IsPlayer() const = 0;
  /// Whether the row shows a score per round.
  virtual bool HasRoundLimit() const = 0;
  virtual int SelectedGameCustomizationId() const = 0;
  virtual std::vector<int> RoundScores() const = 0;
  virtual std::optional<int> GetRoundScore(int round) const = 0;
  /// A flash row takes a match's round scores, when their total doesn't fall.
  virtual bool UpdateMatchData(const std::vector<int>& scores, int totalCardsPlayed) = 0;
  virtual int GamesPlayed() const = 0;
  /// A super row takes a running total.
  virtual bool UpdateMatchData(int totalScore, int totalGamesPlayed) = 0;
};

using BracketLeaderboardRows = std::vector<Ref<IUserFlashTournamentLeaderboardData>>;

/// The team a row of a two-team board is counted with: there are two, and a row of any other is
/// counted with the nearer, every row as the player's own. A list under any other id would be one
/// that no screen shows and neither team's total counts, so a row that the server sent with a
/// stray id would drop out of its bracket's board unseen; and the rows of a copy open no more
/// lists than the two teams of each bracket.
inline int BracketTeamOf(int teamId) {
  return std::clamp(teamId, 1, 2);
}

class NullUserFlashTournamentLeaderboardData final : public IUserFlashTournamentLeaderboardData {
 public:
  static Ref<NullUserFlashTournamentLeaderboardData> Instance();

  int Score() const override { return 0; }
  int Rank() const override { return 0; }
  void SetRank(int) override {}
  int Id() const override { return 0; }
  int UserId() const override { return 0; }
  int EventId() const override { return 0; }
  int BracketId() const override { return 0; }
  int TeamId() const override { return 0; }
  int IndividualRewardScheduleId() const override { return 0; }
  bool HasPlayed() const override { return false; }
  int CardsPlayed() const override { return 0; }
  int RewardState() const override { return 0; }
  int UserLevel() const override { return 0; }
  std::optional<std::string> UserName() const override { return std::nullopt; }
  std::optional<std::string> FbUserId() const override { return std::nullopt; }
  bool IsPlayer() const override { return false; }
  bool HasRoundLimit() const override { return false; }
  int SelectedGameCustomizationId() const override { return 0; }
  std::vector<int> RoundScores() const override { return {}; }
  std::optional<int> GetRoundScore(int) const override { return std::nullopt; }
  bool UpdateMatchData(const std::vector<int>&, int) override { return false; }
  int GamesPlayed() const override { return 0; }
  bool UpdateMatchData(int, int) override { return false; }
};

/// What a flash and a super row read alike from their messages: the player's own row shows the
/// player's name, level, picture and look of now, the others what the server sent.
template <class Message>
class BracketLeaderboardRow : public IUserFlashTournamentLeaderboardData {
 public:
  int Rank() const override { return _message->rank; }
  void SetRank(int rank) override { _message->rank = rank; }
  int Id() const override { return _message->userId; }
  int UserId() const override { return _message->userId; }
  int EventId() const override { return _message->eventId; }
  int BracketId() const override { return _message->bracketId; }
  int TeamId() const override { return BracketTeamOf(_message->teamId); }
  int IndividualRewardScheduleId() const override { return _message->individualRewardScheduleId; }
  int RewardState() const override { return _message->rewardState; }
  int UserLevel() const override;
  std::optional<std::string> UserName() const override;
  std::optional<std::string> FbUserId() const override;
  bool IsPlayer() const override;
  int SelectedGameCustomizationId() const override;

 protected:
  /// A new empty row without a message.
  explicit BracketLeaderboardRow(Ref<Message> message)
      : _message(message ? std::move(message) : New<Message>()) {}

  Ref<Message> _message;
};

/// One row of a flash board, with a score per round of the shown match.
class UserFlashTournamentLeaderboardData final
    : public BracketLeaderboardRow<UserFlashTournamentLeaderboardMessage> {
 public:
  explicit UserFlashTournamentLeaderboardData(Ref<UserFlashTournamentLeaderboardMessage> message)
      : BracketLeaderboardRow(std::move(message)) {}

  int Score() const override;
  bool HasPlayed() const override { return !CachedRoundScores().empty(); }
  int CardsPlayed() const override { return _message->cardsPlayed; }
  bool HasRoundLimit() const override { return true; }
  std::vector<int> RoundScores() const override { return CachedRoundScores(); }
  std::optional<int> GetRoundScore(int round) const override;
  /// Refused, with nothing changed, when the new total is below the shown one.
  bool UpdateMatchData(const std::vector<int>& scores, int totalCardsPlayed) override;
  int GamesPlayed() const override { return static_cast<int>(CachedRoundScores().size()); }
  bool UpdateMatchData(int, int) override { return false; }

 private:
  const std::vector<int>& CachedRoundScores() const;

  /// The record's scores, copied when first asked for and dropped when `UpdateMatchData` replaces
  /// them, the one writer of the record's scores.
  mutable std::optional<std::vector<int>> _roundScores;
};

/// The two teams' boards of flash or super brackets.
class IFlashTournamentLeaderboardManager : public virtual Object {
 public:
  /// 1 or 2; 1 without a row.
  virtual int GetUserTeamId(int bracketId) = 0;
  virtual int GetOtherTeamId(int bracketId) = 0;
  /// A tie goes to the player's team.
  virtual int GetWinningTeamId(int bracketId) = 0;
  virtual int GetTotalScoreForTeam(int bracketId, int teamId) = 0;
  /// Never empty: the null row without one.
  virtual Ref<IUserFlashTournamentLeaderboardData> GetUserLeaderboardData(int bracketId) = 0;
  /// Best first; never absent.
  virtual BracketLeaderboardRows& GetLeaderboardData(int bracketId, int teamId) = 0;
  /// After a flash round: the round scores of the player's last match and the cards of all.
  virtual void UpdatePlayerRank(int bracketId, const std::vector<int>& scores,
                                int totalCardsPlayed) = 0;
  /// After a super round: the running total.
  virtual void UpdatePlayerRank(int bracketId, int score, int totalGamesPlayed) = 0;
  /// Asks the server when the board is older than the buffer time, or always with
  /// `forceRefresh`. False when nothing was asked: then `callback` doesn't come.
  virtual bool UpdateLeaderboard(Delegate<void()> callback, bool forceRefresh) = 0;
  virtual bool IsFlashTournament() const = 0;
};

class NullFlashTournamentLeaderboardManager final : public IFlashTournamentLeaderboardManager {
 public:
  static Ref<NullFlashTournamentLeaderboardManager> Instance();

  int GetUserTeamId(int) override { return 0; }
  int GetOtherTeamId(int) override { return 0; }
  int GetWinningTeamId(int) override { return 0; }
  int GetTotalScoreForTeam(int, int) override { return 0; }
  Ref<IUserFlashTournamentLeaderboardData> GetUserLeaderboardData(int) override {
    return NullUserFlashTournamentLeaderboardData::Instance();
  }
  BracketLeaderboardRows& GetLeaderboardData(int, int) override {
    _empty.clear();
    return _empty;
  }
  void UpdatePlayerRank(int, const std::vector<int>&, int) override {}
  void UpdatePlayerRank(int, int, int) override {}
  bool UpdateLeaderboard(Delegate<void()>, bool) override { return false; }
  bool IsFlashTournament() const override { return false; }

 private:
  BracketLeaderboardRows _empty;
};

/// What the flash and the super board share: rows by bracket and team, and the player's row. The
/// two boards keep the same things and answer the same questions from them, so both are written
/// once, here.
class BracketLeaderboardCache {
 public:
  /// The most rows that a copy places in one team of a bracket, and in all: a bracket is a small
  /// group of players split into two teams, so a copy's rows past these are none that a bracket
  /// holds. Each row is a row of the board's dialog, which lays out a place for every one.
  static constexpr int kMostRowsPerTeam = 100;
  static constexpr int kMostRowsPerCopy = 2 * kMostRowsPerTeam;

  int GetUserTeamId(int bracketId);
  int GetOtherTeamId(int bracketId) { return GetUserTeamId(bracketId) % 2 + 1; }
  int GetWinningTeamId(int bracketId);
  int GetTotalScoreForTeam(int bracketId, int teamId);
  Ref<IUserFlashTournamentLeaderboardData> GetUserLeaderboardData(int bracketId);
  BracketLeaderboardRows& GetLeaderboardData(int bracketId, int teamId);

 protected:
  void Clear();
  void ClearBracket(int bracketId);
  void Place(const Ref<IUserFlashTournamentLeaderboardData>& row);
  /// Every row into its bracket's and team's list, as `Place` of each in turn would.
  void PlaceAll(const BracketLeaderboardRows& rows);
  void SetPlayerRow(const Ref<IUserFlashTournamentLeaderboardData>& row);
  /// Every row of a board's message, in the order they came up to the bounds above, and the
  /// player's own, each read as a `Row`.
  template <class Row, class Message>
  void PlaceRows(const Message& message) {
    BracketLeaderboardRows rows;
    std::map<std::pair<int, int>, int> perTeam;
    for (const auto& row : message.leaderboardInfo) {
      if (std::ssize(rows) == kMostRowsPerCopy) break;
      if (!row) continue;
      int& placed = perTeam[{row->bracketId, BracketTeamOf(row->teamId)}];
      if (placed == kMostRowsPerTeam) continue;
      ++placed;
      rows.push_back(New<Row>(row));
    }
    PlaceAll(rows);
    if (message.userLeaderboardInfo) SetPlayerRow(New<Row>(message.userLeaderboardInfo));
  }

 private:
  /// The rows are kept for the player they came for: another account's game, which may name a
  /// bracket of the same id, starts them afresh rather than take the last player's row for its own.
  void ForgetAnotherPlayersRows();

  std::unordered_map<int, std::unordered_map<int, BracketLeaderboardRows>> _cachedData;
  std::unordered_map<int, Ref<IUserFlashTournamentLeaderboardData>> _userLeaderboardData;
  /// Whose rows they are; 0 while no player was known.
  int32_t _playerId = 0;
};

/// A bracket board that answers the board's questions from its cache.
class CachedBracketLeaderboard : public IFlashTournamentLeaderboardManager,
                                 protected BracketLeaderboardCache {
 public:
  int GetUserTeamId(int bracketId) override {
    return BracketLeaderboardCache::GetUserTeamId(bracketId);
  }
  int GetOtherTeamId(int bracketId) override {
    return BracketLeaderboardCache::GetOtherTeamId(bracketId);
  }
  int GetWinningTeamId(int bracketId) override {
    return BracketLeaderboardCache::GetWinningTeamId(bracketId);
  }
  int GetTotalScoreForTeam(int bracketId, int teamId) override {
    return BracketLeaderboardCache::GetTotalScoreForTeam(bracketId, teamId);
  }
  Ref<IUserFlashTournamentLeaderboardData> GetUserLeaderboardData(int bracketId) override {
    return BracketLeaderboardCache::GetUserLeaderboardData(bracketId);
  }
  BracketLeaderboardRows& GetLeaderboardData(int bracketId, int teamId) override {
    return BracketLeaderboardCache::GetLeaderboardData(bracketId, teamId);
  }
  /// On the engine's clock that only goes forward; empty until a board came, or once a match
  /// of the player asks for the next refresh.
  std::optional<double> LastUpdateTime() const { return _lastUpdateTime; }

 protected:
  /// Whether a refresh may ask: always when forced, else once the buffer time has passed.
  bool MayRefresh(bool forceRefresh) const;
  /// Asks for a fresh board through `Handler` when `MayRefresh` lets it; the callback runs on the
  /// answer. A request that the handler's gap drops brings no answer, so it is no refresh either.
  template <class Handler, class Request>
  bool RequestRefresh(Delegate<void()> callback, bool forceRefresh) {
    if (!MayRefresh(forceRefresh)) return false;
    return Handler::MakeRequest(New<Request>(),
                                New<LeaderboardRefreshObserver>(std::move(callback)));
  }
  /// Hands the player's row its new match and, when the row takes it, re-ranks it in its team.
  template <class... Match>
  void MovePlayerRow(int bracketId, const Match&... match) {
    const int team = GetUserTeamId(bracketId);
    const auto row = GetUserLeaderboardData(bracketId);
    if (!row->UpdateMatchData(match...)) return;
    Core::IRankedDataExtensions::UpdateRankedEntry(GetLeaderboardData(bracketId, team), row);
  }

  std::optional<double> _lastUpdateTime;
};

/// The locator of one kind of bracket board, `Board`'s: the flash and the super boards each have
/// one. It hands out the null board until one is set.
template <class Board>
class BracketLeaderboardLocator {
 public:
  static void SetManager(Ref<IFlashTournamentLeaderboardManager> manager) {
    *_instance = std::move(manager);
  }
  static Ref<IFlashTournamentLeaderboardManager> GetManager() {
    if (!*_instance) *_instance = New<NullFlashTournamentLeaderboardManager>();
    return *_instance;
  }

 private:
  static inline Static<Ref<IFlashTournamentLeaderboardManager>> _instance;
};

/// The model "UserFlashTournamentLeaderboardData". Each copy replaces every bracket.
class FlashTournamentLeaderboardManager final
    : public Core::GameContextModel<FlashTournamentLeaderboardMessage>,
      public CachedBracketLeaderboard {
 public:
  static constexpr char kPropertyName[] = "UserFlashTournamentLeaderboardData";

  using CallbackWrapper = LeaderboardRefreshObserver;

  void UpdatePlayerRank(int bracketId, const std::vector<int>& scores,
                        int totalCardsPlayed) override;
  void UpdatePlayerRank(int, int, int) override {}
  bool UpdateLeaderboard(Delegate<void()> callback, bool forceRefresh) override;
  bool IsFlashTournament() const override { return true; }

  /// The model's new data: the game context hands it over, and tests their own.
  void HandleDataUpdated(const Ref<FlashTournamentLeaderboardMessage>& message) override;
};

using FlashTournamentLeaderboardManagerLocator =
    BracketLeaderboardLocator<FlashTournamentLeaderboardManager>;

using GetFlashTournamentLeaderboardApiRequestHandler =
    GatedApiRequestHandler<GetFlashTournamentLeaderboardMessage, OnRequestError::LeaveBreadcrumb>;
using GetSuperTournamentLeaderboardApiRequestHandler =
    GatedApiRequestHandler<GetSuperTournamentLeaderboardMessage, OnRequestError::LeaveBreadcrumb>;

}  // namespace Tarnix::Game::Tournament
