#include "game/bingo/power_ups/power_up_cooldown.h"

#include <algorithm>
#include <cmath>

#include "game/bingo/clock/simulated_time.h"

namespace Tarnix::Game::PowerUps {

using ScaledRealtimeManager = Bingo::ScaledRealtimeManager;

float PowerUpCooldown::CooldownTimeSeconds() const {
  // A served length that is no number counts as a negative one.
  if (!(_cooldownTimeSeconds >= 0)) _cooldownTimeSeconds = kDefaultPowerUpCooldownTime;
  return _cooldownTimeSeconds;
}

float PowerUpCooldown::CooldownTimeRemaining() const {
  if (!_startTime) return 0;
  return std::max(0.0f, CooldownTimeSeconds() - (ScaledRealtimeManager::Time() - *_startTime));
}

float PowerUpCooldown::CooldownPercentageRemaining() const {
  const float length = CooldownTimeSeconds();
  if (length <= 0) return 0;
  // A rest without end stays whole while it runs.
  if (std::isinf(length)) return IsOnCooldown() ? 1 : 0;
  return std::clamp(CooldownTimeRemaining() / length, 0.0f, 1.0f);
}

void PowerUpCooldown::HandlePowerUpUsed() {
  StopChecking();
  _startTime = ScaledRealtimeManager::Time();
  CheckCooldown(false);
}

void PowerUpCooldown::SetCooldown(float cooldown) {
  _cooldownTimeSeconds = cooldown;
}

void PowerUpCooldown::Reset() {
  StopChecking();
  _startTime.reset();
}

void PowerUpCooldown::CheckCooldown(bool cancelled) {
  if (cancelled) return;
  _pendingCheck = nullptr;
  const float remaining = CooldownTimeRemaining();
  if (remaining > 0) {
    // During a catch-up the delay may be paid at once, inside this call, while the clock that the
    // rest is measured on stands still: asking that clock again would pay the same rest over and
    // over, one call inside another, so the wait's end is the rest's end.
    _pendingCheck = Bingo::SimulatedTimeUtil::DoAfterDelay(
        remaining, BindWeak(this, &PowerUpCooldown::EndCooldown));
    return;
  }
  EndCooldown(false);
}

void PowerUpCooldown::EndCooldown(bool cancelled) {
  if (cancelled) return;
  _pendingCheck = nullptr;
  _startTime.reset();
  PowerUpCooldownComplete();
}

void PowerUpCooldown::StopChecking() {
  if (!_pendingCheck) return;
  const Ref<Core::ICoroutineHelper> check = std::move(_pendingCheck);
  _pendingCheck = nullptr;
  check->Stop();
}

}  // namespace Tarnix::Game::PowerUps
