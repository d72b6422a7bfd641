/*
 * Writing puts a header built from the message's serialization key before its encoding, and
 * reading demands the same header before it decodes the rest. Errors inside either try block are
 * thrown or caught as exceptions, so that one handler logs them with the file name.
 */
#include "core/storage/binary_serializer.h"

#include <exception>

#include "base/log.h"
#include "engine/content/baked_asset.h"
#include "engine/content/resources.h"
#include "engine/storage/files.h"

namespace Tarnix::Core::BinarySerializer {
namespace {

std::string HeaderOf(const ProtobufMessage& message) {
  // The closing zero makes the whole key count: without it, a stored "FooBar" would pass as "Foo".
  return message.GetSerializationKey() + '\0';
}

}  // namespace

bool ReadBinaryResource(const std::string& fileName, ProtobufMessage& message) {
  if (fileName.empty()) {
    Log::Info("No file to deserialize");
    return false;
  }
  try {
    const Ref<BytesAsset> resource = Resources::Load<BytesAsset>(fileName);
    if (!resource) {
      Log::Info("Could not load {0} from resources", fileName);
      return false;
    }
    const std::string& stored = resource->Bytes();
    const std::string header = HeaderOf(message);
    // Data with no zero byte at all is treated as damaged and logged through the handler below,
    // whereas a well-formed header of another type returns false without a log line.
    if (stored.find('\0') == stored.npos) throw DecodeError("It names no type.");
    if (!stored.starts_with(header)) return false;

    // Decoding starts just past the zero: a key of three characters makes a header of four bytes,
    // so the encoding begins at offset 4.
    message.Deserialize(Bytes(stored.begin() + header.size(), stored.end()));
    return true;
  } catch (const std::exception& error) {
    Log::Info("Caught an exception when trying to deserialize {0}: {1}", fileName, error.what());
    return false;
  }
}

void SerializeToBinaryResource(const ProtobufMessage& objectToSerialize,
                               const std::string& fileName,
                               const std::filesystem::path& contentSources) {
  if (fileName.empty()) {
    Log::Info("No file to serialize to");
    return;
  }
  try {
    const Bytes encoding = objectToSerialize.Serialize();
    const std::string stored = HeaderOf(objectToSerialize).append(encoding.begin(), encoding.end());
    const std::string path =
        Format("{0}/{1}.bytes", (contentSources / "Resources").string(), fileName);
    // The write reports failure by its return value, so it is turned into an exception to reach
    // the handler below.
    if (const auto error = Files::WriteAtomically(path, stored)) throw IoError(error.message());
  } catch (const std::exception& error) {
    Log::Info("Caught an exception when trying to serialize to {0}: {1}", fileName, error.what());
  }
}

}  // namespace Tarnix::Core::BinarySerializer
