#include "game_data/rooms/room_list_provider.h"

#include "base/lists.h"
#include "game_data/app_constants.h"
#include "game_data/rooms/room_list.h"
#include "game_data/tournaments/i_tournament_manager.h"

namespace Tarnix::Game {
namespace {

using Tournament::ITournamentRoomData;

/// Flash tournaments, then the other open ones, then the locked ones by level.
bool IsListedBefore(const Ref<ITournamentRoomData>& one, const Ref<ITournamentRoomData>& two) {
  if (one->IsUnlocked() != two->IsUnlocked()) return one->IsUnlocked();
  if (!one->IsUnlocked()) return one->MinLevel() < two->MinLevel();

  const bool isFlash = one->GetTournamentId().IsFlashTournament();
  if (isFlash != two->GetTournamentId().IsFlashTournament()) return isFlash;
  return one->DisplayOrder() < two->DisplayOrder();
}

}  // namespace

Rooms WorldIdRoomListProvider::GetRooms() const {
  return RoomList::Instance()->GetRoomsInWorld(_worldId);
}

Ref<IRoom> WorldIdRoomListProvider::GetDefaultRoom() const {
  const Rooms rooms = GetRooms();
  if (rooms.empty()) return NullRoom::Instance();

  Ref<IRoom> choice = rooms.front();
  if (!_useHighestUnlockedRoomAsDefault) return choice;
  for (const Ref<IRoom>& room : rooms) {
    if (room->MinLevel() > choice->MinLevel() && room->IsUnlocked()) choice = room;
  }
  return choice;
}

Rooms TournamentRoomListProvider::GetRooms() const {
  const auto roomList = RoomList::Instance();
  auto tournaments = _tournamentManager->GetActiveTournaments();
  StableSort(tournaments, IsListedBefore);
  Rooms rooms;
  for (const auto& tournament : tournaments) {
    // A tournament in a room that the room list doesn't know would stand as a card of no room,
    // and as the room the lobby opens on when it sorts first.
    const Ref<IRoom> room = roomList->LoadById(tournament->RoomId());
    if (room->RoomId() != NullRoom::Instance()->RoomId()) rooms.push_back(room);
  }
  if (rooms.empty()) return {roomList->LoadById(AppConstants::Instance()->DummyTournamentRoomId())};
  return rooms;
}

Ref<IRoomListProvider> RoomListProviderMap::GetRoomListProvider(int id) const {
  if (const auto* provider = _idToRoomListProvider.Find(id)) return *provider;
  return New<WorldIdRoomListProvider>(id, true);
}

}  // namespace Tarnix::Game
