#pragma once

#include "base/static.h"
#include "client/api/http/http_request.h"

namespace Tarnix::Core {

/// Chooses one of the four transports.
class HttpRequestFactory final : public IHttpRequestFactory {
 public:
  Ref<IHttpRequest> MakeHttpRequest(const IRequest& request, std::string data,
                                    HttpHeaders headers) override;
};

class HttpRequestFactoryLocator final {
 public:
  HttpRequestFactoryLocator() = delete;
  static void SetFactory(Ref<IHttpRequestFactory> factory);
  /// An `HttpRequestFactory`, unless another was set.
  static Ref<IHttpRequestFactory> GetFactory();

 private:
  /// The installed factory; an `HttpRequestFactory` once asked for with none set.
  static inline Static<Ref<IHttpRequestFactory>> _factory;
};

}  // namespace Tarnix::Core
