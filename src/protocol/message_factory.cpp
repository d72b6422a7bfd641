#include "protocol/message_factory.h"

#include "base/log.h"
#include "protocol/messages/core/self_describing.gen.h"
#include "protocol/type_model.h"

namespace Tarnix {
namespace {

Ref<ProtobufMessage> MakeListed(std::string_view messageType, MessageModule module) {
  const MessageType* type = ProtobufMessage::Model().Find(messageType);
  return type != nullptr && type->listed && type->module == module ? type->make() : nullptr;
}

}  // namespace

Ref<ProtobufMessage> ProtobufMessageFactory::MakeMessage(std::string_view messageType) {
  return MakeListed(messageType, MessageModule::Shared);
}

Ref<ProtobufMessage> AppProtobufMessageFactory::MakeMessage(std::string_view messageType) {
  return MakeListed(messageType, MessageModule::App);
}

Ref<ProtobufMessage> SelfDescribingProtobufMessageExtensions::GetContainedMessage(
    const Ref<SelfDescribingProtobufMessage>& message) {
  if (message->messageType.empty()) {
    throw NullReferenceError("A self-describing message names no type.");
  }
  // The name doesn't tell the module: one shared change event is called Tarnix.Game.
  Ref<ProtobufMessage> contained = AppProtobufMessageFactory::MakeMessage(message->messageType);
  if (!contained) {
    contained = ProtobufMessageFactory::MakeMessage(message->messageType);
  }
  if (!contained || !message->messageData) {
    return contained;
  }
  try {
    contained->Deserialize(*message->messageData);
    return contained;
  } catch (const DecodeError& error) {
    Log::Warning("Dropped a malformed {0}: {1}", message->messageType, error.what());
    return nullptr;
  }
}

}  // namespace Tarnix
