#include "core/random/subtractive_generator.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "base/errors.h"

namespace Tarnix::Core {
namespace {

constexpr int kModulus = INT_MAX;
constexpr int kSeedConstant = 161803398;

// The draws keep the classic subtractive sequence, whose differences wrap below zero for a large
// seed before the modulus brings them back; the server repeats these draws, so the wrap is part of
// the sequence. -fwrapv defines it; the overflow check is told so here, and nowhere else.
__attribute__((no_sanitize("signed-integer-overflow"))) int SubtractModulo(int a, int b) {
  const int difference = a - b;
  return difference < 0 ? difference + kModulus : difference;
}

}  // namespace

SubtractiveGenerator::SubtractiveGenerator(int seed) {
  int previous = kSeedConstant - (seed == INT_MIN ? INT_MAX : std::abs(seed));
  _table[kTableSize] = previous;

  int current = 1;
  for (int i = 1; i < kTableSize; ++i) {
    _table[21 * i % kTableSize] = current;
    previous = std::exchange(current, SubtractModulo(previous, current));
  }
  for (int pass = 0; pass < 4; ++pass) {
    for (int i = 1; i <= kTableSize; ++i) {
      _table[i] = SubtractModulo(_table[i], _table[1 + (i + 30) % kTableSize]);
    }
  }
}

int SubtractiveGenerator::Next(int min, int max) {
  const uint32_t range = static_cast<uint32_t>(max) - static_cast<uint32_t>(min);
  if (range < 2) return min;
  return static_cast<int>(static_cast<uint32_t>(Sample() * range) + static_cast<uint32_t>(min));
}

int SubtractiveGenerator::Next(int limit) {
  if (limit < 0) throw ArgumentOutOfRangeError("The limit of a draw must not be negative.");
  return static_cast<int>(Sample() * limit);
}

double SubtractiveGenerator::Sample() {
  _firstCursor = _firstCursor % kTableSize + 1;
  _secondCursor = _secondCursor % kTableSize + 1;
  _table[_firstCursor] = SubtractModulo(_table[_firstCursor], _table[_secondCursor]);
  // Dividing instead would round some samples differently from the server.
  return _table[_firstCursor] * (1.0 / kModulus);
}

}  // namespace Tarnix::Core
