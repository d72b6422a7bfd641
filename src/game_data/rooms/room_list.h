#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "base/function_ref.h"
#include "base/ordered_map.h"
#include "client/context/game_context_model.h"
#include "game_data/rooms/room.h"
#include "protocol/messages/bingo/lobby/room.gen.h"

namespace Tarnix::Game {

class IFeaturedRoomInfo;

using Rooms = std::vector<Ref<IRoom>>;

class IRoomList : public virtual Object {
 public:
  /// Finds ended rooms too. An unknown id gives the null room.
  virtual Ref<IRoom> LoadById(int roomId) const = 0;
};

/// Model "RoomList". Its queries see only the active rooms, those that haven't ended; when one
/// ends, it broadcasts a `RoomChangedEvent`. Every update builds new rooms.
class RoomList final : public Core::GameContextModel<RoomListMessage, RoomList>, public IRoomList {
 public:
  /// The seconds between the checks of a refresh routine, shared by all of them.
  static constexpr float kRefreshWait = 1;

  Ref<IRoom> LoadById(int roomId) const override;
  /// The rooms that the list walks, in the server's order, refreshed first: the list's
  /// enumeration, handed out as a list to walk.
  Rooms ActiveRooms();
  void RefreshActiveRooms();

  // Sorted by `CompareRoomByOrder`. The last two leave out tournament worlds and locked worlds.
  Rooms GetRoomsInWorld(int worldId);
  Rooms GetUnlockedRooms();
  Rooms GetRoomsWithCollectibles();
  /// The unlocked rooms that play any of them, highest first; nothing when none is asked for.
  std::optional<Rooms> GetRoomsWithWinPatterns(std::span<const int> winPatterns);

  Rooms GetRoomsUnlockedAtLevel(int level);
  /// Skips a tournament room whose tournament isn't running. May be empty.
  Ref<IRoom> GetRoomUnlockedAtLevel(int level);
  /// In any world unless `worldId` is positive. May be the null room.
  Ref<IRoom> GetMaxRoomUnlockedAtLevel(int level, int worldId);
  /// May be empty.
  Ref<IRoom> GetFurthestUnlockedRoomInWorld(int worldId);
  Ref<IFeaturedRoomInfo> GetFeaturedRoomInfoForUser();

  // Whether the first room goes before the second.
  static bool CompareRoomByOrder(const Ref<IRoom>& firstRoom, const Ref<IRoom>& secondRoom);
  static bool CompareHighestRoomByOrder(const Ref<IRoom>& firstRoom, const Ref<IRoom>& secondRoom);
  static bool CompareRoomByGameTypeFeaturePriority(const Ref<IRoom>& firstRoom,
                                                   const Ref<IRoom>& secondRoom);

 private:
  static constexpr int64_t kNever = std::numeric_limits<int64_t>::max();

  void HandleDataUpdated(const Ref<RoomListMessage>& data) override;
  /// Takes the room among the active ones unless its end has passed, and keeps the earliest end.
  void UpdateMappings(const Ref<IRoom>& room);
  /// Clears the active rooms and runs `UpdateMappings` for each of the list's, in order.
  void RebuildActiveRooms();
  /// Tells the game when the set of active rooms is not what it was.
  static void FireRoomsChanged(std::vector<int> previousRoomIds,
                               std::vector<int> currentActiveRoomIds);
  /// Watches for the earliest end from `time` on; a list with no end to come needs no watch.
  void StartRefreshActiveRoomsCoroutine(int64_t time);
  Routine RefreshActiveRoomsCoroutine(int64_t currentTime);
  Rooms Where(FunctionRef<bool(const Ref<IRoom>&)> matches);

  OrderedMap<int, Ref<IRoom>> _map;
  OrderedMap<int, Ref<IRoom>> _activeMap;
  int64_t _cacheExpirationTime = kNever;  // the earliest end of an active room
  RoutineHandle _refreshCoroutineHelper;
};

/// Stepping through a list of rooms, round and round. An id that isn't in it gives the null room.
namespace IRoomListExtensions {
/// -1 when it isn't there.
int GetRoomIndex(const Rooms& roomList, int roomId);
Ref<IRoom> GetRoomWithIndexOffset(const Rooms& roomList, int startRoomId, int roomIndexOffset);
Ref<IRoom> GetNextRoom(const Rooms& roomList, int startRoomId);
Ref<IRoom> GetPreviousRoom(const Rooms& roomList, int startRoomId);
}  // namespace IRoomListExtensions

}  // namespace Tarnix::Game
