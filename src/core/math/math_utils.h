#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "base/geometry.h"

namespace Tarnix::Core {

/// Small numeric helpers. `ComputeHash` is in core/random/seeded_hash.h, and
/// `OutOfBoundsWithFixedY` in core/scene/collider_extensions.h.
namespace MathUtils {

/// `value % max`, plus `max` when that is below `min`. Throws when `max` is 0.
int Wrap(int value, int min, int max);

/// The remainder in [0, mod). Throws when `mod` is 0.
int CircularMod(int num, int mod);

using Tarnix::Clamp;

/// Halves round away from zero. A result that doesn't fit throws `OverflowError`.
int RoundDoubleToInt(double num);
int64_t RoundDoubleToLong(double num);

/// Compares relative to the size of the numbers, so nothing but 0 is near 0.
bool NearlyEqual(float a, float b, float epsilon);

/// Progress from 0 to 1 through ascending thresholds, each of which is worth an equal share.
float GetProgressThroughThresholds(int current, std::span<const int> thresholds);

/// Interpolates with `t` clamped to [0, 1].
Vector2 VectorLerp(Vector2 a, Vector2 b, float t);
Vector3 VectorLerp(Vector3 a, Vector3 b, float t);

/// A map key made of two numbers: "3,17".
std::string GetKey(int primaryKey, int secondaryKey);

/// The greatest common divisor. It can be negative when an input is.
int GetCommonFactor(int a, int b);
/// The lowest common multiple, which stops at an int's ends; 0, with an error, when an input is.
int GetLowestCommonMultiple(int a, int b);

/// The nearest `startingOffset + k * increment` at or below (at or above) `value`.
int FloorToValidIncrement(int value, int increment, int startingOffset);
int CeilToValidIncrement(int value, int increment, int startingOffset);

/// `centre` plus `draw(-size, size)`, a draw whose upper end is left out, where `size` is the size
/// of `spread`; `centre` itself for a spread of 0. Any two ints will do: the size stops at the most
/// an int holds, and the sum at an int's ends.
template <class Draw>
int DrawAround(int centre, int spread, Draw&& draw) {
  const int size = spread == INT32_MIN ? INT32_MAX : spread < 0 ? -spread : spread;
  if (size == 0) return centre;
  const int64_t sum = int64_t{centre} + draw(-size, size);
  return static_cast<int>(Clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

bool IsVectorLeftSide(Vector2 fixedVector, Vector2 testVector);
/// The same test in the horizontal plane.
bool IsVectorLeftSideWithFixedY(Vector3 fixedVector, Vector3 testVector);

}  // namespace MathUtils

namespace MathExtensions {
using MathUtils::Clamp;
}  // namespace MathExtensions

namespace IComparableExtensions {

/// Whether the value lies in [min, max).
template <class T>
bool IsInRange(const T& comparable, const T& min, const T& max) {
  return !(comparable < min) && comparable < max;
}

}  // namespace IComparableExtensions
}  // namespace Tarnix::Core
