#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/delegate.h"
#include "base/static.h"
#include "client/api/request_observer.h"
#include "client/context/game_context_model.h"
#include "client/models/facebook_friends.h"
#include "core/collections/ranked_data.h"
#include "core/collections/schedule.h"
#include "features/tournaments/tournament_request_handlers.h"
#include "protocol/messages/bingo/tournaments/tournament_requests.gen.h"
#include "protocol/messages/features/tournament_leaderboard.gen.h"

namespace Tarnix::Game::Tournament {

/// One row of a regular tournament's board. It writes through to the row it wraps; the player's
/// own row shows the player's current name, level and looks.
class UserTournamentLeaderboardData final : public Core::IRankedData {
 public:
  /// A new empty row without one.
  explicit UserTournamentLeaderboardData(Ref<UserTournamentLeaderboardMessage> message = nullptr);

  const Ref<UserTournamentLeaderboardMessage>& Message() const { return _message; }

  /// The sum of its round scores.
  int Score() const override;
  int Rank() const override { return _message->rank; }
  void SetRank(int rank) override { _message->rank = rank; }
  int Id() const override { return _message->userId; }

  int TournamentId() const { return _message->tournamentId; }
  bool IsPlayer() const;
  std::string DisplayName() const;
  std::string FbUserId() const;
  int UserLevel() const;
  int CardsPlayed() const { return _message->cardsPlayed; }
  /// The rounds of its scores; the row's own count isn't read.
  int RoundsPlayed() const { return static_cast<int>(_message->scores.size()); }
  bool HasPlayed() const { return RoundsPlayed() > 0; }
  int SelectedGameCustomizationId() const;
  /// Absent outside its rounds.
  std::optional<int> GetRoundScore(int round) const;

 private:
  Ref<UserTournamentLeaderboardMessage> _message;
};

using TournamentLeaderboardRows = std::vector<Ref<UserTournamentLeaderboardData>>;

/// A player's approximate global rank by total score, between the steps that the server sent.
class TournamentRankGuessScheduleManager final : public virtual Object {
 public:
  /// Empty without a map.
  explicit TournamentRankGuessScheduleManager(const Ref<IntToIntDictionaryMessage>& dict);

  void UpdateStepValue(int key, int value) { _schedule.UpdateStepValue(key, value); }
  /// Interpolated between the steps around `key`; outside them the nearest step, at least 1.
  int GetValueForKey(int key) const;

