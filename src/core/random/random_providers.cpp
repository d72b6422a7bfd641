#include "core/random/random_providers.h"

#include <climits>

#include "base/errors.h"
#include "engine/runtime/random.h"

namespace Tarnix::Core {
namespace {

void RequireRange(int min, int max) {
  if (min >= max) throw Error("Invalid range provided. Max must be greater than min");
}

}  // namespace

int FreshSeed() {
  return Random::Range(0, INT_MAX);
}

int ModSeedRandomProvider::GetRandomIntegerInRange(int min, int max) {
  RequireRange(min, max);
  // The range is taken in 64 bits: in 32, one wider than the largest int wraps to a divisor of
  // another size. Every range that the game draws in (a sum of weights) fits an int and every seed
  // that it sets is a hash, never negative, so each answer is the 32-bit `min + seed % range`
  // that the server repeats; a negative seed, which nothing sets, still lands in the range.
  const int64_t range = int64_t{max} - min;
  return static_cast<int>(min + (seed % range + range) % range);
}

void UniformlyDistributedRandomProvider::SetSeed(int seed) {
  Random::Seed(seed);
}

int UniformlyDistributedRandomProvider::GetRandomIntegerInRange(int min, int max) {
  RequireRange(min, max);
  return Random::Range(min, max);
}

}  // namespace Tarnix::Core
