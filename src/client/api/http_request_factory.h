#pragma once

#include "client/api/http/http_request.h"

namespace Tarnix::Core {

/// Chooses one of the four transports.
class HttpRequestFactory final : public IHttpRequestFactory {
 public:
  Ref<IHttpRequest> MakeHttpRequest(const IRequest& request, std::string data,
                                    HttpHeaders headers) override;
};

namespace HttpRequestFactoryLocator {
void SetFactory(Ref<IHttpRequestFactory> factory);
/// An `HttpRequestFactory`, unless another was set.
Ref<IHttpRequestFactory> GetFactory();
}  // namespace HttpRequestFactoryLocator

}  // namespace Tarnix::Core
