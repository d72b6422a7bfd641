#include "protocol/type_model.h"

#include <algorithm>

#include "base/errors.h"
#include "base/format.h"
#include "protocol/wire_reader.h"
#include "protocol/wire_writer.h"

namespace Tarnix {

bool EnumType::Declares(int32_t number) const {
  return std::any_of(values.begin(), values.end(),
                     [number](const Value& value) { return value.number == number; });
}

const MetaFieldInfo& MessageType::Field(size_t index) const {
  if (index >= fields.size()) {
    throw ArgumentError(Format("{0} has no field at position {1}", fullName, index));
  }
  return fields[index];
}

void MetaFieldInfo::GetValue(const ProtobufMessage& obj, FieldValues& values) const {
  if (_fieldInfo == nullptr) {
    throw MissingFieldError(Format("{0} has no field {1}", obj.MetaType().Name(), name));
  }
  _fieldInfo->get(reinterpret_cast<const char*>(&obj) + offset, values);
}

void MetaFieldInfo::SetValue(ProtobufMessage& obj, const FieldValues& values) const {
  if (_propertyInfo != nullptr) return _propertyInfo(obj, values);
  if (_fieldInfo == nullptr) {
    throw MissingFieldError(Format("{0} has no field {1}", obj.MetaType().Name(), name));
  }
  _fieldInfo->set(reinterpret_cast<char*>(&obj) + offset, values);
}

std::string_view MessageType::Name() const {
  return fullName.substr(fullName.rfind('.') + 1);
}

QzProtobufTypeModel::QzProtobufTypeModel() {
  for (const std::vector<const MessageType*>& family : Generated::TypesByFamily()) {
    _knownTypes.insert(_knownTypes.end(), family.begin(), family.end());
  }
  std::ranges::sort(_knownTypes, {}, &MessageType::fullName);
  _byName.reserve(_knownTypes.size());
  for (const MessageType* type : _knownTypes) {
    _byName.emplace(type->fullName, type);
  }

  // Enums and map fields have no table of their own: the records' fields point to them.
  std::unordered_map<std::string_view, const void*> others;
  for (const MessageType* type : _knownTypes) {
    for (const MetaFieldInfo& field : type->fields) {
      if (field.enumType) others.emplace(field.enumType->fullName, field.enumType);
    }
  }
  const std::span<const Detail::KeyedTypeName> keyed = Detail::TypesByKey();
  _byKey.reserve(keyed.size());
  _keys.reserve(keyed.size());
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
    if (type) _keys.emplace(type, static_cast<int32_t>(_byKey.size()));
    _byKey.push_back({kind, type});
  }
}

int32_t QzProtobufTypeModel::KeyOf(const void* type) const {
  const auto found = _keys.find(type);
  return found == _keys.end() ? -1 : found->second;
}

const MessageType* QzProtobufTypeModel::RecordTypeOfKey(int32_t key,
                                                        const ProtobufMessage* value) const {
  if (key < 0 || key >= KeyCount() || !_byKey[key].type) return nullptr;
  // A key of an enum or a map entry is no record's.
  const auto* type = _byKey[key].kind == Detail::TypeKind::Record
                         ? static_cast<const MessageType*>(_byKey[key].type)
                         : nullptr;
  if (!value) throw NullReferenceError(Format("No value to go with the type key {0}", key));
  if (!type || &value->MetaType() != type) {
    throw InvalidCastError(
        Format("A {0} is not of the type with the key {1}", value->MetaType().fullName, key));
  }
  return type;
}

void QzProtobufTypeModel::Serialize(int32_t key, const ProtobufMessage* value,
                                    WireWriter& writer) const {
  if (RecordTypeOfKey(key, value)) writer.WriteFieldsOf(*value);
}

ProtobufMessage* QzProtobufTypeModel::Deserialize(int32_t key, ProtobufMessage* value,
                                                  WireReader& reader) const {
  if (RecordTypeOfKey(key, value)) value->ReadFields(reader);
  return value;
}

const MessageType* QzProtobufTypeModel::Find(std::string_view fullName) const {
  const auto found = _byName.find(fullName);
  return found == _byName.end() ? nullptr : found->second;
}

MessageModule QzProtobufTypeModel::ModuleOfName(std::string_view fullName) {
  return fullName.find("Tarnix.Game") != std::string_view::npos ? MessageModule::App
                                                                : MessageModule::Shared;
}

std::string QzProtobufTypeModel::FormatDynamicTypeName(const MessageType& type) {
  const bool app = type.module == MessageModule::App;
  return Format("{0}, {1}, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null", type.fullName,
                app ? "QzProtobufAppMessages" : "QzProtobufSharedMessages");
}

const MessageType* QzProtobufTypeModel::ResolveDynamicTypeName(
    std::string_view formattedName) const {
  DynamicTypeFormattingArgs args{nullptr, formattedName};
  if (const auto handler = _dynamicTypeFormatting.load(std::memory_order_acquire)) handler(args);
  if (args.type) return args.type;
  // The model's own look-up of the whole text: the library after the comma names no other type.
  return Find(formattedName.substr(0, formattedName.find(',')));
}

void QzProtobufTypeModel::AddDynamicTypeFormatting(DynamicTypeFormattingHandler handler) const {
  DynamicTypeFormattingHandler none = nullptr;
  if (!_dynamicTypeFormatting.compare_exchange_strong(none, handler, std::memory_order_acq_rel))
    throw InvalidOperationError("The type model has a type-name handler already.");
}

}  // namespace Tarnix
