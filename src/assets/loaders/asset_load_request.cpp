/*
 * Answers for loads that end later: one request asks the engine's load each time, the other stands
 * in until `DelayedLoadRequest` is set and then passes its answers on.
 */
#include "assets/loaders/asset_load_request.h"

#include "engine/content/resources.h"

namespace Tarnix::Core {

bool AsyncLoadRequest::IsFinished() const {
  return _request->IsDone();
}

float AsyncLoadRequest::Progress() const {
  return _request->Progress();
}

Ref<Object> AsyncLoadRequest::LoadedObject() const {
  return _request->Result();
}

std::string DelayedAssetLoadRequest::Error() const {
  if (_canceled) return kCancelError;
  return DelayedLoadRequest ? DelayedLoadRequest->Error() : "";
}

// Cancelling counts as finished, so a wait ends; progress then reads 0 and no object is given,
// even if the real load has one.
bool DelayedAssetLoadRequest::IsFinished() const {
  return _canceled || (DelayedLoadRequest && DelayedLoadRequest->IsFinished());
}

float DelayedAssetLoadRequest::Progress() const {
  return !_canceled && DelayedLoadRequest ? DelayedLoadRequest->Progress() : 0;
}

Ref<Object> DelayedAssetLoadRequest::LoadedObject() const {
  return !_canceled && DelayedLoadRequest ? DelayedLoadRequest->LoadedObject() : nullptr;
}

}  // namespace Tarnix::Core
