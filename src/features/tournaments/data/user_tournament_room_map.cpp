/*
 * Keeps the player's tournament records as thin wrappers around the entries of one held message,
 * so what is written through a record is already in the data. New data rebuilds the lookups from
 * scratch, while a lookup that misses adds an entry to the message and the map together.
 */
#include "features/tournaments/data/user_tournament_room_map.h"

namespace Tarnix::Game::Tournament {

UserTournamentRoomData::UserTournamentRoomData(Ref<UserTournamentRoomDataMessage> message)
    : _message(message ? std::move(message) : New<UserTournamentRoomDataMessage>()),
      _matches(_message->matchesPlayed) {}

UserTournamentRoomMap::UserTournamentRoomMap(Ref<UserTournamentDataMessage> data) {
  SetData(data);
  HandleDataUpdated(data);
}

std::string UserTournamentRoomMap::CustomUserName() const {
  return _data ? _data->customUserName : "";
}

Ref<UserTournamentDataMessage> UserTournamentRoomMap::CurrentData() {
  if (!_data) _data = New<UserTournamentDataMessage>();
  return _data;
}

Ref<IUserTournamentRoomData> UserTournamentRoomMap::LoadRoomDataByTournamentId(
    TournamentId tournamentId) {
  if (const auto found = _map.find(tournamentId); found != _map.end()) return found->second;
  const int groupId = TournamentManagerFactory::GetManager()
                          ->LoadTournamentDataById(tournamentId)
                          ->TournamentGroupId();
  auto message = New<UserTournamentRoomDataMessage>(tournamentId.Id(), groupId);
  // The list and the record below share this one message object, so later changes through the
  // record show up in the list as well.
  CurrentData()->activeTournamentsData.push_back(message);
  auto record = New<UserTournamentRoomData>(message);
  _map[tournamentId] = record;
  return record;
}

void UserTournamentRoomMap::HandleDataUpdated(const Ref<UserTournamentDataMessage>& data) {
  _data = data;
  _map.clear();
  _playedTournamentGroups.clear();
  // The lookups are cleared before this check, so null data leaves no records and an empty custom
  // name.
  if (!data) return;
  _playedTournamentGroups.insert(data->playedTournamentGroups.begin(),
                                 data->playedTournamentGroups.end());
  // A tournament listed twice keeps the record of its later entry, since the assignment replaces
  // the earlier one.
  for (const auto& entry : data->activeTournamentsData) {
    if (!entry) continue;
    _map[TournamentId(entry->tournamentId, std::nullopt)] = New<UserTournamentRoomData>(entry);
  }
}

}  // namespace Tarnix::Game::Tournament
