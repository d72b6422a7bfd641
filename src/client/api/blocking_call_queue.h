#pragma once

#include <deque>

#include "client/api/request.h"
#include "protocol/messages/core/response.gen.h"

namespace Tarnix::Core {

/// Lets blocking requests out one at a time, in the order asked. Other requests pass it by.
class BlockingCallQueue {
 public:
  bool IsBlockingCallInProgress() const { return static_cast<bool>(_currentRequest); }
  bool IsEmpty() const { return _blockingCallQueue.empty(); }

  /// Returns whether the request has to wait.
  bool EnqueueIfNecessary(const Ref<IRequestInternal>& request);
  void HandleWillPerformRequest(const Ref<IRequestInternal>& request);
  /// Returns the request whose turn has come, if any. The answer itself decides nothing here.
  Ref<IRequestInternal> HandleAPIRequestSuccess(const IRequestInternal& request,
                                                const Ref<ResponseMessage>& response);
  /// Fails every waiting request, which only its own observer hears of, with `error` when given.
  void HandleAPIRequestError(const IRequestInternal& request, const Ref<ResponseMessage>& response,
                             Ref<ErrorMessage> error = nullptr);
  Ref<IRequestInternal> Dequeue();

  std::string ToString() const;

 private:
  std::deque<Ref<IRequestInternal>> _blockingCallQueue;
  Weak<IRequestInternal> _currentRequest;  // a request in flight keeps the client alive
};

}  // namespace Tarnix::Core
