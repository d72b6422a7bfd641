/*
 * Converts doubles to integers without undefined casts, and moves, wraps and compares floats.
 * Every integer conversion rounds first, then goes through one saturating cast that handles range
 * and NaN. Nothing here keeps state: a caller of the spring step holds its velocity.
 */
#include "base/numbers.h"

#include <limits>

namespace Tarnix {
namespace {

template <class Integer>
Integer Saturate(double value) {
  using Limits = std::numeric_limits<Integer>;
  if (std::isnan(value)) return 0;
  if (value <= static_cast<double>(Limits::min())) return Limits::min();
  // As a double, the `int64_t` maximum rounds up to 2^63, which no longer fits, so equality must
  // saturate too.
  if (value >= static_cast<double>(Limits::max())) return Limits::max();
  return static_cast<Integer>(value);
}

}  // namespace

double RoundHalfToEven(double value) {
  // Halves go to even only under the default floating-point rounding mode.
  return std::nearbyint(value);
}

double RoundHalfAwayFromZero(double value) {
  return std::round(value);
}

int32_t TruncateToInt(double value) {
  return Saturate<int32_t>(value);
}

int64_t TruncateToInt64(double value) {
  return Saturate<int64_t>(value);
}

int32_t FloorToInt(double value) {
  return TruncateToInt(std::floor(value));
}

int32_t CeilToInt(double value) {
  return TruncateToInt(std::ceil(value));
}

int32_t RoundToInt(double value) {
  return TruncateToInt(RoundHalfToEven(value));
}

float InverseLerp(float from, float to, float value) {
  return from == to ? 0 : Clamp01((value - from) / (to - from));
}

float MoveTowards(float current, float target, float maxStep) {
  if (std::abs(target - current) <= maxStep) return target;
  return target > current ? current + maxStep : current - maxStep;
}

float Repeat(float value, float length) {
  if (length == 0) return 0;
  return Clamp(value - std::floor(value / length) * length, 0, length);
}

float PingPong(float value, float length) {
  // With length 3, a value of 4 gives 3 - |4 - 3| = 2, on the way back down.
  return length - std::abs(Repeat(value, length * 2) - length);
}

float DeltaAngle(float from, float to) {
  const float turn = Repeat(to - from, 360);
  // From 10 to 350 the turn is 340, which becomes -20; exactly 180 stays positive.
  return turn > 180 ? turn - 360 : turn;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
  // The floor on `smoothTime` keeps zero from dividing.
  const float frequency = 2 / std::max(smoothTime, 1e-4f);
  const float decay = std::exp(-frequency * deltaTime);
  const float offset = current - target;
  const float drift = (velocity + frequency * offset) * deltaTime;
  velocity = (velocity - frequency * drift) * decay;
  return target + (offset + drift) * decay;
}

bool Approximately(float a, float b) {
  return std::abs(a - b) <= std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1e-30f);
}

}  // namespace Tarnix
