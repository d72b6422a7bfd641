/*
 * Turns record types, enums and map fields into small integer keys and back, and reads and writes
 * their values on the wire by key. The constructor collects the generated record types, indexes
 * them by name and resolves the ordered key list to pointers. Each keyed call then finds its table
 * entry, checks the caller's value against the entry's kind and passes the work to the record's
 * own reader and writer or to the shared enum and map-entry code. Table entries hold untyped
 * pointers, so the kind has to be tested before a pointer is cast.
 */
#include "protocol/type_model.h"

#include <algorithm>
#include <utility>

#include "base/errors.h"
#include "base/format.h"
#include "protocol/field_value.h"
#include "protocol/wire_reader.h"
#include "protocol/wire_writer.h"

namespace Tarnix {

bool EnumType::Declares(int32_t number) const {
  return std::any_of(values.begin(), values.end(),
                     [number](const Value& value) { return value.number == number; });
}

// The index is a position in the table, not a field number of the wire.
const MetaFieldInfo& MessageType::Field(size_t index) const {
  if (index >= fields.size()) {
    throw ArgumentError(Format("{0} has no field at position {1}", fullName, index));
  }
  return fields[index];
}

// The offset counts from the ProtobufMessage part of the object, not from the start of a derived
// class.
void MetaFieldInfo::GetValue(const ProtobufMessage& obj, FieldValues& values) const {
  if (_fieldInfo == nullptr) {
    throw MissingFieldError(Format("{0} has no field {1}", obj.MetaType().Name(), name));
  }
  _fieldInfo->get(reinterpret_cast<const char*>(&obj) + offset, values);
}

// A setter function wins over the raw field, so a field that has one can be set even without
// `_fieldInfo`.
void MetaFieldInfo::SetValue(ProtobufMessage& obj, const FieldValues& values) const {
  if (_propertyInfo != nullptr) return _propertyInfo(obj, values);
  if (_fieldInfo == nullptr) {
    throw MissingFieldError(Format("{0} has no field {1}", obj.MetaType().Name(), name));
  }
  _fieldInfo->set(reinterpret_cast<char*>(&obj) + offset, values);
}

// For a name without a dot, `rfind` gives npos and adding 1 wraps to 0, so the whole name comes
// back.
std::string_view MessageType::Name() const {
  return fullName.substr(fullName.rfind('.') + 1);
}

QzProtobufTypeModel::QzProtobufTypeModel() {
  for (const std::vector<const MessageType*>& family : Generated::TypesByFamily()) {
    _recordTypes.insert(_recordTypes.end(), family.begin(), family.end());
  }
  std::ranges::sort(_recordTypes, {}, &MessageType::fullName);
  _byName.reserve(_recordTypes.size());
  for (const MessageType* type : _recordTypes) {
    // The map's keys are views that own no text, so the types' names must outlive the model.
    _byName.emplace(type->fullName, type);
  }

  // Enums and map fields have no table of their own: the records' fields point to them.
  std::unordered_map<std::string_view, const void*> others;
  for (const MessageType* type : _recordTypes) {
    for (const MetaFieldInfo& field : type->fields) {
      // Many fields may point to one enum; `emplace` keeps the first entry. An enum that no record
      // field uses isn't found here, and its key then stands for nothing.
      if (field.enumType) others.emplace(field.enumType->fullName, field.enumType);
    }
  }
  const std::span<const Detail::KeyedTypeName> keyed = Detail::TypesByKey();
  _byKey.reserve(keyed.size());
  knownTypes.reserve(keyed.size());
  for (const auto& [kind, fullName] : keyed) {
    const void* type = nullptr;
    switch (kind) {
      case Detail::TypeKind::Record:
        type = Find(fullName);
        break;
      case Detail::TypeKind::Enum:
        if (const auto found = others.find(fullName); found != others.end()) type = found->second;
        break;
      case Detail::TypeKind::MapEntry: {
        // The last dot parts owner from field: "A.B.items" gives the record "A.B" and its field
        // "items".
        const size_t dot = fullName.rfind('.');
        if (const MessageType* owner = Find(fullName.substr(0, dot))) {
          for (const MetaFieldInfo& field : owner->fields) {
            if (field.shape == FieldShape::Map && field.name == fullName.substr(dot + 1))
              type = &field;
          }
        }
        break;
      }
    }
    // A schema that is gone leaves its key to nothing, and the keys after it stay as they are.
    if (type) knownTypes.emplace(type, static_cast<int32_t>(_byKey.size()));
    // Has to follow the `emplace` above, which takes the size before this push as the key: the
    // first type gets 0, the next 1.
    _byKey.push_back({kind, type});
  }
}

// Types are told apart by address, not by name, so a copy of a type's description has no key.
int32_t QzProtobufTypeModel::KeyOf(const void* type) const {
  const auto found = knownTypes.find(type);
  return found == knownTypes.end() ? -1 : found->second;
}

// The range is tested before the table is indexed. The -1 that `KeyOf` gives for an unregistered
// type ends here as null, which callers treat as nothing to do.
const QzProtobufTypeModel::Keyed* QzProtobufTypeModel::KeyedOf(int32_t key) const {
  if (key < 0 || key >= KeyCount() || !_byKey[key].type) return nullptr;
  return &_byKey[key];
}

const MessageType& QzProtobufTypeModel::RecordTypeOf(int32_t key, const Keyed& keyed,
                                                     const ProtobufMessage* value) {
  if (keyed.kind != Detail::TypeKind::Record) {
    throw InvalidCastError(
        Format("The key {0} is of an enum or a map entry, whose values are field values", key));
  }
  const auto& type = *static_cast<const MessageType*>(keyed.type);
  // Descriptions are compared by address. A null `value` passes, since the callers differ: writing
  // refuses it, reading makes a new record.
  if (value && &value->MetaType() != &type) {
    throw InvalidCastError(
        Format("A {0} is not of the type with the key {1}", value->MetaType().fullName, key));
  }
  return type;
}

// Meant for enums and map entries only: a record's key would leave `fits` false and throw, so
// callers deal with records first.
void QzProtobufTypeModel::CheckValue(int32_t key, const Keyed& keyed, const FieldValues& value) {
  bool fits = false;
  // 2147483647 passes and 2147483648 throws, so the later narrowing to int32_t loses nothing.
  if (keyed.kind == Detail::TypeKind::Enum) {
    // Any 32-bit number: the enum's own values, or a plain int.
    fits = value.size() == 1 && value[0].Holds<int64_t>() &&
           std::in_range<int32_t>(value[0].Get<int64_t>());
  } else if (keyed.kind == Detail::TypeKind::MapEntry) {
    const auto& field = *static_cast<const MetaFieldInfo*>(keyed.type);
    fits = value.size() == 2 && value[0].Holds<std::string>();
    if (fits && field.kind == ValueKind::Record) {
      fits = value[1].Holds<Ref<ProtobufMessage>>();
      const Ref<ProtobufMessage>* record = fits ? &value[1].Get<Ref<ProtobufMessage>>() : nullptr;
      // A null record fits: it stands for an entry that has a key but no value.
      fits = fits && (!*record || &(*record)->MetaType() == field.recordType);
    } else if (fits) {
      fits = value[1].Holds<uint64_t>() && std::in_range<uint32_t>(value[1].Get<uint64_t>());
    }
  }
  if (!fits) throw InvalidCastError(Format("The value is not of the type with the key {0}", key));
}

void QzProtobufTypeModel::Serialize(int32_t key, const ProtobufMessage* value,
                                    WireWriter& writer) const {
  const Keyed* keyed = KeyedOf(key);
  if (!keyed) return;
  // Called for its checks alone. They come before the null test, so an enum's key throws
  // InvalidCastError even when `value` is null.
  RecordTypeOf(key, *keyed, value);
  if (!value) throw NullReferenceError(Format("No value to go with the type key {0}", key));
  writer.WriteFieldsOf(*value);
}

Ref<ProtobufMessage> QzProtobufTypeModel::Deserialize(int32_t key, ProtobufMessage* value,
                                                      WireReader& reader) const {
  const Keyed* keyed = KeyedOf(key);
  if (!keyed) return nullptr;
  const MessageType& type = RecordTypeOf(key, *keyed, value);
  // With none, the record exists before anything is read: an input without fields gives a record
  // with its defaults.
  Ref<ProtobufMessage> record = value ? Ref<ProtobufMessage>(value) : type.make();
  record->ReadFields(reader);
  return record;
}

void QzProtobufTypeModel::Serialize(int32_t key, const FieldValues& value,
                                    WireWriter& writer) const {
  const Keyed* keyed = KeyedOf(key);
  if (!keyed) return;
  if (keyed->kind == Detail::TypeKind::Record) {
    // An empty list passes here and becomes a null pointer below, so the other overload reports it
    // as a missing value rather than a wrong type.
    if (value.size() > 1 || (value.size() == 1 && !value[0].Holds<Ref<ProtobufMessage>>())) {
      throw InvalidCastError(Format("The value is not of the type with the key {0}", key));
    }
    return Serialize(key, value.empty() ? nullptr : value[0].Get<Ref<ProtobufMessage>>().Get(),
                     writer);
  }
  // Comes before `CheckValue`, which would report an empty list as a wrong type.
  if (value.empty()) throw NullReferenceError(Format("No value to go with the type key {0}", key));
  CheckValue(key, *keyed, value);
  if (keyed->kind == Detail::TypeKind::Enum) {
    writer.WriteEnum(kKeyField, static_cast<int32_t>(value[0].Get<int64_t>()),
                     *static_cast<const EnumType*>(keyed->type));
    return;
  }
  // `CheckValue` has made sure of two values, a text and then a number or a record, so both can be
  // indexed and taken without another test.
  writer.Write(kKeyField, value[0].Get<std::string>());
  if (value[1].Holds<uint64_t>()) {
    writer.Write(kValueField, static_cast<uint32_t>(value[1].Get<uint64_t>()));
  } else if (const Ref<ProtobufMessage>& record = value[1].Get<Ref<ProtobufMessage>>()) {
    writer.WriteRecord(kValueField, *record);
  }
}

FieldValues QzProtobufTypeModel::Deserialize(int32_t key, const FieldValues& value,
                                             WireReader& reader) const {
  const Keyed* keyed = KeyedOf(key);
  if (!keyed) return {};
  if (keyed->kind == Detail::TypeKind::Record) {
    if (value.size() > 1 || (value.size() == 1 && !value[0].Holds<Ref<ProtobufMessage>>())) {
      throw InvalidCastError(Format("The value is not of the type with the key {0}", key));
    }
    Ref<ProtobufMessage> record = Deserialize(
        key, value.empty() ? nullptr : value[0].Get<Ref<ProtobufMessage>>().Get(), reader);
    return {FieldValue(std::move(record))};
  }
  // No value is fine when reading: the result then starts from defaults.
  if (!value.empty()) CheckValue(key, *keyed, value);
  if (keyed->kind == Detail::TypeKind::Enum) {
    // A passed enum value is checked but isn't a starting point; the number starts at 0.
    int32_t number = 0;
    // There is no `NextField` here, unlike in the map entry's loop below: the caller must already
    // have moved the reader to the field.
    reader.Read(number, *static_cast<const EnumType*>(keyed->type));
    return {FieldValue(int64_t{number})};
  }

  const auto& field = *static_cast<const MetaFieldInfo*>(keyed->type);
  const bool holdsRecord = field.kind == ValueKind::Record;
  std::string entryKey = value.empty() ? std::string() : value[0].Get<std::string>();
  Ref<ProtobufMessage> record;
  uint32_t number = 0;
  if (!value.empty()) {
    if (holdsRecord) {
      record = value[1].Get<Ref<ProtobufMessage>>();
    } else {
      number = static_cast<uint32_t>(value[1].Get<uint64_t>());
    }
  }
  // Key and value may come in either order, and either may be absent; what is absent keeps its
  // starting value.
  while (reader.NextField()) {
    if (reader.FieldNumber() == kKeyField) {
      reader.Read(entryKey);
    } else if (reader.FieldNumber() == kValueField && holdsRecord) {
      // Made only when a value field turns up, so an entry with just a key gives a null record. A
      // repeated value field is read into the same record.
      if (!record) record = field.recordType->make();
      reader.ReadRecord(*record);
    } else if (reader.FieldNumber() == kValueField) {
      reader.Read(number);
    } else {
      reader.SkipField();
    }
  }
  FieldValues entry;
  entry.emplace_back(std::move(entryKey));
  if (holdsRecord) {
    entry.emplace_back(std::move(record));
  } else {
    // Widened to uint64_t because `CheckValue` and `Serialize` look for that type; the result can
    // thus be passed back to either overload that takes field values.
    entry.emplace_back(uint64_t{number});
  }
  return entry;
}

const MessageType* QzProtobufTypeModel::Find(std::string_view fullName) const {
  const auto found = _byName.find(fullName);
  return found == _byName.end() ? nullptr : found->second;
}

// A plain substring test with no regard to dots: "Tarnix.Gameplay.X" counts as the game's too.
MessageModule QzProtobufTypeModel::ModuleOfName(std::string_view fullName) {
  return fullName.find("Tarnix.Game") != std::string_view::npos ? MessageModule::App
                                                                : MessageModule::Shared;
}

// The library follows the module stored in the type, not `ModuleOfName`. The full name must stay
// before the first comma, where `ResolveDynamicTypeName` cuts.
std::string QzProtobufTypeModel::FormatDynamicTypeName(const MessageType& type) {
  const bool app = type.module == MessageModule::App;
  return Format("{0}, {1}, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null", type.fullName,
                app ? "QzProtobufAppMessages" : "QzProtobufSharedMessages");
}

const MessageType* QzProtobufTypeModel::ResolveDynamicTypeName(
    std::string_view formattedName) const {
  // The handler sees the whole text, library included, and its answer wins over the look-up.
  // Without a comma the whole text is looked up; spaces aren't trimmed.
  DynamicTypeFormattingArgs args{nullptr, formattedName};
  OnDynamicTypeFormatting(args);
  if (args.type) return args.type;
  // The model's own look-up of the whole text: the library after the comma names no other type.
  return Find(formattedName.substr(0, formattedName.find(',')));
}

void ProtobufModelBase::OnDynamicTypeFormatting(DynamicTypeFormattingArgs& args) const {
  // The acquire load pairs with the exchange in `AddDynamicTypeFormatting`, so a thread that sees
  // the handler also sees what was written before it was registered.
  if (const auto handler = _dynamicTypeFormatting.load(std::memory_order_acquire)) handler(args);
}

void ProtobufModelBase::AddDynamicTypeFormatting(DynamicTypeFormattingHandler handler) const {
  DynamicTypeFormattingHandler none = nullptr;
  // The exchange succeeds only from null, so of two threads that register at once one wins and the
  // other throws. Registering the same handler twice throws as well.
  if (!_dynamicTypeFormatting.compare_exchange_strong(none, handler, std::memory_order_acq_rel))
    throw InvalidOperationError("The type model has a type-name handler already.");
}

}  // namespace Tarnix
