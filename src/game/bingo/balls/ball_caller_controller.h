#pragma once

#include <cstdint>
#include <limits>

#include "base/multicast.h"
#include "core/lifecycle/disposable.h"
#include "game/bingo/clock/round_ticker.h"

namespace Tarnix::Game::Bingo {

class IBallCaller;

/// Times the releases. Times are on the round clock.
class IBallCallerController : public Core::IDisposable {
 public:
  /// With the number of balls still to come. An interface here cannot ask for an event of its
  /// implementations, so the event itself is the interface's. It starts with no handler: raised to
  /// nobody, it does nothing.
  Multicast<void(int)> FiniteNumberOfBallsToCallChanged;

  /// The first release is due at once. Without the routine, the caller brings the time.
  virtual void StartCallingBalls(float startTime, bool startCoroutine) = 0;
  virtual void SetFiniteBallCount(int numberOfBallsToCall) = 0;
  virtual void StopCallingBalls() = 0;
  void Dispose() override = 0;
  virtual void StartCallingBallsCoroutine() = 0;
  virtual void UpdateTime(float newTime) = 0;
};

/// The round's metronome. It releases whatever has come due, so a jump of the clock gives all the
/// missed releases at once. It goes on to the estimated end, or through a finite count.
class BallCallerController final : public IBallCallerController {
 public:
  BallCallerController(int ballsPerRelease, float secondsPerRelease, Ref<IBallCaller> ballCaller,
                       float estimatedGameEndTime);

  /// Stops as `StopCallingBalls` does, and lets go of the model: a start, a budget or a time
  /// after it does nothing, where a start began the routine again on a round that had ended. A
  /// dispose heard from within a jump's releases ends the jump as a stop does.
  void Dispose() override;
  void StartCallingBalls(float startTime, bool startCoroutine) override;
  void SetFiniteBallCount(int numberOfBallsToCall) override;
  void StopCallingBalls() override {
    _updateCoroutine.Stop();
    ++_stops;
  }
  void StartCallingBallsCoroutine() override;
  void UpdateTime(float newTime) override;

 private:
  int ReleasesDueAt(float time) const;
  /// Returns whether any ball came out.
  bool ReleaseBatch();

  int _ballsPerRelease;
  float _secondsPerRelease;
  Ref<IBallCaller> _ballCaller;  // null once disposed
  float _estimatedGameEndTime;

  int _numberOfBallsToCall = 0;
  bool _callingFiniteNumberOfBalls = false;
  float _lastUpdatedTime = std::numeric_limits<float>::lowest();
  float _startTime = std::numeric_limits<float>::lowest();
  int _oldNumberOfReleases = 0;
  RoundTicker _updateCoroutine;
  int64_t _stops = 0;  // a jump's releases end with a stop that one of them brings
};

}  // namespace Tarnix::Game::Bingo
