/*
 * Keeps the server's rooms in one map and those that haven't ended in a second, rebuilt from the
 * first on an update or once the earliest end has passed. Queries filter and sort a copy of the
 * active rooms, and taking that copy refreshes them first, so a query can itself broadcast a
 * change. A polling routine triggers the same refresh while nobody asks. Lookup by id reads the
 * full map and refreshes nothing.
 */
#include "game_data/rooms/room_list.h"

#include <algorithm>
#include <tuple>

#include "base/lists.h"
#include "client/context/user_info.h"
#include "core/math/math_utils.h"
#include "core/time/time_utils.h"
#include "game_data/events/schedule_events.h"
#include "game_data/game_types/game_type.h"
#include "game_data/rooms/featured_room.h"
#include "game_data/rooms/server_room.h"
#include "game_data/rooms/world.h"
#include "game_data/tournaments/i_tournament_manager.h"

namespace Tarnix::Game {
namespace {

constexpr int kFeaturedWorldId = 3;

int PlayerLevel() {
  return Core::UserInfo::Instance()->Level();
}

bool IsInTournamentWorld(const Ref<IRoom>& room) {
  return IRoomExtensions::GetWorld(room)->IsTournament();
}

bool IsInOpenWorld(const Ref<IRoom>& room) {
  const Ref<IWorld> world = IRoomExtensions::GetWorld(room);
  return !world->IsTournament() && world->IsUnlockedAtLevel(PlayerLevel());
}

// Tuples compare from the left: level, then display order, then id to settle ties. (5, 1, 40) goes
// before (5, 2, 10), as the levels are equal and 1 < 2.
auto PlaceInWorld(const Ref<IRoom>& room) {
  return std::tuple(room->MinLevel(), room->DisplayOrder(), room->RoomId());
}

Rooms InOrder(Rooms rooms) {
  StableSort(rooms, RoomList::CompareRoomByOrder);
  return rooms;
}

/// The first of those with the highest level, if there are any.
Ref<IRoom> Highest(const Rooms& rooms) {
  const auto highest = std::ranges::max_element(rooms, {}, &IRoom::MinLevel);
  return highest == rooms.end() ? nullptr : *highest;
}

}  // namespace

Ref<IRoom> RoomList::LoadById(int roomId) const {
  const Ref<IRoom>* room = _map.Find(roomId);
  return room ? *room : NullRoom::Instance();
}

Rooms RoomList::ActiveRooms() {
  RefreshActiveRooms();
  return _activeMap.Values();
}

void RoomList::RefreshActiveRooms() {
  // Until the earliest end is reached no active room can have ended, so most calls stop at this
  // one comparison.
  if (Core::TimeUtils::Now() < _cacheExpirationTime) return;

  // Copied before the rebuild, which clears the map.
  const std::vector<int> previousRoomIds = _activeMap.Keys();
  RebuildActiveRooms();
  // The map and the next end are already new when listeners run, so one that queries the list sees
  // the new rooms and doesn't set off the same refresh again.
  FireRoomsChanged(previousRoomIds, _activeMap.Keys());
  StartRefreshActiveRoomsCoroutine(Core::TimeUtils::Now());
}

void RoomList::FireRoomsChanged(std::vector<int> previousRoomIds,
                                std::vector<int> currentActiveRoomIds) {
  // The event carries the ids in the list's order, so they are copied before the sort. Sorting
  // both sides compares them as sets: {3, 1} against {1, 3} is no change.
  const std::vector<int> current = currentActiveRoomIds;
  std::ranges::sort(previousRoomIds);
  std::ranges::sort(currentActiveRoomIds);
  if (previousRoomIds == currentActiveRoomIds) return;
  Events::EventManager::Broadcast(Events::RoomChangedEvent(current));
}

Rooms RoomList::GetRoomsInWorld(int worldId) {
  return InOrder(Where([&](const Ref<IRoom>& room) { return room->WorldId() == worldId; }));
}

Rooms RoomList::GetUnlockedRooms() {
  return InOrder(
      Where([](const Ref<IRoom>& room) { return IsInOpenWorld(room) && room->IsUnlocked(); }));
}

Rooms RoomList::GetRoomsWithCollectibles() {
  return InOrder(Where([](const Ref<IRoom>& room) { return IsInOpenWorld(room); }));
}

std::optional<Rooms> RoomList::GetRoomsWithWinPatterns(std::span<const int> winPatterns) {
  // No value means that nothing was asked for; an empty list means that no unlocked room matches.
  if (winPatterns.empty()) return std::nullopt;

  // The asked ids are looked up, not walked for each of a room's: both lists are the server's,
  // and a walk of one for each of the other would take the square of their lengths.
  const OrderedSet<int> asked(winPatterns.begin(), winPatterns.end());
  Rooms rooms = GetUnlockedRooms();
  // A room without win patterns is dropped too, since `none_of` holds for an empty range.
  std::erase_if(rooms, [&](const Ref<IRoom>& room) {
    return std::ranges::none_of(room->WinPatternIds(),
                                [&](int patternId) { return asked.Contains(patternId); });
  });
  StableSort(rooms, CompareHighestRoomByOrder);
  return rooms;
}

Rooms RoomList::GetRoomsUnlockedAtLevel(int level) {
  return Where([&](const Ref<IRoom>& room) { return room->MinLevel() == level; });
}

Ref<IRoom> RoomList::GetRoomUnlockedAtLevel(int level) {
  const auto tournaments = Tournament::TournamentManagerFactory::GetManager();
  for (const Ref<IRoom>& room : GetRoomsUnlockedAtLevel(level)) {
    // An ordinary room passes without a question to the tournament manager. The first to pass, in
    // the server's order, wins.
    if (!IsInTournamentWorld(room) || tournaments->IsRoomIdAnActiveTournament(room->RoomId())) {
      return room;
    }
  }
  return nullptr;
}

Ref<IRoom> RoomList::GetMaxRoomUnlockedAtLevel(int level, int worldId) {
  // Goes by level alone and doesn't ask `IsUnlocked`. With rooms at levels 3, 8, 8 and 12 and a
  // `level` of 10, the first of the two at 8 is chosen.
  const Ref<IRoom> highest = Highest(Where([&](const Ref<IRoom>& room) {
    return room->MinLevel() <= level && (worldId <= 0 || room->WorldId() == worldId);
  }));
  return highest ? highest : NullRoom::Instance();
}

// Furthest means the highest unlock level, and the first in the server's order among equals.
// Unlike `GetMaxRoomUnlockedAtLevel`, it gives a null pointer when none fits, so callers must test
// for it.
Ref<IRoom> RoomList::GetFurthestUnlockedRoomInWorld(int worldId) {
  return Highest(Where(
      [&](const Ref<IRoom>& room) { return room->WorldId() == worldId && room->IsUnlocked(); }));
}

Ref<IFeaturedRoomInfo> RoomList::GetFeaturedRoomInfoForUser() {
  const auto serversChoice = FeaturedRoomInfoMap::Instance()->GetFeaturedRoomInfo(PlayerLevel());
  if (IFeaturedRoomInfoExtensions::IsValid(serversChoice)) return serversChoice;

  // The newest rooms that the player has opened since the map: those of the highest unlock level
  // between the map's and the player's. One walk of the rooms finds it, however far apart the two
  // levels are (a level from the server may be anything an int holds).
  const int mapLevel = WorldManager::Instance()->GetWorldMapUnlockLevel();
  const int playerLevel = PlayerLevel();
  Rooms newest;
  // The rooms in `newest` share one level, so its front speaks for them all. With the map at 10,
  // the player at 20 and rooms at 12, 15, 11 and 15, the first 15 clears out the 12, the 11 is
  // skipped and the second 15 joins.
  for (const Ref<IRoom>& room : ActiveRooms()) {
    const int level = room->MinLevel();
    if (level <= mapLevel || level > playerLevel || IsInTournamentWorld(room)) continue;
    if (!newest.empty() && level < newest.front()->MinLevel()) continue;
    if (!newest.empty() && level > newest.front()->MinLevel()) newest.clear();
    newest.push_back(room);
  }
  if (!newest.empty()) {
    StableSort(newest, CompareRoomByGameTypeFeaturePriority);
    return New<FeaturedRoomInfo>(newest.front()->RoomId());
  }

  // The rooms come sorted by level, so the first above the map's level is the lowest such. The
  // player's level isn't checked here.
  for (const Ref<IRoom>& room : GetRoomsInWorld(kFeaturedWorldId)) {
    if (room->MinLevel() > mapLevel) return New<FeaturedRoomInfo>(room->RoomId());
  }
  return NullFeaturedRoomInfo::Instance();
}

bool RoomList::CompareRoomByOrder(const Ref<IRoom>& firstRoom, const Ref<IRoom>& secondRoom) {
  if (firstRoom->WorldId() != secondRoom->WorldId())
    return firstRoom->WorldId() < secondRoom->WorldId();
  return PlaceInWorld(firstRoom) < PlaceInWorld(secondRoom);
}

// Only the order within a world is reversed; worlds still ascend. Levels 2 and 7 in world 1 and 4
// in world 2 come out as 7, 2, 4.
bool RoomList::CompareHighestRoomByOrder(const Ref<IRoom>& firstRoom,
                                         const Ref<IRoom>& secondRoom) {
  if (firstRoom->WorldId() != secondRoom->WorldId())
    return firstRoom->WorldId() < secondRoom->WorldId();
  return PlaceInWorld(firstRoom) > PlaceInWorld(secondRoom);
}

bool RoomList::CompareRoomByGameTypeFeaturePriority(const Ref<IRoom>& firstRoom,
                                                    const Ref<IRoom>& secondRoom) {
  const auto first = IRoomExtensions::GetGameType(firstRoom);
  const auto second = IRoomExtensions::GetGameType(secondRoom);
  // The lower number goes first, and rooms without a game type go last. Two without one count as
  // equal, which keeps this a valid order for sorting.
  return first && (!second || first->FeaturingPriority() < second->FeaturingPriority());
}

void RoomList::HandleDataUpdated(const Ref<RoomListMessage>& data) {
  _map.Clear();
  // Null data leaves the list empty.
  if (data) {
    for (const auto& message : data->values) _map[message->roomId] = New<Room>(message);
  }
  RebuildActiveRooms();
  StartRefreshActiveRoomsCoroutine(Core::TimeUtils::Now());
}

// Every room is built before any is taken among the active ones, so that two messages of one id
// leave the later in the earlier's place, as the catalogue has it.
void RoomList::RebuildActiveRooms() {
  _activeMap.Clear();
  // Must be reset before the walk: `UpdateMappings` only ever lowers it, so an end already past
  // would stay and force a rebuild on each query.
  _cacheExpirationTime = kNever;
  for (const auto& [roomId, room] : _map) UpdateMappings(room);
}

void RoomList::UpdateMappings(const Ref<IRoom>& room) {
  const int64_t remaining = room->TimeRemaining();
  // Zero means ended. A negative remainder keeps the room active but sets no end to wait for.
  if (remaining == 0) return;
  if (remaining > 0) _cacheExpirationTime = std::min(_cacheExpirationTime, room->ReleaseEndDate());
  _activeMap[room->RoomId()] = room;
}

void RoomList::StartRefreshActiveRoomsCoroutine(int64_t time) {
  if (_cacheExpirationTime < time) return;
  // Stopped before the test for no end, so that an old watch doesn't outlive the ends it was
  // waiting for.
  _refreshCoroutineHelper.Stop();
  // With no room that ends there is nothing to wait for; the next update starts a new watch.
  if (_cacheExpirationTime == kNever) return;
  _refreshCoroutineHelper = StartRoutine(RefreshActiveRoomsCoroutine(time));
}

Routine RoomList::RefreshActiveRoomsCoroutine(int64_t currentTime) {
  // The end is read afresh on each turn. Polling may notice it about `kRefreshWait` late, but a
  // query in between refreshes by itself.
  while (currentTime < _cacheExpirationTime) {
    co_await WaitSeconds(kRefreshWait);
    currentTime = Core::TimeUtils::Now();
  }
  // This starts the watch for the next end.
  RefreshActiveRooms();
}

Rooms RoomList::Where(FunctionRef<bool(const Ref<IRoom>&)> matches) {
  Rooms rooms = ActiveRooms();
  // Erases from a copy, so the active map is untouched and the server's order is kept.
  std::erase_if(rooms, [&](const Ref<IRoom>& room) { return !matches(room); });
  return rooms;
}

namespace IRoomListExtensions {

int GetRoomIndex(const Rooms& roomList, int roomId) {
  const auto room = std::ranges::find(roomList, roomId, &IRoom::RoomId);
  return room == roomList.end() ? -1 : static_cast<int>(room - roomList.begin());
}

Ref<IRoom> GetRoomWithIndexOffset(const Rooms& roomList, int startRoomId, int roomIndexOffset) {
  const int start = GetRoomIndex(roomList, startRoomId);
  // Past this test the list holds at least one room, so the wrap has a range to work in. Of 4
  // rooms, index 3 with offset 1 leads to 0, and index 0 with offset -1 to 3.
  if (start < 0) return NullRoom::Instance();
  return roomList[Core::MathUtils::Wrap(start + roomIndexOffset, 0, Count(roomList))];
}

Ref<IRoom> GetNextRoom(const Rooms& roomList, int startRoomId) {
  return GetRoomWithIndexOffset(roomList, startRoomId, 1);
}

Ref<IRoom> GetPreviousRoom(const Rooms& roomList, int startRoomId) {
  return GetRoomWithIndexOffset(roomList, startRoomId, -1);
}

}  // namespace IRoomListExtensions
}  // namespace Tarnix::Game
