#pragma once

#include <cstdint>

#include "protocol/message_type.h"

namespace Tarnix::Testing {

/// A message whose fields, a few levels deep, hold values that depend only on `seed`: zeros,
/// extremes and empty strings among them. With seed 0 no field is left at its default.
Ref<ProtobufMessage> MakeRandomMessage(const MessageType& type, uint32_t seed);

}  // namespace Tarnix::Testing
