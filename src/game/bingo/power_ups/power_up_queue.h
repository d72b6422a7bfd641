#pragma once

#include <span>

#include "base/ordered_map.h"
#include "game/bingo/power_ups/bingo_power_up.h"

namespace Tarnix::Game::PowerUps {

/// Decides which power-up fires next.
class IPowerUpQueue : public virtual Object {
 public:
  /// The null power-up when none is usable.
  virtual Ref<IBingoPowerUp> ActivePowerUp() const = 0;
  virtual int AvailablePowerUpAmount() const = 0;
  virtual void SetDisabledPowerUps(std::span<const int> disabledPowerUps) = 0;
  virtual void HandlePowerUpUsed() = 0;
  virtual void HandlePowerUpInventoryChanged() = 0;
  virtual void HandleGameEnded() = 0;
};

/// Draws among the kinds that the player has, each as likely as the next however many are held.
class PowerUpQueue final : public IPowerUpQueue {
 public:
  explicit PowerUpQueue(Ref<IUserPowerUpListProvider> powerUpListProvider);

  Ref<IBingoPowerUp> ActivePowerUp() const override { return _activePowerUp; }
  int AvailablePowerUpAmount() const override { return _availablePowerUpAmount; }
  void SetDisabledPowerUps(std::span<const int> disabledPowerUps) override;
  void HandlePowerUpUsed() override { BuildQueue(); }
  void HandlePowerUpInventoryChanged() override { BuildQueue(); }
  void HandleGameEnded() override { BuildQueue(); }

 private:
  void BuildQueue();

  Ref<IUserPowerUpListProvider> _powerUpListProvider;
  OrderedSet<int> _blacklistedPowerUps;
  Ref<IBingoPowerUp> _activePowerUp;
  int _availablePowerUpAmount = 0;
};

}  // namespace Tarnix::Game::PowerUps
