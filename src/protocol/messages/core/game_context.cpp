#include "base/errors.h"
#include "protocol/messages/core/game_context.gen.h"

namespace Tarnix {

// The message generator declares a record's plain wire fields (the two content versions) first and
// its guarded ones, private behind their properties, after them, whatever their numbers: the
// members' order is the generator's, and the wire's order is the numbers'.
template <typename T>
void GameContextMessage::setProperty(const char* propertyName, T& field, T value) {
  if (_frozen) throw InvalidOperationError("External modification of GameContext is not allowed.");
  field = value;
  _deserializedProperties[propertyName] = std::move(value);
}

void GameContextMessage::SetSystemDataVersion(std::string value) {
  setProperty(kSystemDataVersion, _systemDataVersion, std::move(value));
}

void GameContextMessage::SetChangeEventVersion(uint32_t value) {
  setProperty(kChangeEventVersion, _changeEventVersion, value);
}

void GameContextMessage::SetSystemDataPatchId(std::string value) {
  setProperty(kSystemDataPatchId, _systemDataPatchId, std::move(value));
}

void GameContextMessage::Patch(const ProtobufMessage* patch, const PatchDescriptor& descriptor) {
  _frozen = false;
  ProtobufMessage::Patch(patch, descriptor);
  _frozen = true;
}

void GameContextMessage::BeforeDeserialization() {
  ClearDeserializedProperties();
  _frozen = false;
}

void GameContextMessage::AfterDeserialization() {
  _frozen = true;
}

}  // namespace Tarnix
