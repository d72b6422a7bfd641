#pragma once

#include <span>

#include "protocol/protobuf_message.h"

namespace Tarnix {

class SelfDescribingProtobufMessage;

// In `Tarnix` itself with the messages that it opens, as the whole of the wire layer is.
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
