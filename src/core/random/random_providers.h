#pragma once

#include "base/errors.h"
#include "base/object.h"
#include "core/random/subtractive_generator.h"

namespace Tarnix::Core {

/// A source of numbers for draws.
class IRandomProvider : public virtual Object {
 public:
  virtual void SetSeed(int seed) = 0;

  /// A number in [min, max). Throws when that range is empty.
  virtual int GetRandomIntegerInRange(int min, int max) = 0;
};

/// A seed for a draw that nobody has to repeat. It comes from the engine's random source and not
/// the clock: two shuffles in one millisecond differ, and a seeded run repeats.
int FreshSeed();

/// Answers `min + seed % (max - min)` every time; seed it with a hash to make a draw repeatable.
class ModSeedRandomProvider final : public IRandomProvider {
 public:
  ModSeedRandomProvider() : seed(FreshSeed()) {}
  /// Needs no running engine.
  explicit ModSeedRandomProvider(int seed) : seed(seed) {}

  void SetSeed(int seed) override { this->seed = seed; }
  int GetRandomIntegerInRange(int min, int max) override;

 private:
  int seed;
};

/// Draws from a `SubtractiveGenerator` of its own, which the server can repeat from the seed. Once
/// seeded it needs no running engine, so the server runs it too: it is defined here whole.
class UniformlyDistributedSystemRandomProvider final : public IRandomProvider {
 public:
  UniformlyDistributedSystemRandomProvider() : _random(FreshSeed()) {}
  explicit UniformlyDistributedSystemRandomProvider(int seed) : _random(seed) {}

  void SetSeed(int seed) override { _random = SubtractiveGenerator(seed); }
  int GetRandomIntegerInRange(int min, int max) override {
    if (min >= max) throw Error("Invalid range provided. Max must be greater than min");
    return _random.Next(min, max);
  }

 private:
  SubtractiveGenerator _random;
};

/// Draws from the engine's shared random source; `SetSeed` reseeds that for the whole game.
class UniformlyDistributedRandomProvider final : public IRandomProvider {
 public:
  void SetSeed(int seed) override;
  int GetRandomIntegerInRange(int min, int max) override;
};

}  // namespace Tarnix::Core
