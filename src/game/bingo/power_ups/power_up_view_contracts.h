#pragma once

#include "base/multicast.h"

// What the meter's panel and the instant-purchase panel need of the power-up controller.
namespace Tarnix::Currency {
class ICurrencyCost;
}

namespace Tarnix::Game::PowerUps {

class IBingoPowerUp;
class IPowerUpPackage;

/// What both panels listen to. The two delegate contracts each have these seven events; an
/// interface here cannot ask for an event of its implementations, so they are kept once, in this
/// base that both contracts share, and the controller that implements both has them once.
class IPowerUpEvents : public virtual Object {
 public:
  /// Each of these starts with no handler: raised to nobody, an event does nothing.
  Multicast<void()> ActivePowerUpUpdated;
  Multicast<void()> PowerUpOnCooldown;
  Multicast<void()> PowerUpCooldownComplete;
  Multicast<void()> MeterChargeUpdated;
  Multicast<void()> MeterChargeLevelGained;
  Multicast<void()> PowerUpInventoryChanged;
  Multicast<void()> GameStateChanged;
};

/// Each panel's reads are its own contract, in the order of its slots; the controller that answers
/// both gives one answer to a read that both make.
class IPowerUpMeterViewControllerDelegate : public virtual IPowerUpEvents {
 public:
  virtual void HandlePowerUpButtonPressed() = 0;
};

class IPowerUpMeterViewControllerDataSource : public virtual Object {
 public:
  virtual int PowerUpChargeLevel() const = 0;
  virtual float MeterChargeRatio() const = 0;
  virtual bool IsPowerUpOnCooldown() const = 0;
  virtual float PowerUpCooldownTimeRemaining() const = 0;
  virtual float PowerUpCooldownPercentageRemaining() const = 0;
  virtual int AvailablePowerUpAmount() const = 0;
  /// The null power-up during a cooldown and outside a running round.
  virtual Ref<IBingoPowerUp> ActivePowerUp() const = 0;
  virtual bool HasActivePowerUp() const = 0;
  virtual bool AutoApplyEnabled() const = 0;
  /// These two are the round's.
  virtual bool IsActive() const = 0;
  virtual bool GameStopped() const = 0;
  /// 1 below the meter's level, and 0 above it.
  virtual float GetMeterChargeRatioAtLevel(int level) const = 0;
  virtual Ref<IPowerUpPackage> InGamePowerUpPackage() const = 0;
  virtual bool CanUserPurchasePowerUpPackage() const = 0;
};

class IInstantPowerUpViewControllerDelegate : public virtual IPowerUpEvents {
 public:
  virtual void HandleInstantPowerUpButtonPressed() = 0;
};

class IInstantPowerUpViewControllerDataSource : public virtual Object {
 public:
  virtual int PowerUpChargeLevel() const = 0;
  virtual int MaxPowerUpChargeLevel() const = 0;
  virtual bool HasActivePowerUp() const = 0;
  virtual bool IsPowerUpOnCooldown() const = 0;
  /// These three are the round's.
  virtual bool IsActive() const = 0;
  virtual bool GameStopped() const = 0;
  virtual bool GameStarted() const = 0;
  virtual Ref<Currency::ICurrencyCost> InstantPowerUpCost() const = 0;
  virtual bool CanPurchaseInstantPowerUp() const = 0;
};

}  // namespace Tarnix::Game::PowerUps
