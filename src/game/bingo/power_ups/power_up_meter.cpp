#include "game/bingo/power_ups/power_up_meter.h"

#include <algorithm>

#include "base/numbers.h"
#include "game_data/app_constants.h"

namespace Tarnix::Game::PowerUps {

PowerUpMeter::PowerUpMeter(std::vector<int> chargeRequiredPerLevel)
    : _chargeRequiredPerLevel(std::move(chargeRequiredPerLevel)) {
  if (_chargeRequiredPerLevel.empty()) {
    _chargeRequiredPerLevel = AppConstants::Instance()->PowerUpChargeRequiredPerLevel();
  }
}

int PowerUpMeter::GetPowerUpMeterCapacityAtLevel(int chargeLevel) const {
  if (chargeLevel < 0 || chargeLevel >= std::ssize(_chargeRequiredPerLevel)) {
    return kDefaultPowerUpMeterCapacity;
  }
  return _chargeRequiredPerLevel[chargeLevel];
}

int PowerUpMeter::GetChargeRequiredToReachLevel(int chargeLevel) const {
  return chargeLevel < 1 ? 0 : GetPowerUpMeterCapacityAtLevel(chargeLevel - 1);
}

float PowerUpMeter::ChargeRatio() const {
  const float floor = _chargeLevel < 1
                          ? 0.0f
                          : static_cast<float>(GetPowerUpMeterCapacityAtLevel(_chargeLevel - 1));
  const float capacity = static_cast<float>(GetPowerUpMeterCapacityAtLevel(_chargeLevel));
  // A table whose levels do not rise would divide by nothing; such a level counts as full.
  if (capacity <= floor) return 1;
  return (static_cast<float>(_chargeAmount) - floor) / (capacity - floor);
}

bool PowerUpMeter::AddCharge(int chargeAmount) {
  // Summed wide: a served charge per daub near the top of an int stays there, never wraps to none.
  _chargeAmount = std::max(0, SaturateToInt(int64_t{_chargeAmount} + chargeAmount));
  int level = kMaxChargeLevel;
  for (int i = 0; i < kMaxChargeLevel; ++i) {
    if (_chargeAmount < GetPowerUpMeterCapacityAtLevel(i)) {
      level = i;
      break;
    }
  }
  const int before = _chargeLevel;
  _chargeLevel = std::min(kMaxChargeLevel, level);
  return _chargeLevel != before;
}

void PowerUpMeter::MaxOutCharge() {
  // The capacity of the top level itself, past the table's three thresholds: so a full meter reads
  // full, whatever the server's table.
  _chargeLevel = kMaxChargeLevel;
  _chargeAmount = GetPowerUpMeterCapacityAtLevel(kMaxChargeLevel);
}

void PowerUpMeter::Reset() {
  _chargeLevel = 0;
  _chargeAmount = 0;
}

}  // namespace Tarnix::Game::PowerUps
