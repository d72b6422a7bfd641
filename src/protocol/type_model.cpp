#include "protocol/type_model.h"

#include <algorithm>

#include "base/errors.h"
#include "base/format.h"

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
