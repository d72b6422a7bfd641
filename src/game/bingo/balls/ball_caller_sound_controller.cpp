/*
 * Turns a release of balls into a queue of numbers and plays their voice lines one after another
 * as time passes. A release replaces the queue and restarts its timing; a tick then derives from
 * the elapsed time which number is due and plays it if it has just come due. The static manager
 * below keeps a shared list of controllers and makes them ignore releases while simulated time is
 * active.
 */
#include "game/bingo/balls/ball_caller_sound_controller.h"

#include <algorithm>
#include <cmath>

#include "base/format.h"
#include "base/numbers.h"
#include "base/static.h"
#include "engine/runtime/time.h"
#include "game/bingo/clock/simulated_time.h"
#include "input/audio/audio_controller.h"
#include "input/audio/audio_node.h"

namespace Tarnix::Game::Bingo {
BallCallerSoundController::BallCallerSoundController(float secondsBetweenConsecutiveCalls,
                                                     const std::string& ballSoundsPrefix,
                                                     const std::string& voicePrefix,
                                                     Ref<IBallCaller> ballCaller,
                                                     bool startCoroutine)
    : _secondsBetweenConsecutiveCalls(secondsBetweenConsecutiveCalls),
      _sfxNameFormat(AsWritten(ballSoundsPrefix + voicePrefix) + "_{0}.wav"),
      _ballCaller(std::move(ballCaller)) {
  _ballsCalled = _ballCaller->BallsCalled.Subscribe(
      BindWeak(this, &BallCallerSoundController::HandleBallsCalled));
  if (startCoroutine) _ticker.Start(BindWeak(this, &BallCallerSoundController::UpdateTime));
}

// Doubles braces, so "a{b" becomes "a{{b" and prints as "a{b"; the {0} appended after it stays the
// only placeholder, filled with the ball's number.
std::string BallCallerSoundController::AsWritten(const std::string& text) {
  std::string pattern;
  for (const char c : text) {
    pattern += c;
    if (c == '{' || c == '}') pattern += c;
  }
  return pattern;
}

void BallCallerSoundController::HandleBallsCalled(BallList& balls, int) {
  if (IgnoreBallsCalled) return;
  // In place: those who hear the release after the caller hear it in the caller's order.
  std::reverse(balls.begin(), balls.end());
  _startTime = ScaledRealtimeManager::Time();
  _numbersToCall.clear();
  for (const Ref<Ball>& ball : balls) _numbersToCall.push_back(ball->Number());
  // No index has been read yet, so index 0 counts as new. Numbers left over from the previous
  // release are dropped with the old queue.
  _lastIndexCalled = -1;
}

int BallCallerSoundController::IndexAt(float time) const {
  if (_secondsBetweenConsecutiveCalls <= 0) return 0;
  // Rounding down matters just before the start: -0.1 gives -1, not 0, which lets UpdateTime see
  // the first number come due.
  return FloorToInt((time - _startTime) / _secondsBetweenConsecutiveCalls);
}

void BallCallerSoundController::UpdateTime(float time) {
  if (_lastIndexCalled >= std::ssize(_numbersToCall) - 1) return;
  const int index = IndexAt(time);
  // Plays only within kSmallAmountOfTime of the index changing. With a start of 10 and 2 seconds
  // between calls, 12.1 gives index 1 and 11.9 gives 0, so the line plays; at 12.5 both times give
  // 1 and it does not.
  if (index <= _lastIndexCalled || index == IndexAt(time - kSmallAmountOfTime)) return;
  if (_audioNode) _audioNode->Stop();
  _audioNode = nullptr;
  if (index < 0 || index >= std::ssize(_numbersToCall)) return;
  // Through the locator, so that a round can be given a voice of its own.
  _audioNode = Core::AudioControllerLocator::Resolve()->PlaySFX(
      FormatRuntime(_sfxNameFormat, _numbersToCall[index]), 1, 0);
  _lastIndexCalled = index;
}

void BallCallerSoundController::Dispose() {
  _ticker.Stop();
  if (_audioNode) _audioNode->Stop();
  _audioNode = nullptr;
}

void BallCallerSoundControllerSimulatedTimeManager::HandleSimulatedTimeActiveChanged(bool active) {
  std::erase_if(*_controllersManaged, [](const auto& weak) { return !weak.Lock(); });
  for (const auto& weak : *_controllersManaged) {
    if (const auto controller = weak.Lock()) controller->IgnoreBallsCalled = active;
  }
}

void BallCallerSoundControllerSimulatedTimeManager::Manage(
    const Ref<BallCallerSoundController>& controller) {
  if (!*_subscribed) {
    *_subscribed = true;
    SimulatedTime::IsActiveChanged() += &HandleSimulatedTimeActiveChanged;
  }
  _controllersManaged->emplace_back(controller);
  // The event reports only changes, so a controller made in the middle of a catch-up has to take
  // the current state here.
  controller->IgnoreBallsCalled = SimulatedTime::IsActive();
}

void BallCallerSoundControllerSimulatedTimeManager::Unmanage(
    const Ref<BallCallerSoundController>& controller) {
  std::erase_if(*_controllersManaged, [&](const auto& weak) {
    const auto held = weak.Lock();
    return !held || held == controller;
  });
}

}  // namespace Tarnix::Game::Bingo
