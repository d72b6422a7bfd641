/*
 * Keeps blocking requests from overlapping by holding back those asked for while another is in
 * flight. The caller first offers a request to EnqueueIfNecessary, reports it to
 * HandleWillPerformRequest if it need not wait, and later reports its success or error. A success
 * hands back the next request for the caller to send; an error fails all that wait.
 */
#include "client/api/blocking_call_queue.h"

#include "base/log.h"
#include "base/strings.h"
#include "base/type_name.h"
#include "platform/diagnostics/breadcrumb.h"
#include "protocol/api_request.h"
#include "protocol/messages/core/response.gen.h"

namespace Tarnix::Core {
namespace {

std::string ClassOf(const Object& object) {
  return ShortTypeName(typeid(object));
}

}  // namespace

bool BlockingCallQueue::EnqueueIfNecessary(const Ref<IRequestInternal>& request) {
  // A false answer doesn't mark the request as current; that happens in HandleWillPerformRequest,
  // so the next blocking request waits only once that has been called.
  if (!request->IsBlockingCall() || !_currentRequest) return false;
  _blockingCallQueue.push_back(request);
  return true;
}

void BlockingCallQueue::HandleWillPerformRequest(const Ref<IRequestInternal>& request) {
  if (request->IsBlockingCall()) _currentRequest = request;
}

Ref<IRequestInternal> BlockingCallQueue::HandleAPIRequestSuccess(const IRequestInternal& request,
                                                                 const Ref<ResponseMessage>&) {
  // The answer to a request that isn't blocking frees no turn, even while others wait.
  if (!request.IsBlockingCall()) return nullptr;
  _currentRequest = nullptr;
  return Dequeue();
}

void BlockingCallQueue::HandleAPIRequestError(const IRequestInternal& request,
                                              const Ref<ResponseMessage>&,
                                              Ref<ErrorMessage> error) {
  if (!request.IsBlockingCall()) return;
  // Cleared before the observers are told, so that a blocking request made by one of them can go
  // out at once instead of queueing behind the failed one.
  _currentRequest = nullptr;
  LeaveBreadcrumb("Blocking call failed. Failing all queued calls");

  // What an observer asks for from here on is a fresh start, and is not failed with these.
  if (!error) error = New<ErrorMessage>("Previous blocking call failed", -1);
  // The exchange empties the member before the loop starts. An observer that queues a request then
  // changes the new deque, not the one being walked.
  for (const Ref<IRequestInternal>& waiting : std::exchange(_blockingCallQueue, {})) {
    Log::Guard("failing a queued request", [&] {
      waiting->Observer()->OnAPIRequestError(waiting->Message(), New<ResponseMessage>(error));
    });
  }
}

// The request taken off does not become the current one until it is reported to
// HandleWillPerformRequest.
Ref<IRequestInternal> BlockingCallQueue::Dequeue() {
  if (IsEmpty()) return nullptr;
  Ref<IRequestInternal> next = std::move(_blockingCallQueue.front());
  _blockingCallQueue.pop_front();
  return next;
}

std::string BlockingCallQueue::ToString() const {
  if (!_currentRequest) return "(No active requests)";
  std::vector<std::string> waiting;
  // Waiting requests are listed by their message's class, the current one by the class of the
  // request itself.
  for (const auto& request : _blockingCallQueue) waiting.push_back(ClassOf(*request->Message()));
  return "Current Request: " + ClassOf(*_currentRequest) +
         "\nRequest Queue: " + Join(waiting, "\n");
}

}  // namespace Tarnix::Core
