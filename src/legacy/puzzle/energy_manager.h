#pragma once

#include "core/lifecycle/managed_singleton.h"

namespace Tarnix::Puzzle {

// TODO(puzzle): the manager itself. Until then there is no energy.
class EnergyManager final : public Core::ManagedSingleton<EnergyManager> {
 public:
  void AddToEnergy(int amount, bool allowOverMax) {}
};

}  // namespace Tarnix::Puzzle
