#pragma once

#include <utility>
#include <vector>

#include "game_data/events/event_bus.h"
#include "game_data/tournaments/tournament_id.h"

namespace Tarnix::Rewards {
class IReward;
}

// Events about whatever runs for a limited time: rooms, tournaments and their dialogs.
// An event's payload is set by its constructor and only read afterwards: one broadcast reaches
// every listener of its kind in turn, and a listener that changed it would change what the
// listeners after it hear.
namespace Tarnix::Game::Events {

/// A time-limited room has ended.
class RoomChangedEvent final {
 public:
  explicit RoomChangedEvent(std::vector<int> currentActiveRoomIds)
      : _currentActiveRoomIds(std::move(currentActiveRoomIds)) {}

  const std::vector<int>& CurrentActiveRoomIds() const { return _currentActiveRoomIds; }

 private:
  std::vector<int> _currentActiveRoomIds;
};

class TournamentChangedEvent final {
 public:
  explicit TournamentChangedEvent(std::vector<Tournament::TournamentId> newTournamentIds)
      : _newTournamentIds(std::move(newTournamentIds)) {}
  explicit TournamentChangedEvent(Tournament::TournamentId id) : _newTournamentIds{id} {}

  const std::vector<Tournament::TournamentId>& NewTournamentIds() const {
    return _newTournamentIds;
  }

 private:
  std::vector<Tournament::TournamentId> _newTournamentIds;
};

class TournamentExpiredEvent final {
 public:
  explicit TournamentExpiredEvent(std::vector<Tournament::TournamentId> expiredTournamentIds)
      : _expiredTournamentIds(std::move(expiredTournamentIds)) {}
  explicit TournamentExpiredEvent(Tournament::TournamentId id) : _expiredTournamentIds{id} {}

  const std::vector<Tournament::TournamentId>& ExpiredTournamentIds() const {
    return _expiredTournamentIds;
  }

 private:
  std::vector<Tournament::TournamentId> _expiredTournamentIds;
};

struct TournamentRoundPlayedEvent {};

class TournamentRewardCollectedEvent final {
 public:
  TournamentRewardCollectedEvent(int tournamentId, int tournamentGroupId, int rank,
                                 std::vector<Ref<Rewards::IReward>> displayRewards)
      : _tournamentId(tournamentId),
        _tournamentGroupId(tournamentGroupId),
        _rank(rank),
        _displayRewards(std::move(displayRewards)) {}

  int TournamentId() const { return _tournamentId; }
  int TournamentGroupId() const { return _tournamentGroupId; }
  int Rank() const { return _rank; }
  const std::vector<Ref<Rewards::IReward>>& DisplayRewards() const { return _displayRewards; }

 private:
  int _tournamentId;
  int _tournamentGroupId;
  int _rank;
  std::vector<Ref<Rewards::IReward>> _displayRewards;
};

/// A dialog of a limited-time event or flash tournament was dismissed.
struct AppLimitedTimeDialogClosedEvent {};

}  // namespace Tarnix::Game::Events
