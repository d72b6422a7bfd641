#include "client/api/http/http_request.h"

#include "base/static.h"
#include "client/api/http/direct_transports.h"
#include "client/api/http/engine_transports.h"
#include "client/api/request.h"
#include "protocol/protobuf_message.h"

namespace Tarnix::Core {
namespace {

Static<Ref<IHttpRequestFactory>> installedFactory;

}  // namespace

int64_t IHttpRequestExtensions::ResponseLength(const IHttpRequest& httpRequest) {
  const std::string* body = httpRequest.Bytes() ? httpRequest.Bytes() : httpRequest.ByteStream();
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

Ref<IHttpRequest> HttpRequestFactory::MakeHttpRequest(const IRequest& request, std::string data,
                                                      HttpHeaders headers) {
  const int timeout = request.Timeout();
  if (request.IsSynchronous()) {
    return New<HttpSynchronousRequest>(request.Url(), request.Host(), std::move(data),
                                       std::move(headers), timeout, timeout);
  }
  switch (request.RequestType()) {
    case APIRequestType::EngineWww:
      return New<HttpEngineRequest>(request.Url(), std::move(data), std::move(headers), timeout);
    case APIRequestType::EngineWebRequest:
      return New<HttpEngineWebRequest>(request.Url(), std::move(data), std::move(headers), timeout);
    default:
      return New<HttpAsynchronousRequest>(request.Url(), request.Host(), std::move(data),
                                          std::move(headers), timeout, timeout);
  }
}

void HttpRequestFactoryLocator::SetFactory(Ref<IHttpRequestFactory> factory) {
  *installedFactory = std::move(factory);
}

Ref<IHttpRequestFactory> HttpRequestFactoryLocator::GetFactory() {
  if (!*installedFactory) *installedFactory = New<HttpRequestFactory>();
  return *installedFactory;
}

}  // namespace Tarnix::Core
