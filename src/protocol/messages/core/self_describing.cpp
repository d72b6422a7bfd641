#include "protocol/messages/core/self_describing.h"

#include "base/log.h"
#include "protocol/message_factory.h"
#include "protocol/messages/core/self_describing.gen.h"
#include "protocol/type_model.h"
#include "protocol/wire_reader.h"

namespace Tarnix {
namespace {

/// Made from its type name and filled from `data`, when there is any.
Ref<ProtobufMessage> MakeContained(std::string_view messageType,
                                   std::optional<std::span<const uint8_t>> data) {
  // The name picks the factory. One shared change event is named under the game's namespace:
  // asked of the game's factory alone it would open as nothing, and a queue kept on the device
  // would lose it, so the shared factory is asked after.
  Ref<ProtobufMessage> contained;
  if (QzProtobufTypeModel::ModuleOfName(messageType) == MessageModule::App)
    contained = AppProtobufMessageFactory::MakeMessage(messageType);
  if (!contained) contained = ProtobufMessageFactory::MakeMessage(messageType);
  if (!contained || !data) {
    return contained;
  }
  try {
    contained->Deserialize(*data);
    return contained;
  } catch (const DecodeError& error) {
    // Dropped whole: the fields read before the fault would pass for the whole record, and a
    // kept model or a queued event cut off in its middle would lose the rest without a word.
    Log::Warning("Dropped a malformed {0}: {1}", messageType, error.what());
    return nullptr;
  }
}

}  // namespace

Ref<ProtobufMessage> SelfDescribingProtobufMessageExtensions::GetContainedMessage(
    const Ref<SelfDescribingProtobufMessage>& message) {
  if (message->messageType.empty()) {
    throw NullReferenceError("A self-describing message names no type.");
  }
  std::optional<std::span<const uint8_t>> data;
  if (message->messageData) data = *message->messageData;
  return MakeContained(message->messageType, data);
}

Ref<ProtobufMessage> SelfDescribingProtobufMessageExtensions::GetContainedMessage(
    std::span<const uint8_t> encodedRecord) {
  // The fields of SelfDescribingProtobufMessage.
  constexpr uint64_t kMessageTypeField = 1;
  constexpr uint64_t kMessageDataField = 2;
  std::span<const uint8_t> type;
  std::optional<std::span<const uint8_t>> data;
  const SlabScope slabs(encodedRecord.size());
  WireReader reader(encodedRecord);
  while (reader.NextField()) {
    if (reader.FieldNumber() == kMessageTypeField) {
      type = reader.ReadView();  // the last one counts
    } else if (reader.FieldNumber() == kMessageDataField) {
      if (data) {
        // Pieces of data are joined, which takes a copy.
        const auto record =
            ProtobufMessage::Deserialize<SelfDescribingProtobufMessage>(encodedRecord);
        return record->messageType.empty() ? nullptr : GetContainedMessage(record);
      }
      data = reader.ReadView();
    } else {
      reader.SkipField();
    }
  }
  if (type.empty()) return nullptr;
  return MakeContained(std::string_view(reinterpret_cast<const char*>(type.data()), type.size()),
                       data);
}

}  // namespace Tarnix
