#pragma once

#include <algorithm>
#include <compare>
#include <concepts>
#include <cstdint>
#include <string>

#include "base/format.h"
#include "base/numbers.h"

namespace Tarnix::Core {

/// A percentage counted in hundredths of a percent: 2550 is 25.5 %.
class IntPercent {
 public:
  constexpr explicit IntPercent(int amount = 0) : _amount(amount) {}

  static constexpr IntPercent Max(IntPercent a, IntPercent b) { return std::max(a, b); }
  static constexpr IntPercent Min(IntPercent a, IntPercent b) { return std::min(a, b); }

  constexpr bool IsEmpty() const { return _amount == 0; }
  constexpr float FloatValue() const { return static_cast<float>(_amount) * 0.01f; }
  int RoundedValue() const { return RoundToInt(FloatValue()); }
  std::string DisplayValue() const { return ToText(FloatValue(), "000.00"); }
  /// The factor that adds this percentage: 1.255 for 25.5 %.
  constexpr float Multiplier() const { return 1 + static_cast<float>(_amount) * 0.0001f; }

  constexpr auto operator<=>(const IntPercent&) const = default;

  // Both operators work on the stored amounts, and stop at an int's ends. A plain number counts
  // as a percentage.
  constexpr IntPercent operator+(IntPercent other) const {
    return IntPercent(SaturateToInt(int64_t{_amount} + other._amount));
  }
  constexpr IntPercent operator*(IntPercent other) const {
    return IntPercent(SaturateToInt(int64_t{_amount} * other._amount));
  }
  IntPercent operator+(std::floating_point auto other) const { return *this + Of(other); }
  IntPercent operator*(std::floating_point auto other) const { return *this * Of(other); }
  friend IntPercent operator+(float a, IntPercent b) { return b + a; }
  friend IntPercent operator*(float a, IntPercent b) { return b * a; }

 private:
  // A number past an int's reach stands at its end, and NaN counts as none.
  static IntPercent Of(std::floating_point auto percentage) {
    return IntPercent(TruncateToInt(percentage * 100));
  }

  int _amount;
};

}  // namespace Tarnix::Core
