#pragma once

#include <concepts>
#include <type_traits>

namespace Tarnix {

// Sums and products of signed integers that wrap around in two's complement when they overflow,
// as balances and points are meant to, where the language leaves a signed overflow undefined.

template <std::signed_integral T>
constexpr T WrappingAdd(T a, std::type_identity_t<T> b) {
  using Bits = std::make_unsigned_t<T>;
  return static_cast<T>(static_cast<Bits>(static_cast<Bits>(a) + static_cast<Bits>(b)));
}

template <std::signed_integral T>
constexpr T WrappingSubtract(T a, std::type_identity_t<T> b) {
  using Bits = std::make_unsigned_t<T>;
  return static_cast<T>(static_cast<Bits>(static_cast<Bits>(a) - static_cast<Bits>(b)));
}

template <std::signed_integral T>
constexpr T WrappingMultiply(T a, std::type_identity_t<T> b) {
  using Bits = std::make_unsigned_t<T>;
  return static_cast<T>(static_cast<Bits>(static_cast<Bits>(a) * static_cast<Bits>(b)));
}

}  // namespace Tarnix
