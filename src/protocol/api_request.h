#pragma once

#include "protocol/protobuf_message.h"

namespace Tarnix {

class RequestMessage;

/// A message that can be the body of a call to the game server.
class IAPIRequest : public virtual ISerializableByteArray {
 public:
  /// The envelope, which names the server's method and carries the session.
  virtual Ref<RequestMessage> GetRequestMessage() const = 0;
};

}  // namespace Tarnix
