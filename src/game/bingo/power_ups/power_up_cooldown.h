#pragma once

#include <optional>

#include "base/multicast.h"
#include "core/forward.h"
#include "core/lifecycle/disposable.h"

namespace Tarnix::Game::PowerUps {

/// The rest after a use, in which the meter neither charges nor fires.
class IPowerUpCooldown : public Core::IDisposable {
 public:
  /// It starts with no handler: raised to nobody, an event does nothing.
  Multicast<void()> PowerUpCooldownComplete;

  virtual bool IsOnCooldown() const = 0;
  virtual float CooldownTimeRemaining() const = 0;
  /// From 1 down to 0.
  virtual float CooldownPercentageRemaining() const = 0;
  virtual void HandlePowerUpUsed() = 0;
  virtual void SetCooldown(float cooldown) = 0;
  /// Ends it without an announcement.
  virtual void Reset() = 0;
};

/// Runs on the round clock, and so goes on through a pause.
class PowerUpCooldown final : public IPowerUpCooldown {
 public:
  static constexpr float kDefaultPowerUpCooldownTime = 18;

  /// A negative length, the one it starts with, or one that is no number, stands for the default.
  float CooldownTimeSeconds() const;
  bool IsOnCooldown() const override { return CooldownTimeRemaining() > 0; }
  float CooldownTimeRemaining() const override;
  float CooldownPercentageRemaining() const override;
  void HandlePowerUpUsed() override;
  void SetCooldown(float cooldown) override;
  void Reset() override;
  void Dispose() override { StopChecking(); }

 private:
  void CheckCooldown(bool cancelled);
  /// The wait for what was left of the rest is over, on the round's clock or paid from a catch-up.
  void EndCooldown(bool cancelled);
  void StopChecking();

  mutable float _cooldownTimeSeconds = -1;
  std::optional<float> _startTime;
  Ref<Core::ICoroutineHelper> _pendingCheck;
};

}  // namespace Tarnix::Game::PowerUps
