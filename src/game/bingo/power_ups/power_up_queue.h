#pragma once

#include <optional>
#include <span>
#include <vector>

#include "base/ordered_map.h"
#include "core/random/subtractive_generator.h"
#include "game/bingo/power_ups/bingo_power_up.h"

namespace Tarnix::Game::PowerUps {

/// Decides which power-up fires next.
class IPowerUpQueue : public virtual Object {
 public:
  /// The null power-up when none is usable.
  virtual Ref<IBingoPowerUp> ActivePowerUp() const = 0;
  virtual int AvailablePowerUpAmount() const = 0;
  /// Every call rebuilds the queue. A list is never absent here, only empty: the configuration
  /// that gives it makes an absent one empty, so there is no call that would only clear the set
  /// and leave the choice as it is.
  virtual void SetDisabledPowerUps(std::span<const int> disabledPowerUps) = 0;
  virtual void HandlePowerUpUsed() = 0;
  virtual void HandlePowerUpInventoryChanged() = 0;
  virtual void HandleGameEnded() = 0;
};

/// Draws among the kinds that the player has, each as likely as the next however many are held.
/// The draw need not be repeated by anyone, so it is not seeded.
class PowerUpQueue final : public IPowerUpQueue {
 public:
  explicit PowerUpQueue(Ref<IUserPowerUpListProvider> powerUpListProvider);

  /// The same object until the next choice.
  Ref<IBingoPowerUp> ActivePowerUp() const override;
  int AvailablePowerUpAmount() const override;
  void SetDisabledPowerUps(std::span<const int> disabledPowerUps) override;
  void HandlePowerUpUsed() override;
  void HandlePowerUpInventoryChanged() override { BuildQueue(); }
  void HandleGameEnded() override { BuildQueue(); }

 private:
  void BuildQueue();
  void Reset();
  void RefreshUserValidPowerUps();
  void ChooseNewActivePowerUp();

  Ref<IUserPowerUpListProvider> _powerUpListProvider;
  Core::SubtractiveGenerator _random;
  std::vector<Ref<PowerUpAmount>> _userValidPowerUpAmounts;
  int _activePowerUpIndex = 0;
  mutable Ref<IBingoPowerUp> _cachedActivePowerUp;
  mutable std::optional<int> _cachedAvailablePowerUpAmount;
  OrderedSet<int> _blacklistedPowerUps;
};

}  // namespace Tarnix::Game::PowerUps
