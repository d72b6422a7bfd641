#pragma once

#include <cstdint>
#include <random>

#include "protocol/protobuf_message.h"

namespace Tarnix {
class ResponseMessage;
}

namespace Tarnix::Testing {

/// Spoils some of the fields of a message and of the messages within it, the wrapped ones too:
/// each is dropped, zeroed or set to an extreme, as a careless or hostile server would send it.
/// `share` of the fields is touched. Returns how many were.
int SpoilMessage(ProtobufMessage& message, std::mt19937_64& random, double share);

/// The same for a server's answer, whose models and game context travel encoded inside it.
int SpoilReply(ResponseMessage& reply, std::mt19937_64& random, double share);

}  // namespace Tarnix::Testing
