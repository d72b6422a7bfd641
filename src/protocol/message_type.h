#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/errors.h"
#include "protocol/protobuf_message.h"

namespace Tarnix {

/// What one value of a field is.
enum class ValueKind : uint8_t {
  Bool,
  Int16,
  Int32,
  Int64,
  UInt32,
  UInt64,
  Float,
  Double,
  Enum,
  String,
  Bytes,
  Record,
  AnyRecord,  ///< a message of any type, which travels with its type name
};

enum class FieldShape : uint8_t { Single, List, Map };

/// Whether a message has fields of its own, or is a ProtobufList or a ProtobufDictionary, whose
/// wire form is its template's: values that travel with their type names make one open-typed.
/// These tables, made as the program is built, are the only model of the types there is: no type
/// is ever registered with a serializer at run time.
enum class MessageShape : uint8_t { Record, List, Dictionary };

/// Which of the server's two message libraries declares a type. Type names on the wire say so.
enum class MessageModule : uint8_t { Shared, App };

/// The values that an enum may have on the wire.
struct EnumType {
  struct Value {
    std::string_view name;
    int32_t number;
  };

  bool Declares(int32_t number) const;

  std::string_view fullName;
  std::span<const Value> values;
};

/// Reads and writes a member of one C++ type.
struct FieldAccess {
  void (*get)(const void* member, FieldValues& values);
  void (*set)(void* member, const FieldValues& values);
};

/// What the server takes for a field that a message leaves out, as the schema states it: a number
/// or a text. Schema documentation only: the client never fills a field from it. It stands in
/// `Tarnix`, with the rest of the schema tables that the generator writes there: of the wire
/// layer only the message base, its interface and its field accessor keep namespaces of their own
/// (docs/architecture.md, "Style").
struct QzServerDefaultValueAttribute {
  constexpr QzServerDefaultValueAttribute() = default;
  // Not explicit: the schema tables write a field's default as {"text"}.
  constexpr QzServerDefaultValueAttribute(const char* defaultValue) : Value(defaultValue) {}

  explicit operator bool() const { return Value != nullptr; }

  const char* Value = nullptr;
};

/// A message's member that its description names is not there to be read or written.
class MissingFieldError : public Error {
  using Error::Error;
};

}  // namespace Tarnix

namespace Tarnix::Core::Protobuf::Meta {

/// One field of a message, made with the message's code: its entry in the description, and the way
/// to its value, in one object, so that the accessor needs no pointer to the entry it reads.
/// ProtobufMessage::GetValueForField and SetValueForField reach the value through it.
struct MetaFieldInfo {
  std::string_view GetFieldName() const { return name; }
  bool HoldsRecords() const { return kind == ValueKind::Record || kind == ValueKind::AnyRecord; }

  /// Reads the member of `obj`. Throws `MissingFieldError` when the message has no way to it.
  void GetValue(const ProtobufMessage& obj, FieldValues& values) const;
  /// Writes it, through the guard of a guarded member.
  void SetValue(ProtobufMessage& obj, const FieldValues& values) const;

  std::string_view name;
  int number = 0;
  size_t offset = 0;
  /// The member itself, at `offset`.
  const FieldAccess* _fieldInfo = nullptr;
  ValueKind kind = ValueKind::Int32;
  FieldShape shape = FieldShape::Single;
  ValueKind keyKind = ValueKind::Int32;  ///< of a map
  int8_t emptyBit = -1;                  ///< of a plain string: see ProtobufMessage::CameEmpty
  const MessageType* recordType = nullptr;
  const EnumType* enumType = nullptr;
  /// What the server assumes when the field is absent, if the schema says. The client never
  /// applies it.
  QzServerDefaultValueAttribute serverDefault;
  /// Of a guarded member, which must not be written directly: its setter, which writes it through
  /// the guard.
  void (*_propertyInfo)(ProtobufMessage& message, const FieldValues& values) = nullptr;
};

}  // namespace Tarnix::Core::Protobuf::Meta

namespace Tarnix {

/// The constant description of one message class, which has it as `kType`.
struct MessageType {
  /// Throws when there is no such position.
  const MetaFieldInfo& Field(size_t index) const;
  /// The name without its package.
  std::string_view Name() const;

  std::string_view fullName;
  MessageShape shape;
  MessageModule module;
  bool listed;  ///< the message factories make it
  /// By ascending number. A dictionary has the one map `data`.
  std::span<const MetaFieldInfo> fields;
  Ref<ProtobufMessage> (*make)();
};

}  // namespace Tarnix
