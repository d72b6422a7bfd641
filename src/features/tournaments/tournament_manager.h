#pragma once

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
};

class ITournamentManager : public virtual Object {
 public:
  virtual Ref<ITournamentRoomData> LoadTournamentDataByRoomId(int roomId) {
    return New<ITournamentRoomData>();
  }
  virtual std::vector<Ref<ITournamentRoomData>> GetActiveTournaments() { return {}; }
  virtual bool IsRoomIdAnActiveTournament(int roomId) { return false; }
  virtual bool IsRoomIdAnInactiveTournament(int roomId) { return false; }
};

class TournamentManagerFactory {
 public:
  static Ref<ITournamentManager> GetManager() { return New<ITournamentManager>(); }
};

}  // namespace Tarnix::Game::Tournament
