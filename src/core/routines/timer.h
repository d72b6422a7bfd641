#pragma once

#include <cstdint>

#include "engine/scene/component.h"

namespace Tarnix::Core {

/// Calls back once, unless it is disabled by then, and removes itself. The wait is fixed when the
/// component starts; one whose object is put away meanwhile ends all the same, without a call if
/// its moment came while the object was away.
class Timer final : public Behaviour {
 public:
  using OnExpire = Delegate<void()>;

  void SetupTimerWithDelay(int64_t delay, OnExpire onExpire);
  /// `expireTime` is on the clock of `TimeUtils::Now`.
  void SetupTimerWithExpireTime(int64_t expireTime, OnExpire onExpire);
  void SetDelay(int64_t delay);
  void SetExpireTime(int64_t expireTime);

  void OnEnable() override;
  void OnStart() override;

 private:
  Routine Expire(float seconds);

  int64_t _timeLeft = 0;
  OnExpire onExpire;
  bool _waitStarted = false;
  double _expiresAt = 0;  // scaled game time
  RoutineHandle _wait;
};

}  // namespace Tarnix::Core
