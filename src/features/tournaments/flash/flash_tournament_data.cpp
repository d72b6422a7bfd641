/*
 * Turns each flash tournament message into two objects, one for the bracket and one for the
 * player's matches, and keeps both in the model. They hold the same message, so a dialog marked as
 * shown through the match object is seen as shown through the bracket too. Readers of either room
 * get a null object until the first data arrives. A changed end or room is marked, for the refresh
 * schedule to announce on the model's update.
 */
#include "features/tournaments/flash/flash_tournament_data.h"

#include "client/context/user_info.h"
#include "features/tournaments/data/tournament_room_data.h"
#include "features/tournaments/flash/flash_tournament_requests.h"
#include "game_data/currency/currency_cost.h"
#include "game_data/rooms/world.h"

namespace Tarnix::Game::Tournament {
UserFlashTournamentData::UserFlashTournamentData(Ref<UserFlashTournamentDataMessage> data)
    : BracketRoomData(std::move(data)) {
  if (_data->scoreMultipliers) {
    _multiplierData = New<TournamentScoreMultiplierData>(_data->scoreMultipliers);
  }
  if (_data->costSchedule) {
    for (const auto& [match, group] : _data->costSchedule->data) {
      _costSchedule.UpdateStepValue(match, New<Currency::GameCurrencyCost>(group));
    }
  }
}

UserFlashTournamentRoomData::UserFlashTournamentRoomData(Ref<UserFlashTournamentDataMessage> data)
    : _data(data ? data : New<UserFlashTournamentDataMessage>()),
      _tournamentId(data ? TournamentId(std::nullopt, data->bracketId) : TournamentId()),
      _matches(_data->matchesPlayed) {}

UserFlashTournamentDataMap::UserFlashTournamentDataMap() : BracketDataMap(kPropertyName, 5, "") {}

bool UserFlashTournamentDataMap::ShouldUpdateFlashTournaments() const {
  return HasActiveFlashTournament() && WorldManager::Instance()->IsUnlocked(
                                           kTournamentWorldId, Core::UserInfo::Instance()->Level());
}

Ref<ITournamentRoomData> UserFlashTournamentDataMap::TournamentRoomData() const {
  if (!_data) return NullTournamentRoom::Instance();
  return _data;
}

Ref<IUserTournamentRoomData> UserFlashTournamentDataMap::UserTournamentRoomData() const {
  if (!_roomData) return NullUserTournamentRoomData::Instance();
  return _roomData;
}

void UserFlashTournamentDataMap::HandleDataUpdated(
    const Ref<UserFlashTournamentDataMessage>& data) {
  const auto message = data ? data : New<UserFlashTournamentDataMessage>();
  if (_data) {
    // Both are read before SetBracket replaces the bracket, since the comparison below needs the
    // old values. An end moved from 1000 to 1600 in the same room sets the mark while the event is
    // active; the first data sets none here.
    const int64_t oldEnd = _data->EndTime();
    const int oldRoom = _data->RoomId();
    // The same bracket again, as the super tournament's update brings it too, leaves the one that
    // ended before it the most recent: else the news would say the new one has ended.
    if (IsSamePlayersBracket() && _data->BracketId() != message->bracketId)
      KeepAsMostRecentBracket();
    SetBracket(New<UserFlashTournamentData>(message));
    if (HasActiveFlashTournament() && (_data->EndTime() != oldEnd || _data->RoomId() != oldRoom)) {
      MarkActiveTournamentUpdated();
    }
  } else {
    _mostRecentBracketName = "";
    _mostRecentBracketNameInnerShadowColor = "#FFFFFF";
    SetBracket(New<UserFlashTournamentData>(message));
  }
  _roomData = New<UserFlashTournamentRoomData>(message);
}

bool UserFlashTournamentDataMap::AskForNextBracket() {
  return UpdateFlashTournamentsApiRequestHandler::MakeRequest(New<UpdateFlashTournamentsMessage>(),
                                                              nullptr);
}

}  // namespace Tarnix::Game::Tournament
