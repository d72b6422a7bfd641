#include "core/routines/timer.h"

#include <algorithm>

#include "base/numbers.h"
#include "core/time/time_utils.h"
#include "engine/runtime/time.h"

namespace Tarnix::Core {

void Timer::SetupTimerWithDelay(int64_t delay, OnExpire onExpire) {
  SetDelay(delay);
  this->onExpire = std::move(onExpire);
}

void Timer::SetupTimerWithExpireTime(int64_t expireTime, OnExpire onExpire) {
  SetExpireTime(expireTime);
  this->onExpire = std::move(onExpire);
}

void Timer::SetDelay(int64_t delay) {
  _timeLeft = std::max<int64_t>(delay, 0);
}

void Timer::SetExpireTime(int64_t expireTime) {
  SetDelay(SaturatingSubtract(expireTime, TimeUtils::Now()));
}

// Putting its object away ends the wait for good: back again, it waits for what is left of it.
void Timer::OnEnable() {
  if (!_waitStarted || _wait.IsRunning()) return;
  const double left = _expiresAt - Time::PreciseNow();
  if (left > 0) {
    _wait = StartRoutine(Expire(static_cast<float>(left)));
  } else {
    Destroy(*this);  // its object was away at its moment
  }
}

void Timer::OnStart() {
  _waitStarted = true;
  _expiresAt = Time::PreciseNow() + static_cast<double>(_timeLeft);
  _wait = StartRoutine(Expire(static_cast<float>(_timeLeft)));
}

Routine Timer::Expire(float seconds) {
  if (seconds > 0) co_await WaitSeconds(seconds);
  try {
    if (IsActiveAndEnabled()) onExpire();
  } catch (...) {
    // Its one call is made: a handler that fails doesn't leave the timer waiting on its object.
    Destroy(*this);
    throw;
  }
  Destroy(*this);
}

}  // namespace Tarnix::Core
