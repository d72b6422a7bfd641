#include "game/bingo/room/waiting_countdown.h"

#include <algorithm>

#include "core/routines/coroutine_helper.h"
#include "game/bingo/clock/simulated_time.h"
#include "game/bingo/room/waiting_countdown_view.h"
#include "ui/presentation/view_presentation_manager.h"

namespace Tarnix::Game::Bingo {

WaitingCountdown::WaitingCountdown(float waitTime, const std::string& characterImageName,
                                   const std::string& voicePrefix)
    : _waitTime(waitTime) {
  _viewController = New<WaitingCountdownViewController>(this, characterImageName, voicePrefix);
}

void WaitingCountdown::ShowTip(const WaitingTip& tip) {
  _viewController->ShowTip(tip);
}

void WaitingCountdown::StartCountingDown() {
  _endWaitTime = ScaledRealtimeManager::Time() + _waitTime;
  _pauseStartTime.reset();
  WaitingCountdownViewController::Present(_viewController, UI::ViewPresentation::Immediate);
  Check();
}

void WaitingCountdown::Check() {
  _pendingCheck = nullptr;
  if (IsPaused()) return;
  const float now = ScaledRealtimeManager::Time();
  WaitTimeUpdated(std::max(_endWaitTime - now, 0.0f));
  if (_storedTimeToPauseAt && _endWaitTime - now < *_storedTimeToPauseAt) {
    _pauseStartTime = now;
    _storedTimeToPauseAt.reset();
    Paused();
    return;
  }
  if (now > _endWaitTime) {
    FinishedCountdown();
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
  if (!IsPaused()) return;
  _endWaitTime += ScaledRealtimeManager::Time() - *_pauseStartTime;
  _pauseStartTime.reset();
  Check();
}

void WaitingCountdown::StopPendingCheck() {
  if (const auto check = std::exchange(_pendingCheck, nullptr)) check->Stop();
}

void WaitingCountdown::Dispose() {
  if (_viewController) _viewController->Dismiss();
  StopPendingCheck();
}

}  // namespace Tarnix::Game::Bingo
