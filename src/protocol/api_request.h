#pragma once

#include "protocol/protobuf_message.h"

namespace Tarnix {

class RequestMessage;

/// A message that can be the body of a call to the game server. It is in `Tarnix` itself, like the
/// messages that implement it.
class IAPIRequest : public virtual ISerializableByteArray {
 public:
  /// The envelope, which names the server's method and carries the session. Each request holds it
  /// as its public field 1, `requestMessage`, which is how it is set: a wire field is a plain
  /// member, and a setter beside it would do nothing but assign it.
  ///
  /// `Get` here and a lower-case field there, because `RequestMessage` is the envelope's type. A
  /// member of that name would hide the type in this interface and in every request derived from
  /// it, so that their own declarations of the envelope would name the member instead; and a class
  /// that uses a name and then declares a member of that name has changed what the name means,
  /// which C++ doesn't allow.
  virtual Ref<RequestMessage> GetRequestMessage() const = 0;
};

}  // namespace Tarnix
