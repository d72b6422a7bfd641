#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "base/numbers.h"

// Numbers read from a JSON document (a file on the device, a rules text, a store's record) as the
// game's own types. JSON writes a number of any size, in any form: one past what the type holds
// stays at the end of its range, where a plain conversion would wrap it round or be undefined.
namespace Tarnix::JsonNumbers {

/// `number`, which must be a JSON number, as an integer of `T`; a fraction is cut toward 0.
template <class T, class Json>
T IntegerOf(const Json& number) {
  static_assert(std::is_integral_v<T> && std::is_signed_v<T>);
  int64_t value = 0;
  if (number.is_number_unsigned()) {
    value = static_cast<int64_t>(
        std::min<uint64_t>(number.template get<uint64_t>(), std::numeric_limits<int64_t>::max()));
  } else if (number.is_number_integer()) {
    value = number.template get<int64_t>();
  } else {
    value = TruncateToInt64(number.template get<double>());
  }
  return static_cast<T>(
      Clamp<int64_t>(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

/// `number`, which must be a JSON number, as a float: past a float's range, its end.
template <class Json>
float FloatOf(const Json& number) {
  constexpr double kMost = std::numeric_limits<float>::max();
  return static_cast<float>(Clamp(number.template get<double>(), -kMost, kMost));
}

}  // namespace Tarnix::JsonNumbers
