/*
 * Draws from one generator shared by all callers and first seeded by `std::random_device`. `Seed`
 * and `Restore` both overwrite its one word, so a `Restore` of what `Save` returned repeats the
 * draws that followed it.
 */
#include "engine/runtime/random.h"

#include <random>

#include "base/static.h"

namespace Tarnix::Random {
namespace {

/// SplitMix64, whose whole state is one word.
struct Generator {
  uint64_t Next() {
    uint64_t bits = state += 0x9E3779B97F4A7C15;
    bits = (bits ^ bits >> 30) * 0xBF58476D1CE4E5B9;
    bits = (bits ^ bits >> 27) * 0x94D049BB133111EB;
    return bits ^ bits >> 31;
  }

  State state = std::random_device()();
};

Static<Generator> generator;

}  // namespace

void Seed(uint64_t seed) {
  generator->state = seed;
}

State Save() {
  return generator->state;
}

void Restore(State state) {
  generator->state = state;
}

float Value() {
  // A float holds 24 bits exactly, so 0 and 1 both come out exact.
  constexpr int kLargest = (1 << 24) - 1;
  return static_cast<float>(generator->Next() & kLargest) / kLargest;
}

int Range(int min, int max) {
  if (min == max) return min;
  const int64_t span = int64_t{max} - min;
  // `Range(5, 2)` has a span of -3, so the offset is 0 to 2 and the result 5, 4 or 3: `max` is
  // left out in either direction.
  const auto offset = static_cast<int64_t>(generator->Next() % std::abs(span));
  return static_cast<int>(span > 0 ? min + offset : min - offset);
}

float Range(float min, float max) {
  return Lerp(min, max, Value());
}

Vector2 InsideUnitCircle() {
  const float angle = Value() * 2 * kPi;
  // Without the square root the points would crowd toward the centre.
  return Vector2(std::cos(angle), std::sin(angle)) * std::sqrt(Value());
}

}  // namespace Tarnix::Random
