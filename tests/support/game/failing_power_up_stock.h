#pragma once

#include <stdexcept>
#include <utility>
#include <vector>

#include "game_data/power_ups/power_up.h"

namespace Tarnix::Testing {

/// A stock of power-ups that stores as the one it stands in front of does, but throws at the first
/// unit it is asked to take.
class FirstCollectThrows final : public Game::PowerUps::IPowerUpHandler {
 public:
  explicit FirstCollectThrows(Ref<Game::PowerUps::IPowerUpHandler> inner)
      : _inner(std::move(inner)) {}
  std::vector<Ref<Game::PowerUps::IPowerUp>> GetPowerUpList() const override {
    return _inner->GetPowerUpList();
  }
  bool ConsumePowerUp(int powerUpId) override { return _inner->ConsumePowerUp(powerUpId); }
  bool CollectPowerUp(int powerUpId, int count) override {
    if (++asked == 1) throw std::runtime_error("the stock can't take it");
    return _inner->CollectPowerUp(powerUpId, count);
  }
  int GetWeightForPowerUp(const Game::PowerUps::IPowerUp& powerUp) const override {
    return _inner->GetWeightForPowerUp(powerUp);
  }

  /// How many times it was asked to take a unit.
  int asked = 0;

 private:
  Ref<Game::PowerUps::IPowerUpHandler> _inner;
};

}  // namespace Tarnix::Testing
