#include "core/routines/timer.h"

#include <algorithm>

#include "base/numbers.h"
#include "core/time/time_utils.h"

namespace Tarnix::Core {

void Timer::SetupTimerWithDelay(int64_t delay, OnExpire onExpire) {
  SetDelay(delay);
  _onExpire = std::move(onExpire);
}

void Timer::SetupTimerWithExpireTime(int64_t expireTime, OnExpire onExpire) {
  SetExpireTime(expireTime);
  _onExpire = std::move(onExpire);
}

void Timer::SetDelay(int64_t delay) {
  _timeLeft = std::max<int64_t>(delay, 0);
}

void Timer::SetExpireTime(int64_t expireTime) {
  SetDelay(SaturatingSubtract(expireTime, TimeUtils::Now()));
}

void Timer::OnStart() {
  StartRoutine(Expire(_timeLeft));
}

Routine Timer::Expire(int64_t seconds) {
  if (seconds > 0) co_await WaitSeconds(static_cast<double>(seconds));
  try {
    if (IsActiveAndEnabled()) _onExpire();
  } catch (...) {
    // Its one call is made: a handler that fails doesn't leave the timer waiting on its object.
    Destroy(*this);
    throw;
  }
  Destroy(*this);
}

}  // namespace Tarnix::Core
