/*
 * Holds the player's current super tournament bracket with its progress, and keeps earlier
 * brackets in maps by bracket id. An update files the outgoing bracket before the new one takes
 * its place. The lookups try the current bracket first, then the maps, and finally fall back to an
 * empty answer.
 */
#include "features/tournaments/super/super_tournament_data.h"

#include "features/tournaments/data/tournament_room_data.h"
#include "features/tournaments/flash/flash_tournament_requests.h"

namespace Tarnix::Game::Tournament {
UserSuperTournamentData::UserSuperTournamentData(Ref<UserSuperTournamentDataMessage> data)
    : BracketRoomData(std::move(data)) {
  // Reads the base class's _data because the parameter has already been moved from.
  _multiplierData = New<TournamentScoreMultiplierData>(_data->scoreMultipliers);
}

UserSuperTournamentProgress::UserSuperTournamentProgress(
    const Ref<UserSuperTournamentProgressMessage>& message) {
  // Without a message the members keep their initial values, which TournamentProgress relies on
  // for an unknown bracket.
  if (!message) return;
  _score = message->score;
  _gamesPlayed = message->gamesPlayed;
}

UserSuperTournamentDataMap::UserSuperTournamentDataMap()
    : BracketDataMap(kPropertyName,
                     static_cast<float>(UpdateSuperTournamentsApiRequestHandler::kTimeout),
                     "#FFFFFF") {}

std::string UserSuperTournamentDataMap::BracketName(int bracketId) const {
  if (_data && _data->BracketId() == bracketId) return _data->BracketName();
  const auto earlier = _datas.find(bracketId);
  return earlier == _datas.end() ? "" : earlier->second->BracketName();
}

std::string UserSuperTournamentDataMap::BracketNameInnerShadowColor(int bracketId) const {
  if (_data && _data->BracketId() == bracketId) return _data->BracketNameInnerShadowColor();
  const auto earlier = _datas.find(bracketId);
  return earlier == _datas.end() ? "" : earlier->second->BracketNameInnerShadowColor();
}

Ref<ITournamentRoomData> UserSuperTournamentDataMap::TournamentRoomData(int bracketId) const {
  if (_data && _data->BracketId() == bracketId) return _data;
  const auto earlier = _datas.find(bracketId);
  if (earlier == _datas.end()) return NullTournamentRoom::Instance();
  return earlier->second;
}

Ref<IUserSuperTournamentProgress> UserSuperTournamentDataMap::TournamentProgress(
    int bracketId) const {
  // A current bracket without progress falls through to the kept entries instead of answering
  // null.
  if (_data && _data->BracketId() == bracketId && _progress) return _progress;
  const auto earlier = _progresses.find(bracketId);
  if (earlier == _progresses.end()) return New<UserSuperTournamentProgress>(nullptr);
  return earlier->second;
}

void UserSuperTournamentDataMap::HandleDataUpdated(
    const Ref<UserSuperTournamentDataMessage>& data) {
  const auto message = data ? data : New<UserSuperTournamentDataMessage>();
  // The last end time stands for the bracket's end, or 0 when the list is empty.
  const int64_t newEnd = message->bracketEndTimes.empty() ? 0 : message->bracketEndTimes.back();
  // With bracket 7 ending at 1000 held, a message for 7 and 1000 just refreshes it, while one for
  // 8 and 2000 replaces it.
  const bool continuation =
      !_data || _data->EventId() < 1 ||
      (_data->BracketId() == message->bracketId && _data->EndTime() == newEnd);
  bool bracketChanged = false;
  const bool samePlayer = !_data || IsSamePlayersBracket();
  if (!samePlayer) {
    // The earlier brackets are the last player's, and a bracket id is shared by everyone of its
    // hour: kept, they would answer for the new player's own bracket of that id.
    _datas.clear();
    _progresses.clear();
  }
  if (!continuation) {
    // Safe to dereference, since a missing _data counts as a continuation. A different event also
    // files the old bracket, but does not count as a bracket change.
    if (_data->EventId() == message->eventId && _data->EndTime() != newEnd) {
      if (samePlayer) KeepAsMostRecentBracket();
      bracketChanged = true;
    }
    if (samePlayer) {
      _datas[_data->BracketId()] = _data;
      if (_progress) _progresses[_data->BracketId()] = _progress;
    }
  }
  // Must follow the filing above, which still needs the old bracket and progress.
  SetBracket(New<UserSuperTournamentData>(message));
  _progress = New<UserSuperTournamentProgress>(message->progress);
  // Comes last so that the check for an active tournament sees the new bracket.
  if (bracketChanged && HasActiveSuperTournament()) MarkActiveTournamentUpdated();
}

bool UserSuperTournamentDataMap::AskForNextBracket() {
  return UpdateSuperTournamentsApiRequestHandler::MakeRequest(New<UpdateFlashTournamentsMessage>(),
                                                              nullptr);
}

}  // namespace Tarnix::Game::Tournament
