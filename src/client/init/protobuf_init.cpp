/*
 * Installs the record model once a run and resolves type names read from the wire. `OnWake` leads
 * to `Initialize`, which registers `HandleDynamicTypeFormatting` with the model; that handler
 * picks a module from the name, then accepts a type only from there. Each module is read off one
 * known record and cached at first use.
 */
#include "client/init/protobuf_init.h"

#include "protocol/messages/bingo/app_constants.gen.h"
#include "protocol/messages/core/self_describing.gen.h"
#include "protocol/protobuf_message.h"

namespace Tarnix::Core::Initialization {
namespace {

std::string_view NameBeforeComma(std::string_view formattedName) {
  // Without a comma, `find` gives `npos` and `substr` keeps the whole name: "A.B, C" gives "A.B",
  // and "A.B" stays as it is.
  return formattedName.substr(0, formattedName.find(','));
}

}  // namespace

REGISTER_TYPE(ProtobufInit);

void ProtobufInit::OnWake() {
  Initialize(false);
}

void ProtobufInit::Initialize(bool) {
  // Set first: an installation that fails is not tried again.
  if (_isInitialized.exchange(true)) return;
  static const QzProtobufTypeModel model;
  ProtobufMessage::SetRuntimeTypeModel(model);
  ProtobufMessage::Model().AddDynamicTypeFormatting(&ProtobufInit::HandleDynamicTypeFormatting);
}

void ProtobufInit::HandleDynamicTypeFormatting(DynamicTypeFormattingArgs& args) {
  if (args.type) return;
  const MessageModule module = GetAssemblyForMessageType(args.formattedName);
  if (args.type || args.formattedName.empty()) return;
  const MessageType* type = ProtobufMessage::Model().Find(NameBeforeComma(args.formattedName));
  // A record found under that name but in the other module counts as unknown, so the type stays
  // null.
  args.type = type && type->module == module ? type : nullptr;
}

void ProtobufInit::HandleDefaultDynamicTypeFormatting(DynamicTypeFormattingArgs& args) {
  if (args.type || args.formattedName.empty()) return;
  // Every record lies in the game's module or the shared one, and this class in neither.
  args.type = nullptr;
}

MessageModule ProtobufInit::GetAssemblyForMessageType(std::string_view messageType) {
  return QzProtobufTypeModel::ModuleOfName(messageType) == MessageModule::App
             ? GetAppMessageAssembly()
             : GetSharedMessageAssembly();
}

MessageModule ProtobufInit::GetAppMessageAssembly() {
  if (!*_appMessageAssembly) *_appMessageAssembly = AppConstantsMessage::kType.module;
  return **_appMessageAssembly;
}

MessageModule ProtobufInit::GetSharedMessageAssembly() {
  if (!*_sharedMessageAssembly) {
    *_sharedMessageAssembly = SelfDescribingProtobufMessage::kType.module;
  }
  return **_sharedMessageAssembly;
}

}  // namespace Tarnix::Core::Initialization
