#include "core/math/math_utils.h"

#include <cmath>
#include <limits>
#include <utility>

#include "base/errors.h"
#include "base/log.h"
#include "base/numbers.h"

namespace Tarnix::Core::MathUtils {
namespace {

/// `a % b` without the two cases in which the processor would trap.
int Remainder(int a, int b) {
  if (b == 0) throw DivideByZeroError("Attempted to divide by zero.");
  return static_cast<int>(int64_t{a} % b);
}

template <class Integer>
Integer RoundAwayFromZero(double num) {
  constexpr auto kLowest = static_cast<double>(std::numeric_limits<Integer>::min());
  const double rounded = std::round(num);
  if (!(rounded >= kLowest && rounded < -kLowest)) {
    throw OverflowError(Format("{0} does not fit the integer type.", num));
  }
  return static_cast<Integer>(rounded);
}

double CountIncrements(int value, int increment, int startingOffset) {
  return (static_cast<double>(value) - startingOffset) / increment;
}

/// The count is of whole increments between two ints, so the sum fits in 64 bits; one past an
/// int's range, a step beyond a value near its end, stops at that end.
int AddIncrements(int startingOffset, double count, int increment) {
  return SaturateToInt(startingOffset + static_cast<int64_t>(count) * increment);
}

}  // namespace

int Wrap(int value, int min, int max) {
  const int remainder = Remainder(value, max);
  // Counted wide: a negative `max` near an int's end takes the sum past it, where it stops.
  return remainder < min ? SaturateToInt(int64_t{remainder} + max) : remainder;
}

int CircularMod(int num, int mod) {
  // In 64 bits, so that a remainder near a large `mod` can't overflow on the way.
  return static_cast<int>((int64_t{Remainder(num, mod)} + mod) % mod);
}

int RoundDoubleToInt(double num) {
  return RoundAwayFromZero<int>(num);
}

int64_t RoundDoubleToLong(double num) {
  return RoundAwayFromZero<int64_t>(num);
}

bool NearlyEqual(float a, float b, float epsilon) {
  if (a == b) return true;
  if (a == 0 || b == 0) return false;
  return std::abs(a - b) / (std::abs(a) + std::abs(b)) < epsilon;
}

float GetProgressThroughThresholds(int current, std::span<const int> thresholds) {
  if (thresholds.empty()) return 0;

  const float share = 1.0f / static_cast<float>(thresholds.size());
  float progress = 0;
  int previous = 0;
  for (const int threshold : thresholds) {
    if (threshold >= current) {
      // Counted wide: thresholds far apart must not wrap round into a negative length.
      const auto length = static_cast<float>(int64_t{threshold} - previous);
      // A step of no length, a first threshold of 0, is passed whole once reached, and not begun
      // below it: a quotient of 0 by 0 would hand on no number at all.
      if (length == 0) return current >= threshold ? progress + share : progress;
      return progress + share * (static_cast<float>(int64_t{current} - previous) / length);
    }
    progress += share;
    previous = threshold;
  }
  return progress;
}

Vector2 VectorLerp(Vector2 a, Vector2 b, float t) {
  return Lerp(a, b, t);
}

Vector3 VectorLerp(Vector3 a, Vector3 b, float t) {
  return Lerp(a, b, t);
}

std::string GetKey(int primaryKey, int secondaryKey) {
  return Format("{0},{1}", primaryKey, secondaryKey);
}

int GetCommonFactor(int a, int b) {
  while (b != 0) a = std::exchange(b, Remainder(a, b));
  return a;
}

int GetLowestCommonMultiple(int a, int b) {
  if (a == 0 || b == 0) {
    Log::Error("Trying to get LCM when one of the inputs is 0!!!!!!!");
    return 0;
  }
  // The product of two ints fits in 64 bits; one past an int's range stops at its end.
  return SaturateToInt(int64_t{a} / GetCommonFactor(a, b) * b);
}

int FloorToValidIncrement(int value, int increment, int startingOffset) {
  if (increment == 0) {
    Log::Error("Trying to round down to valid increment but increment is 0");
    return value;
  }
  const double count = std::floor(CountIncrements(value, increment, startingOffset));
  return AddIncrements(startingOffset, count, increment);
}

int CeilToValidIncrement(int value, int increment, int startingOffset) {
  if (increment == 0) {
    Log::Error("Trying to round up to valid increment but increment is 0");
    return value;
  }
  const double count = std::ceil(CountIncrements(value, increment, startingOffset));
  return AddIncrements(startingOffset, count, increment);
}

bool IsVectorLeftSide(Vector2 fixedVector, Vector2 testVector) {
  return fixedVector.y * testVector.x - fixedVector.x * testVector.y < 0;
}

bool IsVectorLeftSideWithFixedY(Vector3 fixedVector, Vector3 testVector) {
  return IsVectorLeftSide({fixedVector.x, fixedVector.z}, {testVector.x, testVector.z});
}

}  // namespace Tarnix::Core::MathUtils
