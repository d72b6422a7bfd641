#pragma once

#include "base/subscription.h"
#include "client/api/http_request_factory.h"
#include "client/api/request_observer.h"
#include "engine/scene/component.h"

// Behaviours for a test scene, which try the server client against whatever server it is set to.
// They report to `IntegrationTest`.
namespace Tarnix::Core {

struct RequestTestInfo {
  bool IsFinished() const { return passed + failed == sent; }
  std::string ToString() const;

  int sent = 0;
  int passed = 0;
  int failed = 0;
};

/// Sends a random mix of requests, one in five over a transport that never ends, and reports once
/// all have been answered. Once it has given its verdict, or is destroyed before, the transport
/// that it found is back.
class RequestHarness final : public Behaviour, public IAPIRequestObserver {
 public:
  static void Describe(Fields<RequestHarness>& fields);

  void OnStart() override;
  void OnDestroy() override;
  void OnAPIRequestSuccess(const Ref<IAPIRequest>& request,
                           const Ref<ResponseMessage>& response) override;
  void OnAPIRequestError(const Ref<IAPIRequest>& request,
                         const Ref<ResponseMessage>& response) override;

  int numRequests = 10;

 private:
  RequestTestInfo& CountsFor(const IAPIRequest& request);
  void ReportIfFinished();
  void PutBackTheFoundTransport();

  RequestTestInfo _blocking;
  RequestTestInfo _nonBlocking;
  /// The transport that was there before the first request, until it is back.
  Ref<IHttpRequestFactory> _foundFactory;
};

/// Reports the outcome of each login.
class LoginHarness final : public Behaviour {
 public:
  void OnWake() override;

 private:
  void HandleLoginSucceeded(const Ref<IAPIRequest>& request, const Ref<ResponseMessage>& response);
  void HandleLoginFailed(const Ref<IAPIRequest>& request, const Ref<ResponseMessage>& response);

  Subscriptions _subscriptions;
};

}  // namespace Tarnix::Core
