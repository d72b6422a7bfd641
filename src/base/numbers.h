#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace Tarnix {

inline constexpr float kPi = std::numbers::pi_v<float>;
inline constexpr float kDegToRad = kPi / 180;
inline constexpr float kRadToDeg = 180 / kPi;

double RoundHalfToEven(double value);
double RoundHalfAwayFromZero(double value);

// Conversions that are defined for every input: out of range saturates, and NaN gives 0.
int32_t TruncateToInt(double value);
int64_t TruncateToInt64(double value);
int32_t FloorToInt(double value);
int32_t CeilToInt(double value);
/// Halves go to the even neighbour.
int32_t RoundToInt(double value);

/// Unlike `std::clamp` it allows `low > high`; `low` is tested first.
template <class T>
constexpr T Clamp(T value, std::type_identity_t<T> low, std::type_identity_t<T> high) {
  return value < low ? low : value > high ? high : value;
}
constexpr float Clamp01(float value) {
  return Clamp(value, 0, 1);
}

/// `a + b`, or the end of the range that the sum would pass: a time that an interval from the
/// server would carry past the end of time stays at the end, never long past.
constexpr int64_t SaturatingAdd(int64_t a, int64_t b) {
  int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

/// `a - b`, or the end of the range that the difference would pass: the time since a moment that a
/// record sets anywhere in the range.
constexpr int64_t SaturatingSubtract(int64_t a, int64_t b) {
  int64_t difference = 0;
  if (!__builtin_sub_overflow(a, b, &difference)) return difference;
  return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

/// `a * b`, or the end of the range that the product would pass: a server's price or reward times
/// a multiplier stays the most there is, never wraps round to a debt or a bargain.
constexpr int64_t SaturatingMultiply(int64_t a, int64_t b) {
  int64_t product = 0;
  if (!__builtin_mul_overflow(a, b, &product)) return product;
  return (a < 0) == (b < 0) ? std::numeric_limits<int64_t>::max()
                            : std::numeric_limits<int64_t>::min();
}

/// `value`, or the end of an int's range that it lies beyond: a sum or product of the server's
/// counts, worked out wide, comes back as an int.
constexpr int32_t SaturateToInt(int64_t value) {
  return static_cast<int32_t>(Clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

/// For floats, vectors and colours.
template <class T>
constexpr T LerpUnclamped(const T& from, const std::type_identity_t<T>& to, float t) {
  static_assert(!std::is_integral_v<T>, "Interpolate floats, then round.");
  return from + (to - from) * t;
}
template <class T>
constexpr T Lerp(const T& from, const std::type_identity_t<T>& to, float t) {
  return LerpUnclamped(from, to, Clamp01(t));
}

/// Where `value` lies between the two, from 0 to 1; 0 when they are equal.
float InverseLerp(float from, float to, float value);
float MoveTowards(float current, float target, float maxStep);
/// Wraps into [0, length).
float Repeat(float value, float length);
float PingPong(float value, float length);
/// The shortest turn from one angle to another, in degrees.
float DeltaAngle(float from, float to);
/// Follows a target like a critically damped spring; `velocity` carries over between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);
bool Approximately(float a, float b);

}  // namespace Tarnix
