/*
 * Reads a request's body through whichever of the two accessors returns one, so callers need not
 * know which transport ran.
 */
#include "client/api/http/http_request.h"

#include "protocol/protobuf_message.h"

namespace Tarnix::Core {

int64_t IHttpRequestExtensions::ResponseLength(const IHttpRequest& httpRequest) {
  const std::string* body = httpRequest.Bytes() ? httpRequest.Bytes() : httpRequest.ByteStream();
  // A null body counts as 0 bytes, so `HasData` treats a missing body and an empty one alike.
  return body ? std::ssize(*body) : 0;
}

bool IHttpRequestExtensions::HasData(const IHttpRequest& httpRequest) {
  return ResponseLength(httpRequest) > 0;
}

void IHttpRequestExtensions::Deserialize(ProtobufMessage& message,
                                         const IHttpRequest& httpRequest) {
  const std::string* body =
      httpRequest.ByteStream() ? httpRequest.ByteStream() : httpRequest.Bytes();
  if (body) message.Deserialize({reinterpret_cast<const uint8_t*>(body->data()), body->size()});
}

}  // namespace Tarnix::Core
