/*
 * Turns a request's settings into an unstarted transport, and keeps the one factory through which
 * callers reach that choice.
 */
#include "client/api/http_request_factory.h"

#include "client/api/http/direct_transports.h"
#include "client/api/http/engine_transports.h"
#include "client/api/request.h"

namespace Tarnix::Core {
Ref<IHttpRequest> HttpRequestFactory::MakeHttpRequest(const IRequest& request, std::string data,
                                                      HttpHeaders headers) {
  const int timeout = request.Timeout();
  // Checked before the request type, so it wins: a synchronous request marked `EngineWww` still
  // gets `HttpSynchronousRequest`.
  if (request.IsSynchronous()) {
    return New<HttpSynchronousRequest>(request.Url(), request.Host(), std::move(data),
                                       std::move(headers), timeout, timeout);
  }
  switch (request.RequestType()) {
    case APIRequestType::EngineWww:
      return New<HttpEngineRequest>(request.Url(), std::move(data), std::move(headers), timeout);
    case APIRequestType::EngineWebRequest:
      return New<HttpEngineWebRequest>(request.Url(), std::move(data), std::move(headers), timeout);
    // `HttpWebRequest` lands here, as would an enum value added without a case of its own.
    default:
      return New<HttpAsynchronousRequest>(request.Url(), request.Host(), std::move(data),
                                          std::move(headers), timeout, timeout);
  }
}

void HttpRequestFactoryLocator::SetFactory(Ref<IHttpRequestFactory> factory) {
  *_factory = std::move(factory);
}

Ref<IHttpRequestFactory> HttpRequestFactoryLocator::GetFactory() {
  // Made on first demand. Setting a null factory therefore brings the default back at the next
  // call.
  if (!*_factory) *_factory = New<HttpRequestFactory>();
  return *_factory;
}

}  // namespace Tarnix::Core
