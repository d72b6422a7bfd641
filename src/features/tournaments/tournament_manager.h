#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/lifecycle/disposable.h"
#include "features/tournaments/tournament_id.h"

// TODO(tournaments): the managers, and the rest of these classes. Until then there is no
// tournament.
namespace Tarnix::Game::Tournament {

/// How a tournament weighs the parts of a round's score. Every factor is 1 without one.
class TournamentScoreMultiplierData : public virtual Object {
 public:
  virtual int GetMultiplierForCurrency(int currencyId) const { return 1; }
  virtual int ExperienceMultiplier() const { return 1; }
  virtual int BingoMultiplier() const { return 1; }
  virtual int GetMultiplierForRank(int rank) const { return 1; }
};

/// A round the player has played in a match.
class IRoundUserData : public virtual Object {
 public:
  virtual int Score() const { return 0; }
};

class IUserTournamentMatchData : public virtual Object {
 public:
  virtual std::vector<Ref<IRoundUserData>> RoundData() const { return {}; }
};

/// What the player has played of one tournament.
class IUserTournamentData : public virtual Object {
 public:
  virtual std::vector<Ref<IUserTournamentMatchData>> Matches() const { return {}; }
};

class ITournamentRoomData : public virtual Object {
 public:
  /// Empty for plain scoring.
  virtual Ref<TournamentScoreMultiplierData> MultiplierData() const { return nullptr; }
  virtual TournamentId GetTournamentId() const { return {}; }
  virtual int TournamentGroupId() const { return 0; }
  virtual int RoomId() const { return 0; }
  virtual int DisplayOrder() const { return 0; }
  virtual int MinLevel() const { return 0; }
  virtual bool IsUnlocked() const { return false; }
  /// Seconds.
  virtual int64_t TimeRemaining(int64_t now) const { return 0; }
  /// Below this many seconds left a round needs the player's confirmation.
  virtual int64_t AlmostExpiredBeforeGameTime() const { return 0; }
  virtual int TutorialId() const { return 0; }
};

class ITournamentUserData : public virtual Object {
 public:
  virtual bool HasWinPatternsShown() const { return true; }
};

class ITournamentManager : public virtual Object {
 public:
  virtual Ref<ITournamentRoomData> LoadTournamentDataByRoomId(int roomId) {
    return New<ITournamentRoomData>();
  }
  /// Empty when the player has no data for it.
  virtual Ref<IUserTournamentData> LoadUserTournamentDataByTournamentId(
      const TournamentId& tournamentId) {
    return nullptr;
  }
  virtual void AddRoundResult(const TournamentId& tournamentId, int score, int cardsPlayed) {}
  virtual std::vector<Ref<ITournamentRoomData>> GetActiveTournaments() { return {}; }
  virtual bool IsRoomIdAnActiveTournament(int roomId) { return false; }
  virtual bool IsRoomIdAnInactiveTournament(int roomId) { return false; }
  virtual Ref<ITournamentRoomData> LoadTournamentDataById(TournamentId tournamentId) {
    return New<ITournamentRoomData>();
  }
  virtual Ref<ITournamentUserData> LoadUserDataForTournament(TournamentId tournamentId) {
    return New<ITournamentUserData>();
  }
  virtual void MarkTournamentWinPatternsAsSeen(TournamentId tournamentId) {}
  virtual bool HasTournamentRewards() { return false; }
  virtual int GetNumberOfTournamentRewards() { return 0; }
  /// Shows the countdown of the manager's tournament in the view manager of that name, until the
  /// result is disposed of.
  virtual Ref<Core::IDisposable> PresentTournamentWorldMapTimerView(
      const std::string& viewManagerName);
};

class TournamentManagerFactory {
 public:
  static Ref<ITournamentManager> GetManager() { return New<ITournamentManager>(); }
};

/// The flash tournaments' manager speaks the same language.
class FlashTournamentManagerFactory {
 public:
  static Ref<ITournamentManager> GetManager() { return New<ITournamentManager>(); }
};

}  // namespace Tarnix::Game::Tournament
