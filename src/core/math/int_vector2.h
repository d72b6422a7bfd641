#pragma once

#include <cmath>
#include <functional>
#include <string>

#include "base/format.h"
#include "base/geometry.h"
#include "base/wrapping.h"

namespace Tarnix::Core {

/// A grid coordinate. Its arithmetic wraps around in 32 bits, as the server's does.
struct IntVector2 {
  int x = 0;
  int y = 0;

  /// Made directly: a table of every pair ever made would only grow, and never change a result.
  static constexpr IntVector2 Of(int x, int y) { return {x, y}; }
  static constexpr IntVector2 Zero() { return {0, 0}; }
  static constexpr IntVector2 One() { return {1, 1}; }
  static constexpr IntVector2 Right() { return {1, 0}; }
  static constexpr IntVector2 Up() { return {0, 1}; }

  static double Distance(IntVector2 first, IntVector2 second) {
    const IntVector2 delta = first - second;
    // The squares are summed in 32 bits before the root, as the server sums them.
    const int squares =
        WrappingAdd(WrappingMultiply(delta.x, delta.x), WrappingMultiply(delta.y, delta.y));
    return std::sqrt(static_cast<double>(squares));
  }

  /// The same as `==`: a value of another type is never one of these, so there is nothing else to
  /// ask.
  constexpr bool Equals(const IntVector2& other) const { return *this == other; }
  /// The sign of each component.
  constexpr IntVector2 Direction() const { return {(x > 0) - (x < 0), (y > 0) - (y < 0)}; }
  Vector2 floatVector2() const { return Vector2(x, y); }
  constexpr int GetHashCode() const {
    return WrappingAdd(WrappingAdd(WrappingMultiply(31, x), y), 22103);
  }
  std::string ToString() const { return Format("({0},{1})", x, y); }

  constexpr bool operator==(const IntVector2&) const = default;
  constexpr IntVector2 operator+(IntVector2 other) const {
    return {WrappingAdd(x, other.x), WrappingAdd(y, other.y)};
  }
  constexpr IntVector2 operator-(IntVector2 other) const {
    return {WrappingSubtract(x, other.x), WrappingSubtract(y, other.y)};
  }
  constexpr IntVector2 operator*(int factor) const {
    return {WrappingMultiply(x, factor), WrappingMultiply(y, factor)};
  }
  Vector2 operator*(float factor) const { return floatVector2() * factor; }
  friend constexpr IntVector2 operator*(int factor, IntVector2 v) { return v * factor; }
  friend Vector2 operator*(float factor, IntVector2 v) { return v * factor; }
};

}  // namespace Tarnix::Core

template <>
struct std::hash<Tarnix::Core::IntVector2> {
  size_t operator()(Tarnix::Core::IntVector2 v) const { return v.GetHashCode(); }
};
