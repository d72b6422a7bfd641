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
  if (IsActiveAndEnabled()) _onExpire();
  Destroy(*this);
}

}  // namespace Tarnix::Core
