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

/// What the readers and writers of the wire need of a model of types: the key of a type, and the
/// write and read dispatch by key; and the type-name event, through which the program may say what
/// type a name read from the wire stands for.
class ProtobufModelBase {
 public:
  ProtobufModelBase() = default;
  ProtobufModelBase(const ProtobufModelBase&) = delete;
  ProtobufModelBase& operator=(const ProtobufModelBase&) = delete;
  virtual ~ProtobufModelBase() = default;

  /// Gives the type-name event its handler, once, at start-up. The event is all of the model that
  /// changes, and it holds one handler; a second is refused.
  void AddDynamicTypeFormatting(DynamicTypeFormattingHandler handler) const;

  virtual int32_t GetKeyImpl(const MessageType* type) const = 0;
  virtual void Serialize(int32_t key, const ProtobufMessage* value, WireWriter& writer) const = 0;
  virtual Ref<ProtobufMessage> Deserialize(int32_t key, ProtobufMessage* value,
                                           WireReader& reader) const = 0;

 protected:
  /// Raises the type-name event: the handler, if there is one, may set `args.type`.
  void OnDynamicTypeFormatting(DynamicTypeFormattingArgs& args) const;

 private:
  mutable std::atomic<DynamicTypeFormattingHandler> _dynamicTypeFormatting{nullptr};
};

/// The registry of every type that has a schema. It never changes once built, so any thread may
/// use it. The one instance is ProtobufMessage::Model().
///
/// Each record type's reader and writer are its own generated `ReadFields` and `WriteFields`
/// rather than overloads of the model's: the dispatch, a record's sub-records and a record held by
/// its base all reach them by one virtual call, and the model's header names none of the types
/// above it. The enums and the map entries, which differ only in the table that they are read and
/// written through, share one reader and one writer, by the kind of their key.
class QzProtobufTypeModel final : public ProtobufModelBase {
 public:
  QzProtobufTypeModel();

  /// Every type, by full name, so that where a schema's file lies never renumbers them: the wire
  /// fuzzer's kept inputs choose their type by its place here.
  std::span<const MessageType* const> RecordTypes() const { return _recordTypes; }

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

  /// The key of exactly this type, or -1: a base or a derived class is no registered type. A key
  /// lives in this process only; the wire never carries one.
  int32_t GetKeyImpl(const MessageType* type) const override { return KeyOf(type); }
  int32_t GetKeyImpl(const EnumType* type) const { return KeyOf(type); }
  /// Of the entry of a map field.
  int32_t GetKeyImpl(const MetaFieldInfo* mapField) const { return KeyOf(mapField); }
  /// How many keys there are: they run from 0 to one below this.
  int32_t KeyCount() const { return static_cast<int32_t>(_byKey.size()); }

  /// Writes the fields of `value`, whose class must be exactly the one of `key`. An unknown key
  /// writes nothing. The keys of enums and map entries take their values in the other form.
  void Serialize(int32_t key, const ProtobufMessage* value, WireWriter& writer) const override;
  /// Reads fields into `value`, whose class must be exactly the one of `key`, and gives it back;
  /// with no `value`, into a new record of that class. An unknown key reads nothing and gives
  /// nothing. The keys of enums and map entries give their values in the other form.
  Ref<ProtobufMessage> Deserialize(int32_t key, ProtobufMessage* value,
                                   WireReader& reader) const override;

  // The dispatch over every key, with its values as a field holds them (FieldValues): nothing or
  // one record for a record's key, an enum's number for an enum's, and a key and a value for a
  // map entry's. A value that isn't of the key's type is an InvalidCastError.

  /// A record as above. An enum as field 1, its number as a varint. A map entry as its fields 1,
  /// the key, and 2, the value: a uint32 always, a record when there is one.
  void Serialize(int32_t key, const FieldValues& value, WireWriter& writer) const;
  /// The enums and the map entries have no reader each, under their keys: one path reads them
  /// all, by the kind of the key.
  /// A record as above. An enum from the field on which `reader` stands. A map entry from the
  /// fields of `reader` (the others skipped), starting from `value`'s key and value, or from no
  /// key and no value (0 for a uint32); a record value takes in its field by merging. An unknown
  /// key reads nothing and gives nothing.
  FieldValues Deserialize(int32_t key, const FieldValues& value, WireReader& reader) const;

 private:
  int32_t KeyOf(const void* type) const;
  struct Keyed;
  /// What `key` stands for, or null for a key outside the table or one whose schema is gone.
  const Keyed* KeyedOf(int32_t key) const;
  /// The record class of `keyed`; throws InvalidCastError when it is no record's key, or when
  /// `value` is of another class.
  static const MessageType& RecordTypeOf(int32_t key, const Keyed& keyed,
                                         const ProtobufMessage* value);
  /// Throws InvalidCastError when `value` isn't of the enum's or the map entry's type.
  static void CheckValue(int32_t key, const Keyed& keyed, const FieldValues& value);

  std::vector<const MessageType*> _recordTypes;
  struct Keyed {
    Detail::TypeKind kind;
    const void* type;  ///< a MessageType, an EnumType or a map's MetaFieldInfo; null if gone
  };
  std::vector<Keyed> _byKey;
  /// Each type's key. It belongs to the one instance rather than to the class: the tables it is
  /// built from are statics of other files, whose order of building C++ leaves open, so it is
  /// built when the model is first asked for, and never changes after.
  std::unordered_map<const void*, int32_t> knownTypes;
  std::unordered_map<std::string_view, const MessageType*> _byName;
};

namespace Generated {

std::vector<std::vector<const MessageType*>> TypesByFamily();

}  // namespace Generated

}  // namespace Tarnix
