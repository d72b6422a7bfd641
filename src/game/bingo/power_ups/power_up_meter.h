#pragma once

#include <vector>

#include "base/object.h"

namespace Tarnix::Game::PowerUps {

/// The charge that correct daubs build up, in three levels.
class PowerUpMeter final : public Object {
 public:
  static constexpr int kMaxChargeLevel = 3;
  /// For a level that the table lacks.
  static constexpr int kDefaultPowerUpMeterCapacity = 896000;

  /// The total charge at which each level is reached. Without a table, the server's is used.
  explicit PowerUpMeter(std::vector<int> chargeRequiredPerLevel = {});

  int ChargeLevel() const { return _chargeLevel; }
  int MaxChargeLevel() const { return kMaxChargeLevel; }
  bool IsAtMaxChargeLevel() const { return _chargeLevel >= kMaxChargeLevel; }
  int ChargeAmount() const { return _chargeAmount; }
  /// The progress towards the next level; 1 at the top.
  float ChargeRatio() const;
  int GetPowerUpMeterCapacityAtLevel(int chargeLevel) const;
  int GetChargeRequiredToReachLevel(int chargeLevel) const;

  /// Returns whether the level changed.
  bool AddCharge(int chargeAmount);
  void MaxOutCharge();
  void Reset();
  void HandlePowerUpUsed() { Reset(); }

 private:
  std::vector<int> _chargeRequiredPerLevel;
  int _chargeLevel = 0;
  /// What `ChargeAmount` gives out; never below 0.
  int _chargeAmount = 0;
};

}  // namespace Tarnix::Game::PowerUps
