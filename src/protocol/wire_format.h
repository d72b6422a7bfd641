#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

// The parts of the protocol-buffer format that the reader and the writer share.

namespace Tarnix {

static_assert(std::endian::native == std::endian::little, "Floats are copied as they are");

enum class WireType : uint8_t {
  Varint = 0,
  Fixed64 = 1,
  LengthDelimited = 2,
  StartGroup = 3,
  EndGroup = 4,
  Fixed32 = 5,
};

constexpr size_t kMaxVarintSize = 10;

/// The field numbers of the record that carries a value of open type.
enum DynamicRecordField {
  kExistingObjectField = 1,
  kNewObjectField = 2,
  kKnownTypeField = 3,
  kNewTypeField = 4,
  kTypeNameField = 8,
  kDynamicValueField = 10,
};

/// The field numbers of a dictionary, and of one entry of a map field.
enum DictionaryField { kKeyField = 1, kValueField = 2 };

constexpr uint32_t MakeTag(uint32_t number, WireType type) {
  return number << 3 | static_cast<uint32_t>(type);
}

}  // namespace Tarnix
