#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "protocol/protobuf_message.h"

namespace Tarnix {

/// One value of a field of any type. Signed integers and enums are held as int64_t, unsigned ones
/// as uint64_t, and floats as double.
class FieldValue {
 public:
  using Variant =
      std::variant<bool, int64_t, uint64_t, double, std::string, Bytes, Ref<ProtobufMessage>>;

  explicit FieldValue(Variant value) : _value(std::move(value)) {}

  template <typename T>
  bool Holds() const {
    return std::holds_alternative<T>(_value);
  }

  /// Throws when the value is of another type.
  template <typename T>
  const T& Get() const {
    if (const T* value = std::get_if<T>(&_value)) {
      return *value;
    }
    throw ArgumentError("The value isn't of the field's type");
  }

  /// Zero or false. No text and no record is.
  bool IsZero() const;
  bool IsEmptyText() const;
  bool IsMissingRecord() const;
  /// Zero, false, an empty text or bytes, or a missing record: whichever this value's type has.
  FieldValue DefaultOfItsKind() const;

 private:
  Variant _value;
};

}  // namespace Tarnix
