/*
 * Makes messages by full name through the type model; both factories share one lookup and differ
 * only in the module they admit.
 */
#include "protocol/message_factory.h"

#include "protocol/type_model.h"

namespace Tarnix {
namespace {

Ref<ProtobufMessage> MakeListed(std::string_view messageType, MessageModule module) {
  const MessageType* type = ProtobufMessage::Model().Find(messageType);
  // An unlisted type or one of the other module gives null, just as an unknown name does.
  return type != nullptr && type->listed && type->module == module ? type->make() : nullptr;
}

}  // namespace

Ref<ProtobufMessage> ProtobufMessageFactory::MakeMessage(std::string_view messageType) {
  return MakeListed(messageType, MessageModule::Shared);
}

Ref<ProtobufMessage> AppProtobufMessageFactory::MakeMessage(std::string_view messageType) {
  return MakeListed(messageType, MessageModule::App);
}

}  // namespace Tarnix
