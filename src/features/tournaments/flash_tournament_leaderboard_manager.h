#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/delegate.h"
#include "base/static.h"

// The two-team board of a bracket, shared by flash and super brackets: the screens read either
// through this contract.
namespace Tarnix::Game::Tournament {

/// One player's row on a bracket's board. Every answer here is that of no row at all.
// TODO(tournaments): the rows of the flash and super boards over their messages.
class IUserFlashTournamentLeaderboardData : public virtual Object {
 public:
  virtual int Score() const { return 0; }
  virtual int Rank() const { return 0; }
  virtual void SetRank(int rank) {}
  virtual int UserId() const { return 0; }
  virtual int EventId() const { return 0; }
  virtual int BracketId() const { return 0; }
  virtual int TeamId() const { return 0; }
  virtual bool HasPlayed() const { return false; }
  virtual int CardsPlayed() const { return 0; }
  virtual int UserLevel() const { return 0; }
  /// Absent for no row.
  virtual std::optional<std::string> UserName() const { return std::nullopt; }
  virtual std::optional<std::string> FbUserId() const { return std::nullopt; }
  virtual bool IsPlayer() const { return false; }
  /// Flash rows keep a score per round; super rows only a total.
  virtual bool HasRoundLimit() const { return false; }
  virtual int SelectedGameCustomizationId() const { return 0; }
  virtual std::vector<int> RoundScores() const { return {}; }
  /// No value past the rounds played.
  virtual std::optional<int> GetRoundScore(int round) const { return std::nullopt; }
  virtual int GamesPlayed() const { return 0; }
};

/// The row of nobody.
class NullUserFlashTournamentLeaderboardData final : public IUserFlashTournamentLeaderboardData {
 public:
  static Ref<IUserFlashTournamentLeaderboardData> Instance() {
    static Static<Ref<IUserFlashTournamentLeaderboardData>> instance;
    if (!*instance) *instance = New<NullUserFlashTournamentLeaderboardData>();
    return *instance;
  }
};

/// A bracket's two teams, numbered 1 and 2, and the player's place in them. Every answer here is
/// that of a board with no data.
// TODO(tournaments): the flash board over its model and request, and the super board.
class IFlashTournamentLeaderboardManager : public virtual Object {
 public:
  virtual int GetUserTeamId(int bracketId) { return 0; }
  virtual int GetOtherTeamId(int bracketId) { return 0; }
  /// A tie goes to the player's team.
  virtual int GetWinningTeamId(int bracketId) { return 0; }
  virtual int GetTotalScoreForTeam(int bracketId, int teamId) { return 0; }
  virtual Ref<IUserFlashTournamentLeaderboardData> GetUserLeaderboardData(int bracketId) {
    return NullUserFlashTournamentLeaderboardData::Instance();
  }
  /// Highest score first.
  virtual std::vector<Ref<IUserFlashTournamentLeaderboardData>> GetLeaderboardData(int bracketId,
                                                                                   int teamId) {
    return {};
  }
  /// Asks the server for a fresh board. False when nothing was asked; the callback then never
  /// comes.
  virtual bool UpdateLeaderboard(Delegate<void()> callback, bool forceRefresh) { return false; }
  virtual bool IsFlashTournament() const { return false; }
};

class NullFlashTournamentLeaderboardManager final : public IFlashTournamentLeaderboardManager {
 public:
  static Ref<IFlashTournamentLeaderboardManager> Instance() {
    static Static<Ref<IFlashTournamentLeaderboardManager>> instance;
    if (!*instance) *instance = New<NullFlashTournamentLeaderboardManager>();
    return *instance;
  }
};

/// Holds the flash board, which the model loader installs.
class FlashTournamentLeaderboardManagerLocator {
 public:
  static Ref<IFlashTournamentLeaderboardManager> GetManager() {
    if (!*Slot()) *Slot() = New<NullFlashTournamentLeaderboardManager>();
    return *Slot();
  }
  static void SetManager(Ref<IFlashTournamentLeaderboardManager> manager) { *Slot() = manager; }

 private:
  static Static<Ref<IFlashTournamentLeaderboardManager>>& Slot() {
    static Static<Ref<IFlashTournamentLeaderboardManager>> manager;
    return manager;
  }
};

}  // namespace Tarnix::Game::Tournament
