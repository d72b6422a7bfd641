#pragma once

#include "protocol/protobuf_message.h"

namespace Tarnix {

class RequestMessage;

/// A message that can be the body of a call to the game server.
class IAPIRequest : public virtual ISerializableByteArray {
 public:
  /// The envelope, which names the server's method and carries the session. Each request holds it
  /// as its public field 1, `requestMessage`, which is how it is set: a wire field is a plain
  /// member, and a setter beside it would do nothing but assign it.
  virtual Ref<RequestMessage> GetRequestMessage() const = 0;
};

}  // namespace Tarnix