 private:
  Core::Schedule<int, int> _schedule;
};

/// The regular tournaments' boards: each tournament's global and friends board and the player's
/// rows, which move as soon as a round ends.
class ITournamentLeaderboardManager : public virtual Object {
 public:
  /// Asks the server for new boards when they are older than the buffer time, or always with
  /// `forceRefresh`. False when nothing was asked: then `callback` doesn't come.
  virtual bool UpdateLeaderboards(Delegate<void()> callback, bool forceRefresh) = 0;
  /// The scores of the player's last match, by round, and that match's cards.
  virtual void UpdatePlayerRank(int tournamentId, const std::vector<int>& scores,
                                int totalCardsPlayed) = 0;
  /// The player's global rank before the latest change; 0 when unknown.
  virtual int GetPreviousRankForTournament(int tournamentId) = 0;
  virtual bool HasCurrentLeaderboardForTournamentGroup(int tournamentGroupId) = 0;
  virtual bool HasPreviousLeaderboardForTournamentGroup(int tournamentGroupId) = 0;
  /// A group's board as a list of its own, holding the shared rows: a rank that the player's round
  /// writes into a row is seen by every holder. The cached list itself is not handed out, because
  /// the next data from the server drops every cached list, and a screen that kept a reference to
  /// one would then read freed memory. A row that the round inserts is seen at the next call; the
  /// one screen that keeps a board, the summary, takes it as it opens, after the round.
  virtual TournamentLeaderboardRows GetCurrentLeaderboardForTournamentGroup(int tournamentGroupId,
                                                                            bool isFriendList) = 0;
  virtual TournamentLeaderboardRows GetPreviousLeaderboardForTournamentGroup(int tournamentGroupId,
                                                                             bool isFriendList) = 0;
  virtual Ref<UserTournamentLeaderboardData> GetCurrentLeaderboardPlayerData(int tournamentGroupId,
                                                                             bool isFriend) = 0;
  virtual Ref<UserTournamentLeaderboardData> GetPreviousLeaderboardPlayerData(int tournamentGroupId,
                                                                              bool isFriend) = 0;
};

/// The model "TournamentLeaderboards".
class TournamentLeaderboardManager final
    : public Core::GameContextModel<TournamentLeaderboardListMessage>,
      public ITournamentLeaderboardManager {
 public:
  static constexpr char kPropertyName[] = "TournamentLeaderboards";
  /// The most rows of the global board that are kept: the board is its top ranks, as many as the
  /// game's constants show, and never more than this however large a constant comes.
  static constexpr int kMostRanksShown = 1000;
  /// The most rows of the friends board that are kept: every friend an account can hold, and the
  /// player.
  static constexpr int kMostFriendRows = Core::FacebookFriendsPlayingGame::kMostFriends + 1;
  /// How many rows of the global board are shown: the game's constant, at least one and at most
  /// `kMostRanksShown`.
  static int RanksShown();

  /// Tells the caller of a refresh, on either answer.
  using CallbackWrapper = LeaderboardRefreshObserver;

  bool UpdateLeaderboards(Delegate<void()> callback, bool forceRefresh) override;
  void UpdatePlayerRank(int tournamentId, const std::vector<int>& scores,
                        int totalCardsPlayed) override;
  int GetPreviousRankForTournament(int tournamentId) override;
  bool HasCurrentLeaderboardForTournamentGroup(int tournamentGroupId) override;
  bool HasPreviousLeaderboardForTournamentGroup(int tournamentGroupId) override;
  TournamentLeaderboardRows GetCurrentLeaderboardForTournamentGroup(int tournamentGroupId,
                                                                    bool isFriendList) override;
  TournamentLeaderboardRows GetPreviousLeaderboardForTournamentGroup(int tournamentGroupId,
                                                                     bool isFriendList) override;
  Ref<UserTournamentLeaderboardData> GetCurrentLeaderboardPlayerData(int tournamentGroupId,
                                                                     bool isFriend) override;
  Ref<UserTournamentLeaderboardData> GetPreviousLeaderboardPlayerData(int tournamentGroupId,
                                                                      bool isFriend) override;

  /// The shared list of a board: global, friends or, without the friends permission, the player
  /// alone. Empty, and not kept, for a tournament without boards.
  TournamentLeaderboardRows& GetLeaderboardForTournament(int tournamentId, bool isFriendList,
                                                         bool ignoreFriendPermission);
  /// On the engine's clock that only goes forward; empty until a board came, or once a match
  /// of the player asks for the next refresh.
  std::optional<double> LastUpdateTime() const { return _lastUpdateTime; }

 public:
  /// The model's new data: the game context hands it over, and tests their own.
  void HandleDataUpdated(const Ref<TournamentLeaderboardListMessage>& data) override;

 private:
  std::vector<Ref<TournamentLeaderboardMessage>> Boards() const;
  Ref<TournamentLeaderboardMessage> BoardOf(int tournamentId) const;
  Ref<TournamentLeaderboardMessage> CurrentBoard(int groupId) const;
  Ref<TournamentLeaderboardMessage> PreviousBoard(int groupId) const;
  Ref<UserTournamentLeaderboardData> PlayerRow(const Ref<TournamentLeaderboardMessage>& board,
                                               bool isFriend) const;

  std::unordered_map<std::string, TournamentLeaderboardRows> _cachedData;
  std::unordered_map<std::string, Ref<TournamentRankGuessScheduleManager>>
      _cachedRankGuessSchedules;
  std::unordered_map<int, int> _previousRankCache;
  std::optional<double> _lastUpdateTime;
  TournamentLeaderboardRows _noBoard;
};

class TournamentLeaderboardManagerLocator final {
 public:
  TournamentLeaderboardManagerLocator() = delete;
  static void SetManager(Ref<ITournamentLeaderboardManager> manager);
  /// Empty until set.
  static Ref<ITournamentLeaderboardManager> GetManager();

 private:
  /// The installed manager, none until set.
  static inline Static<Ref<ITournamentLeaderboardManager>> _instance;
};

/// Sends the boards' request at most once in more than five seconds; a request inside the gap is
/// dropped, and calls nobody.
using GetTournamentLeaderboardsApiRequestHandler =
    GatedApiRequestHandler<GetTournamentLeaderboardsMessage, OnRequestError::LeaveBreadcrumb>;

/// Sends the player's chosen leaderboard name, with the same gap.
using SetTournamentUserNameApiRequestHandler =
    GatedApiRequestHandler<SetTournamentUserNameMessage, OnRequestError::PassOn>;

}  // namespace Tarnix::Game::Tournament
