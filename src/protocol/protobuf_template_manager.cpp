#include "protocol/protobuf_template_manager.h"

#include <algorithm>

#include "base/log.h"
#include "protocol/protobuf_message.h"

namespace Tarnix {

void ProtobufTemplateManager::InitSerialization() {
  // The records all sit in the two message libraries, none in this one; and the list and the
  // dictionary wrapper have their contracts in the generated model, so neither offers to add one.
  InitSerialization({}, {}, ProtobufMessage::Model());
}

void ProtobufTemplateManager::InitSerialization(std::span<const MessageType* const> types,
                                                std::span<const ContractTemplateBase> bases,
                                                const QzProtobufTypeModel& model) {
  for (const MessageType* type : types) {
    const std::optional<ProtoContractTemplate> contractTemplate = ContractTemplateOf(*type);
    if (!contractTemplate) continue;
    const auto base = std::ranges::find(bases, type->shape, &ContractTemplateBase::shape);
    if (base == bases.end() || !base->AddToModel) {
      Log::Warning("BaseType for :{0} is not a template", type->fullName);
      continue;
    }
    // A record takes its contract either from its template or from numbered fields of its own,
    // as its schema's shape says, never from both: there is no contract of its own to keep.
    base->AddToModel(model, *type, contractTemplate->IsDynamic);
  }
}

std::optional<ProtoContractTemplate> ProtobufTemplateManager::ContractTemplateOf(
    const MessageType& type) {
  if (type.shape == MessageShape::Record) return std::nullopt;
  return ProtoContractTemplate(std::ranges::any_of(
      type.fields, [](const MetaFieldInfo& field) { return field.kind == ValueKind::AnyRecord; }));
}

bool ProtobufTemplateManager::IsDynamic(const MessageType& type) {
  const std::optional<ProtoContractTemplate> contractTemplate = ContractTemplateOf(type);
  return contractTemplate && contractTemplate->IsDynamic;
}

}  // namespace Tarnix
