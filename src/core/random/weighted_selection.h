#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <type_traits>

#include "base/object.h"
#include "core/random/random_providers.h"

namespace Tarnix::Core {

class IWeightedObject : public virtual Object {
 public:
  virtual int Weight() const = 0;
};

namespace WeightedSelection {

/// A running sum of weights, as every weighted draw of the game's and the server's works it out:
/// a negative weight counts as 0, and the sum adds up in 32 bits with wrap-around, so a list
/// whose sum passes the largest int reads as empty instead of overflowing.
constexpr int AddWeight(int sum, int weight) {
  return static_cast<int>(static_cast<uint32_t>(sum) + static_cast<uint32_t>(std::max(0, weight)));
}

/// Picks one of a list of `Ref`s or pointers by their `Weight()`, drawing from the provider; a
/// negative weight counts as 0. Gives an empty one, without drawing, when nothing has weight. It
/// needs no running engine when the provider doesn't.
template <class List>
auto SelectRandomElementWith(const List& weightedObjects, IRandomProvider& randomProvider)
    -> std::remove_cvref_t<decltype(*std::begin(weightedObjects))> {
  int total = 0;
  for (const auto& object : weightedObjects) total = AddWeight(total, object->Weight());
  if (total < 1) return {};

  const int roll = randomProvider.GetRandomIntegerInRange(0, total);
  int reached = 0;
  for (const auto& object : weightedObjects) {
    reached = AddWeight(reached, object->Weight());
    if (roll < reached) return object;
  }
  return {};
}

/// The same; without a provider the engine's shared random source draws.
template <class List>
auto SelectRandomElement(const List& weightedObjects, Ref<IRandomProvider> randomProvider = nullptr)
    -> std::remove_cvref_t<decltype(*std::begin(weightedObjects))> {
  if (!randomProvider) randomProvider = New<UniformlyDistributedRandomProvider>();
  return SelectRandomElementWith(weightedObjects, *randomProvider);
}

}  // namespace WeightedSelection
}  // namespace Tarnix::Core
