#pragma once

#include <atomic>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "protocol/message_type.h"
#include "protocol/type_keys.h"

namespace Tarnix {
class WireReader;
class WireWriter;
}  // namespace Tarnix

namespace Tarnix {

/// What the type-name event carries: the type, which a handler sets when it knows it, and the name
/// read from the wire.
struct DynamicTypeFormattingArgs {
  const MessageType* type = nullptr;
  std::string_view formattedName;
};
using DynamicTypeFormattingHandler = void (*)(DynamicTypeFormattingArgs& args);

/// The registry of every type that has a schema. It never changes once built, so any thread may
/// use it. The one instance is ProtobufMessage::Model().
class QzProtobufTypeModel {
 public:
  QzProtobufTypeModel();

  /// Every type, by full name, so that where a schema's file lies never renumbers them: the wire
  /// fuzzer's kept inputs choose their type by its place here.
  std::span<const MessageType* const> KnownTypes() const { return _knownTypes; }

  /// The type with exactly this full name, or null.
  const MessageType* Find(std::string_view fullName) const;

  /// The module that a full name points to: the game's for one that holds "Tarnix.Game" anywhere,
  /// the shared one otherwise. One shared record is named so, and lies elsewhere.
  static MessageModule ModuleOfName(std::string_view fullName);

  /// How a field of open type names its value on the wire: the full name, then the library.
  static std::string FormatDynamicTypeName(const MessageType& type);
  /// The type that such a name stands for, or null: what the type-name event's handler sets, or
  /// else the type named by what precedes the first comma.
  const MessageType* ResolveDynamicTypeName(std::string_view formattedName) const;

  /// Gives the type-name event its handler, once, at start-up. The event is all of the model that
  /// changes, and it holds one handler; a second is refused.
  void AddDynamicTypeFormatting(DynamicTypeFormattingHandler handler) const;

  /// The key of exactly this type, or -1: a base or a derived class is no registered type. A key
  /// lives in this process only; the wire never carries one.
  int32_t GetKeyImpl(const MessageType* type) const { return KeyOf(type); }
  int32_t GetKeyImpl(const EnumType* type) const { return KeyOf(type); }
  /// Of the entry of a map field.
  int32_t GetKeyImpl(const MetaFieldInfo* mapField) const { return KeyOf(mapField); }
  /// How many keys there are: they run from 0 to one below this.
  int32_t KeyCount() const { return static_cast<int32_t>(_byKey.size()); }

  /// Writes the fields of `value`, whose class must be exactly the one of `key`. An unknown key
  /// writes nothing. Enums and map entries are written by the records that hold them, so a key
  /// of theirs takes no record.
  void Serialize(int32_t key, const ProtobufMessage* value, WireWriter& writer) const;
  /// Reads fields into `value`, whose class must be exactly the one of `key`, and gives it back.
  /// An unknown key reads nothing.
  ProtobufMessage* Deserialize(int32_t key, ProtobufMessage* value, WireReader& reader) const;

 private:
  int32_t KeyOf(const void* type) const;
  /// The record class of `key`, or null for an unknown key; throws InvalidCastError when `value`
  /// is of another class.
  const MessageType* RecordTypeOfKey(int32_t key, const ProtobufMessage* value) const;

  std::vector<const MessageType*> _knownTypes;
  struct Keyed {
    Detail::TypeKind kind;
    const void* type;  ///< a MessageType, an EnumType or a map's MetaFieldInfo; null if gone
  };
  std::vector<Keyed> _byKey;
  std::unordered_map<const void*, int32_t> _keys;
  std::unordered_map<std::string_view, const MessageType*> _byName;
  mutable std::atomic<DynamicTypeFormattingHandler> _dynamicTypeFormatting{nullptr};
};

namespace Generated {

std::vector<std::vector<const MessageType*>> TypesByFamily();

}  // namespace Generated

}  // namespace Tarnix
