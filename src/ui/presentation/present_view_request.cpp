#include "ui/presentation/present_view_request.h"

#include "ui/presentation/view_presentation_manager.h"

namespace Tarnix::UI {

PresentViewRequest::PresentViewRequest(Ref<IPresentationAction> showAction, ViewPresentation type)
    : _type(type), _showAction(showAction), _untilPushed(std::move(showAction)) {}

PresentViewRequest::PresentViewRequest(Delegate<void()> showAction, ViewPresentation type)
    : PresentViewRequest(New<PresentViewAction>(std::move(showAction)), type) {}

void PresentViewRequest::Push() {
  const Ref<IPresentationAction> action = _showAction.Lock();
  _untilPushed = nullptr;
  if (action) ViewPresentationManager::Instance()->Push(action, _type);
}

void PresentViewRequest::Remove() {
  if (!_showAction || !ViewPresentationManager::IsInstantiated()) return;
  ViewPresentationManager::Instance()->Remove(_showAction.Lock());
}

void PresentViewRequest::Cancel() {
  if (IsLoading()) std::exchange(_viewLoadRequest, nullptr)->Cancel();
  Remove();
}

bool PresentViewRequest::IsLoading() const {
  return _viewLoadRequest && _viewLoadRequest->IsLoading();
}

}  // namespace Tarnix::UI
