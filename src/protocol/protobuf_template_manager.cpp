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
    if (type->shape == MessageShape::Record) continue;
    const auto base = std::ranges::find(bases, type->shape, &ContractTemplateBase::shape);
    if (base == bases.end() || !base->addToModel) {
      Log::Warning("BaseType for :{0} is not a template", type->fullName);
      continue;
    }
    // A record takes its contract either from its template or from numbered fields of its own,
    // as its schema's shape says, never from both: there is no contract of its own to keep.
    base->addToModel(model, *type, IsDynamic(*type));
  }
}

bool ProtobufTemplateManager::IsDynamic(const MessageType& type) {
  return type.shape != MessageShape::Record &&
         std::ranges::any_of(type.fields, [](const MetaFieldInfo& field) {
           return field.kind == ValueKind::AnyRecord;
         });
}

}  // namespace Tarnix
