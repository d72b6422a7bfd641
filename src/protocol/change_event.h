#pragma once

#include "protocol/protobuf_message.h"

namespace Tarnix {

class ChangeEventMessage;

/// A record of something that the player did, which waits in a queue for the server.
class IChangeEvent : public virtual ISerializableByteArray {
 public:
  /// The header that takes the event's version and time, however deep it sits in the event.
  virtual Ref<ChangeEventMessage> GetChangeEventMessage() const = 0;
};

}  // namespace Tarnix
