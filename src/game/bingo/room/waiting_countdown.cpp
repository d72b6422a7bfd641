/*
 * Runs the wait before a round as a chain of delayed checks against a fixed end time. Each check
 * reports the seconds left, then pauses, finishes or schedules the next one. A pause breaks the
 * chain until a resume moves the end time and checks again. Holding the dialog's controller also
 * marks the countdown as usable: starting and resuming need it, and disposal clears it.
 */
#include "game/bingo/room/waiting_countdown.h"

#include <algorithm>
#include <utility>

#include "base/log.h"
#include "core/routines/coroutine_helper.h"
#include "game/bingo/clock/simulated_time.h"
#include "game/bingo/room/waiting_countdown_view.h"
#include "ui/presentation/view_presentation_manager.h"

namespace Tarnix::Game::Bingo {
namespace {

void LogCountdownListenerFailure(const std::exception& error) {
  Log::Exception(error, "a listener to the countdown");
}

}  // namespace

WaitingCountdown::WaitingCountdown(float waitTime, const std::string& characterImageName,
                                   const std::string& voicePrefix)
    : _waitTime(waitTime) {
  _viewController = New<WaitingCountdownViewController>(this, characterImageName, voicePrefix);
}

void WaitingCountdown::ShowTip(const WaitingTip& tip) {
  if (_viewController) _viewController->ShowTip(tip);
}

void WaitingCountdown::StartCountingDown() {
  if (!_viewController) return;
  _endWaitTime = ScaledRealtimeManager::Time() + _waitTime;
  // A pause left from an earlier run would make the first check return at once.
  _pauseStartTime.reset();
  WaitingCountdownViewController::Present(_viewController, UI::ViewPresentation::Immediate);
  Check();
}

void WaitingCountdown::Check() {
  _pendingCheck = nullptr;
  if (IsPaused()) return;
  const float now = ScaledRealtimeManager::Time();
  // The dialog and the room hear of it: one that fails is logged, and the others still hear, and
  // the countdown still goes on to its end.
  WaitTimeUpdated.RaiseEach(LogCountdownListenerFailure, std::max(_endWaitTime - now, 0.0f));
  // With 5 stored, 5.0 left goes on and 4.95 pauses. Tested before the end, so a stored 5 still
  // pauses a late check that finds -0.05 left.
  if (_storedTimeToPauseAt && _endWaitTime - now < *_storedTimeToPauseAt) {
    _pauseStartTime = now;
    // Used up before the handlers run; otherwise the check made on resuming would pause again.
    _storedTimeToPauseAt.reset();
    Paused.RaiseEach(LogCountdownListenerFailure);
    return;
  }
  if (now > _endWaitTime) {
    FinishedCountdown.RaiseEach(LogCountdownListenerFailure);
    return;
  }
  // Time caught up after a pause is paid out inside the call, which then checks again itself.
  const int generation = ++_checkGeneration;
  auto check =
      SimulatedTimeUtil::DoAfterDelay(kWaitTimeCheckDelay, BindWeak(this, [this](bool stopped) {
                                        if (!stopped) Check();
                                      }));
  if (generation == _checkGeneration) _pendingCheck = std::move(check);
}

void WaitingCountdown::Resume() {
  if (!_viewController || !IsPaused()) return;
  // Paused at 12 with the end at 16 and resumed at 20, the end becomes 24: still 4 left.
  _endWaitTime += ScaledRealtimeManager::Time() - *_pauseStartTime;
  _pauseStartTime.reset();
  Check();
}

void WaitingCountdown::StopPendingCheck() {
  if (const auto check = std::exchange(_pendingCheck, nullptr)) check->Stop();
}

void WaitingCountdown::Dispose() {
  // Cleared before the dismissal, so a repeated call dismisses nothing twice.
  if (const auto viewController = std::exchange(_viewController, nullptr)) {
    viewController->Dismiss();
  }
  StopPendingCheck();
}

}  // namespace Tarnix::Game::Bingo
