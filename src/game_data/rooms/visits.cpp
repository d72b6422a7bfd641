/*
 * Records the rooms and tournament groups that the player enters, queuing a change event only when
 * an id is new.
 */
#include "game_data/rooms/visits.h"

#include "client/i_change_event_controller.h"
#include "game_data/rooms/room.h"
#include "game_data/tournaments/i_tournament_manager.h"
#include "protocol/messages/bingo/lobby/lobby_events.gen.h"
#include "protocol/messages/bingo/tournaments/tournament_events.gen.h"

namespace Tarnix::Game::Bingo {

void VisitedRooms::HandleRoomEntered(const Ref<IRoom>& room) {
  if (Visit(room->RoomId())) Core::QueueEvent(New<VisitRoomChangeEventMessage>(room->RoomId()));
}

void VisitedTournamentGroups::HandleRoomEntered(const Ref<IRoom>& room) {
  const auto tournaments = Tournament::TournamentManagerFactory::GetManager();
  // Rooms outside an active tournament leave the set alone. The check also comes before the data
  // is loaded, since the next line uses that result without a null check.
  if (!tournaments->IsRoomIdAnActiveTournament(room->RoomId())) return;

  const int groupId = tournaments->LoadTournamentDataByRoomId(room->RoomId())->TournamentGroupId();
  if (Visit(groupId)) Core::QueueEvent(New<VisitTournamentGroupChangeEventMessage>(groupId));
}

}  // namespace Tarnix::Game::Bingo
