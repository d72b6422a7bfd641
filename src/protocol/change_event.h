#pragma once

#include "protocol/protobuf_message.h"

namespace Tarnix {

class ChangeEventMessage;

/// A record of something that the player did, which waits in a queue for the server.
class IChangeEvent : public virtual ISerializableByteArray {
 public:
  /// The header that takes the event's version and time, however deep it sits in the event.
  ///
  /// `Get` here, and a lower-case field in the events, because `ChangeEventMessage` is the header's
  /// type: a member of that name would hide the type in this interface and in every event derived
  /// from it, and a class that uses a name and then declares a member of that name has changed
  /// what the name means, which C++ doesn't allow.
  virtual Ref<ChangeEventMessage> GetChangeEventMessage() const = 0;
};

}  // namespace Tarnix
