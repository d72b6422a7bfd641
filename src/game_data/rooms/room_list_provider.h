#pragma once

#include <vector>

#include "base/ordered_map.h"
#include "game_data/rooms/room.h"

namespace Tarnix::Game {

namespace Tournament {
class ITournamentManager;
}

/// Gives the lobby the rooms of one world, and the one to show first.
class IRoomListProvider : public virtual Object {
 public:
  virtual std::vector<Ref<IRoom>> GetRooms() const = 0;
  /// The null room when there are no rooms.
  virtual Ref<IRoom> GetDefaultRoom() const = 0;
};

class WorldIdRoomListProvider final : public IRoomListProvider {
 public:
  WorldIdRoomListProvider(int worldId, bool useHighestUnlockedRoomAsDefault)
      : _worldId(worldId), _useHighestUnlockedRoomAsDefault(useHighestUnlockedRoomAsDefault) {}

  std::vector<Ref<IRoom>> GetRooms() const override;
  Ref<IRoom> GetDefaultRoom() const override;

 private:
  int _worldId;
  bool _useHighestUnlockedRoomAsDefault;
};

/// The rooms of the running tournaments, or the dummy room while there are none.
class TournamentRoomListProvider final : public IRoomListProvider {
 public:
  explicit TournamentRoomListProvider(Ref<Tournament::ITournamentManager> tournamentManager)
      : _tournamentManager(std::move(tournamentManager)) {}

  std::vector<Ref<IRoom>> GetRooms() const override;
  Ref<IRoom> GetDefaultRoom() const override { return GetRooms().front(); }

 private:
  Ref<Tournament::ITournamentManager> _tournamentManager;
};

/// Providers by world id. A world without one gets the ordinary kind.
class RoomListProviderMap {
 public:
  void SetRoomListProvider(int id, Ref<IRoomListProvider> provider) {
    _idToRoomListProvider[id] = std::move(provider);
  }
  Ref<IRoomListProvider> GetRoomListProvider(int id) const;

 private:
  OrderedMap<int, Ref<IRoomListProvider>> _idToRoomListProvider;
};

}  // namespace Tarnix::Game
