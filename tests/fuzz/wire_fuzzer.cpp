// A libFuzzer target: decodes two messages of one type, patches one with the other, and checks
// that whatever comes of it can be written and read again, and that a change event among them
// finds its header or learns that it has none. The same bytes, opened as a self-describing record
// where they lie, must give what decoding the record first gives.

#include <cstdlib>
#include <cstring>
#include <functional>

#include "base/log.h"
#include "protocol/change_event.h"
#include "protocol/messages/core/self_describing.gen.h"
#include "protocol/messages/core/self_describing.h"
#include "protocol/patch_descriptor.h"
#include "protocol/type_model.h"
#include "tests/support/protocol/random_message.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace Tarnix {
namespace {

struct IndexList {
  std::vector<int32_t> Indices() const { return {indices, indices + count % 4}; }

  uint8_t count;
  int8_t indices[3];
};

/// An input is this, then the local message, then the patch.
struct Header {
  uint16_t type;
  uint16_t localSize;
  IndexList patched;
  IndexList inserted;
  IndexList removed;
};

const MessageType& TypeOf(const Header& header) {
  const auto types = ProtobufMessage::Model().RecordTypes();
  return *types[header.type % types.size()];
}

/// Nothing when the message holds an empty element where the wire can't carry one.
std::optional<Bytes> TrySerialize(const ProtobufMessage& message) {
  try {
    return message.Serialize();
  } catch (const EncodeError&) {
    return std::nullopt;
  }
}

bool TryDeserialize(ProtobufMessage& message, std::span<const uint8_t> bytes) {
  try {
    message.Deserialize(bytes);
    return true;
  } catch (const DecodeError&) {
    return false;
  }
}

/// What a self-describing record holds, written out; nothing when it is malformed.
std::optional<std::string> Opened(const std::function<Ref<ProtobufMessage>()>& open) {
  try {
    const Ref<ProtobufMessage> contained = open();
    if (!contained) return "none";
    const std::optional<Bytes> written = TrySerialize(*contained);
    return contained->GetSerializationKey() +
           (written ? std::string(written->begin(), written->end()) : "?");
  } catch (const DecodeError&) {
    return std::nullopt;
  }
}

/// Opening a record where it lies must give what decoding it first gives.
void CheckContainedMessage(std::span<const uint8_t> bytes) {
  const auto inPlace = Opened([&] { return GetContainedMessage(bytes); });
  const auto decoded = Opened([&]() -> Ref<ProtobufMessage> {
    const auto record = ProtobufMessage::Deserialize<SelfDescribingProtobufMessage>(bytes);
    return record->messageType.empty() ? nullptr : GetContainedMessage(record);
  });
  if (inPlace != decoded) std::abort();
}

void Run(const Header& header, std::span<const uint8_t> rest) {
  const MessageType& type = TypeOf(header);
  const size_t localSize = std::min<size_t>(header.localSize, rest.size());
  // A copy, so that reading past its end is caught.
  const Bytes localBytes(rest.begin(), rest.begin() + localSize);
  const std::span<const uint8_t> patchBytes = rest.subspan(localSize);

  CheckContainedMessage(localBytes);

  const Ref<ProtobufMessage> local = type.make();
  const Ref<ProtobufMessage> patch = type.make();
  TryDeserialize(*local, localBytes);
  const bool hasPatch = TryDeserialize(*patch, patchBytes);
  local->TryPatch(hasPatch ? patch : nullptr,
                  PatchDescriptor(header.patched.Indices(), header.inserted.Indices(),
                                  header.removed.Indices()));
  TryDeserialize(*local, patchBytes);  // decoding into a record that holds values
  // A change event kept on the device or sent by a peer may lack the records around its header.
  if (const auto event = As<IChangeEvent>(local)) event->GetChangeEventMessage();

  if (const std::optional<Bytes> written = TrySerialize(*local)) {
    type.make()->Deserialize(*written);
  }
}

/// Two valid messages of some type: mutation alone would rarely get a type name or a length right.
Bytes MakeValidInput(uint32_t seed) {
  Header header{.type = static_cast<uint16_t>(seed >> 8)};
  const auto encode = [&](uint32_t messageSeed) {
    return TrySerialize(*Testing::MakeRandomMessage(TypeOf(header), messageSeed)).value_or(Bytes());
  };
  const Bytes local = encode(seed);
  const Bytes patch = encode(seed + 1);
  header.localSize = static_cast<uint16_t>(local.size());

  Bytes input(sizeof(header));
  std::memcpy(input.data(), &header, sizeof(header));
  input.insert(input.end(), local.begin(), local.end());
  input.insert(input.end(), patch.begin(), patch.end());
  return input;
}

}  // namespace
}  // namespace Tarnix

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Tarnix::Log::SilenceConsole();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Tarnix::Header header;
  if (size < sizeof(header)) {
    return -1;
  }
  std::memcpy(&header, data, sizeof(header));
  Tarnix::Run(header, {data + sizeof(header), size - sizeof(header)});
  return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned seed) {
  if (seed % 32 != 0) {
    return LLVMFuzzerMutate(data, size, maxSize);
  }
  const Tarnix::Bytes input = Tarnix::MakeValidInput(seed);
  size = std::min(input.size(), maxSize);
  std::memcpy(data, input.data(), size);
  return size;
}
