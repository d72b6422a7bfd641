#pragma once

#include <string_view>

#include "protocol/protobuf_message.h"

// Like the messages that they make, the factories are in `Tarnix` itself, as the whole of the wire
// layer is: which module a message is of is told by its name, not by a C++ namespace.
namespace Tarnix {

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

}  // namespace Tarnix
