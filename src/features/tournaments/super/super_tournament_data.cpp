#include "features/tournaments/super/super_tournament_data.h"

#include <algorithm>

#include "client/context/game_context_controller.h"
#include "client/models/user_info.h"
#include "core/lifecycle/application_lifecycle_utils.h"
#include "core/time/time_utils.h"
#include "features/tournaments/data/tournament_room_data.h"
#include "features/tournaments/flash/flash_tournament_requests.h"
#include "game_data/events/event_bus.h"
#include "game_data/events/schedule_events.h"

namespace Tarnix::Game::Tournament {
UserSuperTournamentData::UserSuperTournamentData(Ref<UserSuperTournamentDataMessage> data)
    : BracketRoomData(std::move(data)) {
  _multiplierData = New<TournamentScoreMultiplierData>(_data->scoreMultipliers);
}

UserSuperTournamentProgress::UserSuperTournamentProgress(
    const Ref<UserSuperTournamentProgressMessage>& message) {
  if (!message) return;
  _score = message->score;
  _gamesPlayed = message->gamesPlayed;
}

UserSuperTournamentDataMap::UserSuperTournamentDataMap() {
  Core::ApplicationLifecycleUtils::RegisterForApplicationPause(
      BindWeak(this, &UserSuperTournamentDataMap::HandleApplicationPause));
  _subscriptions += Core::GameContextController::OnGameContextUpdated().Subscribe(
      BindWeak(this, &UserSuperTournamentDataMap::HandleGameContextUpdated));
}

bool UserSuperTournamentDataMap::HasActiveSuperTournament() const {
  return _data && Core::TimeUtils::Now() < _data->EventEndTime();
}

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
  if (_data && _data->BracketId() == bracketId && _progress) return _progress;
  const auto earlier = _progresses.find(bracketId);
  if (earlier == _progresses.end()) return New<UserSuperTournamentProgress>(nullptr);
  return earlier->second;
}

void UserSuperTournamentDataMap::HandleDataUpdated(
    const Ref<UserSuperTournamentDataMessage>& data) {
  const auto message = data ? data : New<UserSuperTournamentDataMessage>();
  const int64_t newEnd = message->bracketEndTimes.empty() ? 0 : message->bracketEndTimes.back();
  const bool continuation =
      !_data || _data->EventId() < 1 ||
      (_data->BracketId() == message->bracketId && _data->EndTime() == newEnd);
  bool bracketChanged = false;
  if (!continuation) {
    if (_data->EventId() == message->eventId && _data->EndTime() != newEnd) {
      _mostRecentBracketName = _data->BracketName();
      _mostRecentBracketNameInnerShadowColor = _data->BracketNameInnerShadowColor();
      bracketChanged = true;
    }
    _datas[_data->BracketId()] = _data;
    if (_progress) _progresses[_data->BracketId()] = _progress;
  }
  _data = New<UserSuperTournamentData>(message);
  _progress = New<UserSuperTournamentProgress>(message->progress);
  if (bracketChanged && HasActiveSuperTournament()) _activeTournamentUpdated = true;
}

void UserSuperTournamentDataMap::HandleOnDispose() {
  Core::ApplicationLifecycleUtils::UnregisterForApplicationPause(
      BindWeak(this, &UserSuperTournamentDataMap::HandleApplicationPause));
  _subscriptions.Clear();
  _updateTimer.Stop();
}

void UserSuperTournamentDataMap::StartUpdateTimer(float minDelay) {
  _updateTimer.Stop();
  if (!ShouldUpdateSuperTournaments()) return;
  _updateTimer.Start(*_data, minDelay, kUpdateTime,
                     BindWeak(this, &UserSuperTournamentDataMap::UpdateIfNecessary));
}

void UserSuperTournamentDataMap::UpdateIfNecessary(bool manuallyStopped) {
  // A refused request comes again after exactly ten seconds.
  const auto next = _updateTimer.NextCheck(
      manuallyStopped, _data,
      [] {
        return UpdateSuperTournamentsApiRequestHandler::MakeRequest(
            New<UpdateFlashTournamentsMessage>(), nullptr);
      },
      static_cast<float>(UpdateSuperTournamentsApiRequestHandler::kTimeout));
  if (next) StartUpdateTimer(*next);
}

void UserSuperTournamentDataMap::HandleApplicationPause(bool paused) {
  if (!paused && HasData()) StartUpdateTimer(0);
}

void UserSuperTournamentDataMap::HandleGameContextUpdated(
    const Core::GameContextData& updatedKeys) {
  if (!updatedKeys.Find(kPropertyName) || !ShouldUpdateSuperTournaments()) return;
  if (std::exchange(_activeTournamentUpdated, false)) {
    Events::EventManager::Broadcast(Events::TournamentChangedEvent(_data->GetTournamentId()));
  }
  if (HasActiveSuperTournament()) StartUpdateTimer(0);
}

}  // namespace Tarnix::Game::Tournament
