#include "features/tournaments/flash/flash_tournament_data.h"

#include <algorithm>

#include "client/context/game_context_controller.h"
#include "client/models/user_info.h"
#include "core/lifecycle/application_lifecycle_utils.h"
#include "core/time/time_utils.h"
#include "features/tournaments/data/tournament_room_data.h"
#include "features/tournaments/flash/flash_tournament_requests.h"
#include "game_data/currency/currency_cost.h"
#include "game_data/events/event_bus.h"
#include "game_data/events/schedule_events.h"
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

UserFlashTournamentDataMap::UserFlashTournamentDataMap() {
  Core::ApplicationLifecycleUtils::RegisterForApplicationPause(
      BindWeak(this, &UserFlashTournamentDataMap::HandleApplicationPause));
  _subscriptions += Core::GameContextController::OnGameContextUpdated().Subscribe(
      BindWeak(this, &UserFlashTournamentDataMap::HandleGameContextUpdated));
  _subscriptions += Core::UserInfo::OnUserInfoChanged().Subscribe(
      BindWeak(this, [this](Core::UserInfo::UserInfoKeyType key) {
        HandleUserInfoChanged(static_cast<int>(key));
      }));
}

bool UserFlashTournamentDataMap::HasActiveFlashTournament() const {
  return _data && Core::TimeUtils::Now() < _data->EventEndTime();
}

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
    const int64_t oldEnd = _data->EndTime();
    const int oldRoom = _data->RoomId();
    // The same bracket again, as the super tournament's update brings it too, leaves the one that
    // ended before it the most recent: else the news would say the new one has ended.
    if (_data->BracketId() != message->bracketId) {
      _mostRecentBracketName = _data->BracketName();
      _mostRecentBracketNameInnerShadowColor = _data->BracketNameInnerShadowColor();
    }
    _data = New<UserFlashTournamentData>(message);
    if (HasActiveFlashTournament() && (_data->EndTime() != oldEnd || _data->RoomId() != oldRoom)) {
      _activeTournamentUpdated = true;
    }
  } else {
    _mostRecentBracketName = "";
    _mostRecentBracketNameInnerShadowColor = "#FFFFFF";
    _data = New<UserFlashTournamentData>(message);
  }
  _roomData = New<UserFlashTournamentRoomData>(message);
}

void UserFlashTournamentDataMap::HandleOnDispose() {
  Core::ApplicationLifecycleUtils::UnregisterForApplicationPause(
      BindWeak(this, &UserFlashTournamentDataMap::HandleApplicationPause));
  _subscriptions.Clear();
  _updateTimer.Stop();
}

void UserFlashTournamentDataMap::StartUpdateTimer(float minDelay) {
  _updateTimer.Stop();
  if (!ShouldUpdateFlashTournaments()) return;
  _updateTimer.Start(*_data, minDelay, kUpdateTime,
                     BindWeak(this, &UserFlashTournamentDataMap::UpdateIfNecessary));
}

void UserFlashTournamentDataMap::UpdateIfNecessary(bool manuallyStopped) {
  const auto next = _updateTimer.NextCheck(
      manuallyStopped, _data,
      [] {
        return UpdateFlashTournamentsApiRequestHandler::MakeRequest(
            New<UpdateFlashTournamentsMessage>(), nullptr);
      },
      5);
  if (next) StartUpdateTimer(*next);
}

void UserFlashTournamentDataMap::HandleApplicationPause(bool paused) {
  if (!paused && HasData()) StartUpdateTimer(0);
}

void UserFlashTournamentDataMap::HandleGameContextUpdated(
    const Core::GameContextData& updatedKeys) {
  if (!updatedKeys.Find(kPropertyName) || !ShouldUpdateFlashTournaments()) return;
  if (std::exchange(_activeTournamentUpdated, false)) {
    Events::EventManager::Broadcast(Events::TournamentChangedEvent(_data->GetTournamentId()));
  }
  if (HasActiveFlashTournament()) StartUpdateTimer(0);
}

void UserFlashTournamentDataMap::HandleUserInfoChanged(int keyType) {
  if (keyType != static_cast<int>(Core::UserInfo::UserInfoKeyType::Level)) return;
  if (HasData() && ShouldUpdateFlashTournaments() && HasActiveFlashTournament())
    StartUpdateTimer(0);
}

}  // namespace Tarnix::Game::Tournament
