/*
 * Drives the server client from a test scene and turns the outcome into a pass or a failure. The
 * request harness sends a random mix in one loop, counting blocking and non-blocking requests
 * separately, and each answer updates a count and checks whether both groups are complete. The
 * transport factory is global, so the harness keeps the one it found and puts it back at the end.
 * The login harness merely waits for a login event.
 */
#include "debug/api_harnesses.h"

#include <utility>

#include "base/format.h"
#include "client/api/http/failing_requests.h"
#include "client/api/http_request_factory.h"
#include "client/api/request_builder.h"
#include "client/context/login_controller.h"
#include "engine/authoring/fields.h"
#include "engine/runtime/random.h"
#include "platform/diagnostics/integration_test.h"
#include "protocol/messages/core/api/requests.gen.h"
#include "protocol/messages/core/response.gen.h"

namespace Tarnix::Core {
namespace {

Ref<IHttpRequestFactory> RandomFactory() {
  if (Random::Range(0, 5) == 0) return New<AlwaysTimeoutHttpRequestFactory>();
  return New<HttpRequestFactory>();
}

// About one request in three is the news request; the rest are ticket updates sent as
// non-blocking.
Ref<IAPIRequest> RandomRequest() {
  if (Random::Range(0, 3) == 0) return New<GetNewsMessage>();
  return New<OrderBoardUpdateTicketsMessage>(/*blocking=*/false);
}

}  // namespace

std::string RequestTestInfo::ToString() const {
  return Format("Requests Sent: {0}. Passed: {1}. Failed: {2}", sent, passed, failed);
}

void RequestHarness::Describe(Fields<RequestHarness>& fields) {
  fields.Optional("numRequests", &RequestHarness::numRequests);
}
REGISTER_TYPE(RequestHarness);

void RequestHarness::OnStart() {
  // Must be read before the loop, whose first pass already replaces the shared factory.
  _foundFactory = HttpRequestFactoryLocator::GetFactory();
  for (int i = 0; i < numRequests; ++i) {
    HttpRequestFactoryLocator::SetFactory(RandomFactory());
    const Ref<IAPIRequest> request = RandomRequest();
    // Counted before sending, so that an answer arriving within the call is never ahead of the
    // number sent.
    ++CountsFor(*request).sent;
    ITarnAPIExtensions::PerformRequest(request, this);
  }
}

void RequestHarness::OnAPIRequestSuccess(const Ref<IAPIRequest>& request,
                                         const Ref<ResponseMessage>&) {
  ++CountsFor(*request).passed;
  ReportIfFinished();
}

void RequestHarness::OnAPIRequestError(const Ref<IAPIRequest>& request,
                                       const Ref<ResponseMessage>&) {
  ++CountsFor(*request).failed;
  ReportIfFinished();
}

// Sending and answering both go through here, so a request has to give the same blocking answer
// each time, or its group would never balance.
RequestTestInfo& RequestHarness::CountsFor(const IAPIRequest& request) {
  return IAPIRequestExtensions::IsBlockingCall(request) ? _blocking : _nonBlocking;
}

void RequestHarness::OnDestroy() {
  PutBackTheFoundTransport();
}

void RequestHarness::ReportIfFinished() {
  if (!_blocking.IsFinished() || !_nonBlocking.IsFinished()) return;
  // What the scene sends after the verdict must not go over the last transport drawn, which one
  // time in five never answers.
  PutBackTheFoundTransport();
  if (_blocking.failed + _nonBlocking.failed == 0) return IntegrationTest::Pass();
  IntegrationTest::Fail(Format("Blocking: {0}\nNon Blocking: {1}", _blocking, _nonBlocking));
}

void RequestHarness::PutBackTheFoundTransport() {
  // The exchange empties the member, so restoring happens once. OnDestroy after a verdict does
  // nothing and can't overwrite a factory that was set since.
  if (_foundFactory) HttpRequestFactoryLocator::SetFactory(std::exchange(_foundFactory, nullptr));
}

REGISTER_TYPE(LoginHarness);

void LoginHarness::OnWake() {
  _subscriptions +=
      LoginController::OnLoginSuccess().Subscribe(Bind(this, &LoginHarness::HandleLoginSucceeded));
  _subscriptions +=
      LoginController::OnLoginError().Subscribe(Bind(this, &LoginHarness::HandleLoginFailed));
}

void LoginHarness::HandleLoginSucceeded(const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) {
  IntegrationTest::Pass();
}

// Whatever the answer holds, a login that ended in error is a failure.
void LoginHarness::HandleLoginFailed(const Ref<IAPIRequest>&,
                                     const Ref<ResponseMessage>& response) {
  // Both the response and its error may be absent; a fixed message then stands in.
  const Ref<ErrorMessage> error = response ? response->GetErrorMessage() : nullptr;
  IntegrationTest::Fail(error ? error->message : "The login failed without an error");
}

}  // namespace Tarnix::Core
