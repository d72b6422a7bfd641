/*
 * Keeps a bracket current with one delayed check at a time. A check that comes due either arms the
 * next one while the bracket is open, or announces the end and asks for the next bracket. An
 * accepted request arms nothing here: the loop goes on when the new data arrives as a context
 * update. Resume, level changes and those updates restart it through StartUpdateTimer, which drops
 * the earlier check first.
 */
#include "features/tournaments/flash/bracket_refresh_schedule.h"

#include <algorithm>
#include <utility>

#include "base/log.h"
#include "client/context/game_context_controller.h"
#include "client/context/user_info.h"
#include "core/lifecycle/application_lifecycle_utils.h"
#include "core/time/time_utils.h"
#include "game_data/events/event_bus.h"
#include "game_data/events/schedule_events.h"

namespace Tarnix::Game::Tournament {
namespace {

// A listener that fails is reported, and the refresh that follows the announcement still comes.
template <class Event>
void Announce(const Event& event) {
  try {
    Events::EventManager::Broadcast(event);
  } catch (const std::exception& error) {
    Log::Exception(error, "a listener of a bracket's change");
  }
}

}  // namespace

BracketRefreshSchedule::BracketRefreshSchedule(std::string modelKey, float retryDelay)
    : _modelKey(std::move(modelKey)), _retryDelay(retryDelay) {
  Core::ApplicationLifecycleUtils::RegisterForApplicationPause(
      BindWeak(this, &BracketRefreshSchedule::HandleApplicationPause));
  _subscriptions += Core::GameContextController::OnGameContextUpdated().Subscribe(
      BindWeak(this, &BracketRefreshSchedule::HandleGameContextUpdated));
  _subscriptions += Core::UserInfo::OnUserInfoChanged().Subscribe(
      BindWeak(this, [this](Core::UserInfo::UserInfoKeyType key) {
        if (key == Core::UserInfo::UserInfoKeyType::Level) HandleLevelChanged();
      }));
}

void BracketRefreshSchedule::StopRefreshing() {
  Core::ApplicationLifecycleUtils::UnregisterForApplicationPause(
      BindWeak(this, &BracketRefreshSchedule::HandleApplicationPause));
  _subscriptions.Clear();
  StopTimer();
}

void BracketRefreshSchedule::StopTimer() {
  // The member is emptied before Stop runs, so a callback made from inside Stop finds no armed
  // timer.
  if (const auto timer = std::exchange(_timer, nullptr)) timer->Stop();
  _pendingDelay.reset();
}

void BracketRefreshSchedule::StartUpdateTimer(float minDelay) {
  StopTimer();
  const auto bracket = RefreshedBracket();
  if (!bracket || !ShouldRefresh()) return;
  const float remaining = static_cast<float>(bracket->GetTimeRemaining(0));
  // The upper bound is raised to minDelay because std::clamp needs a lower bound that is not above
  // the upper. With minDelay 0, 3600 seconds left give 10 and 4 give 4; with minDelay 5, a bracket
  // closed 2 seconds ago gives 5.
  const float delay =
      std::max(0.0f, std::clamp(remaining, minDelay, std::max(minDelay, kUpdateTime)));
  _pendingDelay = delay;
  _timer = Core::CoroutineHelper::DoAfterDelay(
      delay, BindWeak(this, &BracketRefreshSchedule::UpdateIfNecessary));
}

void BracketRefreshSchedule::UpdateIfNecessary(bool manuallyStopped) {
  // A stopped check leaves before it touches _pendingDelay, which may by then belong to the check
  // armed after it.
  if (manuallyStopped) return;
  _pendingDelay.reset();
  const auto bracket = RefreshedBracket();
  if (!bracket) return;
  if (Core::TimeUtils::Now() < bracket->EndTime()) {
    StartUpdateTimer(0);
    return;
  }
  // A retry that still finds the bracket closed announces the end again.
  Announce(Events::TournamentExpiredEvent(bracket->GetTournamentId()));
  if (!AskForNextBracket()) StartUpdateTimer(_retryDelay);
}

void BracketRefreshSchedule::HandleApplicationPause(bool paused) {
  if (!paused && HasBracketData()) StartUpdateTimer(0);
}

void BracketRefreshSchedule::HandleGameContextUpdated(const Core::GameContextData& updatedKeys) {
  if (!updatedKeys.Find(_modelKey) || !ShouldRefresh()) return;
  // The mark is used up only while refreshing is due; an update that returns above leaves it set
  // for a later one.
  if (std::exchange(_activeTournamentUpdated, false)) {
    if (const auto bracket = RefreshedBracket())
      Announce(Events::TournamentChangedEvent(bracket->GetTournamentId()));
  }
  if (HasActiveEvent()) StartUpdateTimer(0);
}

void BracketRefreshSchedule::HandleLevelChanged() {
  if (HasBracketData() && ShouldRefresh() && HasActiveEvent()) StartUpdateTimer(0);
}

}  // namespace Tarnix::Game::Tournament
