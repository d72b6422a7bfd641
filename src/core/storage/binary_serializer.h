#pragma once

#include <filesystem>
#include <string>

#include "base/delegate.h"
#include "protocol/protobuf_message.h"

/// Keeps a message as a built-in resource: its type name, a zero byte, then its encoding. Failures
/// go to the ordinary log and are never thrown.
namespace Tarnix::Core::BinarySerializer {

/// Merges the resource into `message`. False when it is missing, damaged or of another type.
bool ReadBinaryResource(const std::string& fileName, ProtobufMessage& message);

/// Calls back once, before it returns; with an empty reference on any failure.
template <class T>
void DeserializeBinaryResource(const std::string& fileName,
                               const Delegate<void(Ref<T>)>& callback) {
  const Ref<T> message = New<T>();
  callback(ReadBinaryResource(fileName, *message) ? message : nullptr);
}

/// A build step: writes "Resources/<fileName>.bytes" under the folder of content sources.
void SerializeToBinaryResource(const ProtobufMessage& objectToSerialize,
                               const std::string& fileName,
                               const std::filesystem::path& contentSources);

}  // namespace Tarnix::Core::BinarySerializer
