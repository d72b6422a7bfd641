#pragma once

#include <span>
#include <string_view>

#include "protocol/protobuf_message.h"

namespace Tarnix {

class SelfDescribingProtobufMessage;

/// Makes the messages that this game shares with the maker's others.
class ProtobufMessageFactory {
 public:
  /// A new message with its defaults; empty unless `messageType` is exactly a listed full name.
  static Ref<ProtobufMessage> MakeMessage(std::string_view messageType);
};

/// Makes this game's own messages.
class AppProtobufMessageFactory {
 public:
  static Ref<ProtobufMessage> MakeMessage(std::string_view messageType);
};

namespace SelfDescribingProtobufMessageExtensions {

/// A new message decoded from what `message` carries. Empty when its type is unknown, or when
/// its bytes are malformed, which is logged. Throws NullReferenceError when there is no `message`
/// or it names no type. Any thread may call it.
Ref<ProtobufMessage> GetContainedMessage(const Ref<SelfDescribingProtobufMessage>& message);

/// The same for a record still in its encoded form, whose contents are read where they lie rather
/// than copied out first. Empty also when the record names no type. Throws DecodeError when the
/// record itself is malformed.
Ref<ProtobufMessage> GetContainedMessage(std::span<const uint8_t> encodedRecord);

}  // namespace SelfDescribingProtobufMessageExtensions

using SelfDescribingProtobufMessageExtensions::GetContainedMessage;

}  // namespace Tarnix
