/*
 * Answers whether a regular tournament is unlocked, running or over, from values copied out of its
 * two messages at construction.
 */
#include "features/tournaments/tournament_room_data.h"

#include "client/models/user_info.h"
#include "core/time/time_utils.h"

namespace Tarnix::Game::Tournament {
namespace {

// A time of 0 stands for the present moment.
int64_t Current(int64_t now) {
  return now == 0 ? Core::TimeUtils::Now() : now;
}

}  // namespace

// Null messages become default ones. The later initializers read the members and not the
// parameters, so both messages must stay declared first in the class.
TournamentRoomData::TournamentRoomData(Ref<TournamentRoomDataMessage> roomMessage,
                                       Ref<TournamentGroupDataMessage> tournamentGroupDataMessage)
    : _roomMessage(roomMessage ? roomMessage : New<TournamentRoomDataMessage>()),
      _groupMessage(tournamentGroupDataMessage ? tournamentGroupDataMessage
                                               : New<TournamentGroupDataMessage>()),
      _tournamentId(_roomMessage->tournamentId, std::nullopt),
      _tournamentGroupId(_roomMessage->tournamentGroupId),
      _startTime(_roomMessage->startTime),
      _endTime(_roomMessage->endTime),
      _displayOrder(_groupMessage->displayOrder),
      _minLevel(_groupMessage->minLevel),
      _tutorialId(_groupMessage->gameIntroTutorialId),
      _multiplierData(New<TournamentScoreMultiplierData>(_roomMessage->scoreMultipliers)) {}

bool TournamentRoomData::IsUnlocked() const {
  return Core::UserInfo::Instance()->Level() >= _minLevel;
}

bool TournamentRoomData::IsActive(int64_t now) const {
  now = Current(now);
  return _startTime <= now && now < _endTime;
}

bool TournamentRoomData::IsExpired(int64_t now) const {
  return Current(now) >= _endTime;
}

int64_t TournamentRoomData::GetTimeRemaining(int64_t now) const {
  // Resolved once, so the check and the subtraction use the same instant. For a run from 100 to
  // 200, time 150 gives 50 and time 200 gives 0.
  now = Current(now);
  return IsActive(now) ? _endTime - now : 0;
}

}  // namespace Tarnix::Game::Tournament
