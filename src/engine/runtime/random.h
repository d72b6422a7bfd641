#pragma once

#include <cstdint>

#include "base/geometry.h"

/// The engine's random source, for looks and local choices. Draws that the server must repeat use
/// the seeded hash instead.
namespace Tarnix::Random {

using State = uint64_t;

void Seed(uint64_t seed);
State Save();
void Restore(State state);

/// In [0, 1].
float Value();
/// In [min, max); `min` when the two are equal.
int Range(int min, int max);
/// In [min, max].
float Range(float min, float max);
Vector2 InsideUnitCircle();

}  // namespace Tarnix::Random
