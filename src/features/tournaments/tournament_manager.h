#pragma once

#include <cstdint>
#include <vector>

#include "core/lifecycle/disposable.h"
#include "features/tournaments/tournament_id.h"

// TODO(tournaments): the managers, and the rest of these classes. Until then there is no
// tournament.
namespace Tarnix::Game::Tournament {

class ITournamentRoomData : public virtual Object {
 public:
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
};

class TournamentManagerFactory {
 public:
  static Ref<ITournamentManager> GetManager() { return New<ITournamentManager>(); }
};

}  // namespace Tarnix::Game::Tournament
