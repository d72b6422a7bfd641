#include "game/bingo/balls/ball_caller_controller.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

#include "base/log.h"
#include "base/numbers.h"
#include "game/bingo/balls/ball_train_model.h"
#include "game_data/events/event_bus.h"
#include "game_data/events/round_events.h"

namespace Tarnix::Game::Bingo {
namespace {

void LogBudgetListenerFailure(const std::exception& error) {
  Log::Exception(error, "a listener to the balls left to call");
}

}  // namespace

BallCallerController::BallCallerController(int ballsPerRelease, float secondsPerRelease,
                                           Ref<IBallCaller> ballCaller, float estimatedGameEndTime)
    : _ballsPerRelease(ballsPerRelease),
      _secondsPerRelease(secondsPerRelease),
      _ballCaller(std::move(ballCaller)),
      _estimatedGameEndTime(estimatedGameEndTime) {}

void BallCallerController::Dispose() {
  StopCallingBalls();
  _ballCaller = nullptr;
}

void BallCallerController::StartCallingBalls(float startTime, bool startCoroutine) {
  if (!_ballCaller) return;
  _lastUpdatedTime = startTime;
  _startTime = startTime;
  _oldNumberOfReleases = 0;
  if (startCoroutine) StartCallingBallsCoroutine();
}

void BallCallerController::StartCallingBallsCoroutine() {
  if (!_ballCaller) return;
  _updateCoroutine.Start(BindWeak(this, &BallCallerController::UpdateTime));
}

void BallCallerController::UpdateTime(float newTime) {
  if (!_ballCaller || newTime < _lastUpdatedTime) return;
  const int due = ReleasesDueAt(newTime);
  const int releases = due - _oldNumberOfReleases;
  // A listener of a release may stop the round (a bingo that ends it): the releases still due
  // after it are not called into the stopped round, and its next start counts afresh.
  const int64_t stops = _stops;
  for (int i = 0; i < releases && _stops == stops; ++i) {
    if (ReleaseBatch()) continue;
    _updateCoroutine.Stop();
    break;
  }
  if (_stops != stops) return;
  if (releases >= 1) _oldNumberOfReleases = due;
  _lastUpdatedTime = newTime;
}

int BallCallerController::ReleasesDueAt(float time) const {
  // Written so that a spoiled pace (NaN) releases nothing, as a pace of 0 does.
  if (!(_secondsPerRelease > 0)) return 0;
  float elapsed = std::max(time - _startTime, 0.0f);
  if (!_callingFiniteNumberOfBalls) elapsed = std::min(elapsed, _estimatedGameEndTime);
  // The pace is the server's: one too small for the time gone calls the most there are. So is the
  // estimate, and one below zero has nothing due, never a count so far below it that the releases
  // already made could not be taken from it.
  return std::clamp(FloorToInt(elapsed / _secondsPerRelease), -1, INT_MAX - 1) + 1;
}

bool BallCallerController::ReleaseBatch() {
  if (_callingFiniteNumberOfBalls) {
    if (_numberOfBallsToCall < 1) {
      _numberOfBallsToCall = -1;
      _callingFiniteNumberOfBalls = false;
      return false;
    }
    // Both are the server's: the difference is taken wide so that no batch size wraps it.
    _numberOfBallsToCall = static_cast<int>(std::clamp<int64_t>(
        int64_t{_numberOfBallsToCall} - _ballsPerRelease, 0, std::numeric_limits<int>::max()));
    // Heard inside the clock's routine, by the ball train and through it the HUD's count: one that
    // failed would end the routine, and no ball would come again for the rest of the round.
    FiniteNumberOfBallsToCallChanged.RaiseEach(LogBudgetListenerFailure, _numberOfBallsToCall);
    if (_numberOfBallsToCall < 1) {
      // The round's states hear it, and the last batch is still to come after them: it must come
      // even if one of them fails, or the round never runs out of balls.
      try {
        Events::EventManager::Broadcast(Events::NoMoreFiniteBallsEvent{});
      } catch (const std::exception& error) {
        Log::Exception(error, "a listener to the end of the balls left to call");
      }
    }
  }
  // A listener above may have disposed of the caller, and with it the model.
  const Ref<IBallCaller> ballCaller = _ballCaller;
  return ballCaller && !ballCaller->CallNBalls(_ballsPerRelease).empty();
}

void BallCallerController::SetFiniteBallCount(int numberOfBallsToCall) {
  if (!_ballCaller) return;
  _numberOfBallsToCall = std::max(numberOfBallsToCall, 0);
  _callingFiniteNumberOfBalls = true;
  FiniteNumberOfBallsToCallChanged(_numberOfBallsToCall);
}

}  // namespace Tarnix::Game::Bingo
