#pragma once

#include <cstdint>

#include "base/delegate.h"
#include "core/lifecycle/managed_singleton.h"
#include "game/data/tournaments/tournament_manager.h"

namespace Tarnix::Game::Tournament {

// TODO(tournaments): the manager itself. Until then no super tournament runs.
class SuperTournamentManager final : public Core::ManagedSingleton<SuperTournamentManager> {
 public:
  bool CanUserParticipate() const { return false; }
  bool IsUserParticipating() const { return false; }
  int BracketId() const { return -1; }

  struct Progress {
    int64_t Score = 0;
    int GamesPlayed = 0;
  };
  Progress TournamentProgress(int bracketId) const { return {}; }
  /// Empty when the bracket has no room.
  Ref<ITournamentRoomData> LoadTournamentRoomData(int bracketId) const { return nullptr; }
  void AddGameResult(int bracketId, int score) {}
  void PresentHubDialog(int bracketId, Delegate<void()> onDismiss) { onDismiss(); }
};

/// The leaderboard of a super tournament's bracket.
class ISuperTournamentLeaderboardManager : public virtual Object {
 public:
  virtual void UpdateLeaderboard(Delegate<void()> callback, bool forceRefresh) {
    if (callback) callback();
  }
  virtual void UpdatePlayerRank(int bracketId, int64_t score, int gamesPlayed) {}
};

namespace SuperTournamentLeaderboardManagerLocator {
inline Ref<ISuperTournamentLeaderboardManager> GetManager() {
  return New<ISuperTournamentLeaderboardManager>();
}
}  // namespace SuperTournamentLeaderboardManagerLocator

}  // namespace Tarnix::Game::Tournament
