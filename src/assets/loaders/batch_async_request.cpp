#include "assets/loaders/batch_async_request.h"

namespace Tarnix::Core {

namespace {

/// A routine that no longer runs, its owner gone or put away or its work thrown, and never
/// finished: it never will, and a wait on it would be over.
bool HasEndedUnfinished(IAsyncRequest& request) {
  auto* waitable = dynamic_cast<IWaitable*>(&request);
  return waitable && !request.IsFinished() && !waitable->KeepWaiting();
}

}  // namespace

bool BatchAsyncRequest::IsFinished() const {
  _completedRequests += std::erase_if(_requests, [&](const Ref<IAsyncRequest>& request) {
    const bool isFinished = request->IsFinished();
    if (_error.empty()) _error = request->Error();
    if (_error.empty() && !isFinished && HasEndedUnfinished(*request))
      _error = kEndedUnfinishedError;
    return isFinished;
  });
  if (!_error.empty()) _requests.clear();
  return _requests.empty();
}

float BatchAsyncRequest::Progress() const {
  if (IsFinished()) return 1;
  auto done = static_cast<float>(_completedRequests);
  for (const Ref<IAsyncRequest>& request : _requests) done += request->Progress();
  return done / static_cast<float>(_requests.size() + _completedRequests);
}

}  // namespace Tarnix::Core
