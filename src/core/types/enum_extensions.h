#pragma once

#include <type_traits>

namespace Tarnix::Core::EnumExtensions {

/// Whether the two share any bit; `e` needn't have all the bits of `flag`. Both are of one
/// enumeration, which the template enforces, so a missing flag or one of another type can't be
/// passed, and an enumeration's underlying type is always an integer, so every one compares.
template <class Enum>
  requires std::is_enum_v<Enum>
constexpr bool HasFlag(Enum e, Enum flag) {
  using Bits = std::underlying_type_t<Enum>;
  return (static_cast<Bits>(e) & static_cast<Bits>(flag)) != 0;
}

}  // namespace Tarnix::Core::EnumExtensions
