#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace Tarnix::Detail {

/// What a type key stands for: a record class, an enum, or the entry of a map field, which is
/// named by its record's full name, a dot and the field's name.
enum class TypeKind : uint8_t { Record, Enum, MapEntry };

struct KeyedTypeName {
  TypeKind kind;
  std::string_view fullName;
};

/// Every type that the type model keys, in the order of their keys: the first has key 0.
std::span<const KeyedTypeName> TypesByKey();

}  // namespace Tarnix::Detail
