#include "ui/views/view_load_request.h"

#include "assets/templates/prefab_load_request.h"
#include "core/routines/coroutine_helper.h"

namespace Tarnix::UI {

void DelayCallbackRequest::Cancel() {
  const auto delay = std::exchange(DelayCallback, nullptr);
  // A wait that the engine ended has handed nothing over: what it waited to hand is still ours.
  if (!delay || delay->IsFinished()) return;
  delay->Stop();
  OnCancelCallback();
}

bool DelayCallbackRequest::IsLoading() const {
  return DelayCallback && DelayCallback->IsRunning();
}

ViewLoadRequest::ViewLoadRequest() : PrefabLoadRequest(Core::NullPrefabLoadRequest::Instance()) {}

void ViewLoadRequest::Cancel() {
  PrefabLoadRequest->Cancel();
  if (const auto management = std::exchange(ViewManagementRequest, nullptr)) management->Cancel();
}

bool ViewLoadRequest::IsLoading() const {
  return PrefabLoadRequest->IsLoading() ||
         (ViewManagementRequest && ViewManagementRequest->IsLoading());
}

}  // namespace Tarnix::UI
