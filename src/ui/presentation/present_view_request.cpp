#include "ui/presentation/present_view_request.h"

#include "ui/presentation/view_presentation_manager.h"

namespace Tarnix::UI {

PresentViewRequest::PresentViewRequest(Ref<IPresentationAction> showAction, ViewPresentation type)
    : _type(type), _showAction(showAction), _untilPushed(std::move(showAction)) {}

PresentViewRequest::PresentViewRequest(Delegate<void()> showAction, ViewPresentation type)
    : PresentViewRequest(New<PresentViewAction>(std::move(showAction)), type) {}

// A removal goes to the first held action that equals this one: a request that holds nothing must
// not send one, or it takes out a twin of another controller's. So a refused push, and a removal,
// leave the request with nothing to remove, as does one that was never pushed. A request has one
// turn: pushed again, as by a second finger in the frame of the first, it would hold a second copy
// that its removal leaves behind, and that holds back every background dialog for good.
void PresentViewRequest::Push() {
  if (!_untilPushed) return;
  const Ref<IPresentationAction> action = _showAction.Lock();
  _untilPushed = nullptr;
  if (!action) return;
  const auto manager = ViewPresentationManager::Instance();
  if (!action->ShouldPushAction(*manager)) {
    _showAction = nullptr;
    return;
  }
  manager->Push(action, _type);
}

void PresentViewRequest::Remove() {
  const bool pushed = !_untilPushed;
  const Ref<IPresentationAction> action = std::exchange(_showAction, nullptr).Lock();
  _untilPushed = nullptr;
  if (!pushed || !action || !ViewPresentationManager::IsInstantiated()) return;
  // Only its own action: one that has left by another way (given way, abandoned) may still live,
  // and a twin that its kind counts as equal may be held in its place.
  const auto manager = ViewPresentationManager::Instance();
  for (const auto type : {ViewPresentation::Immediate, ViewPresentation::Background}) {
    if (manager->Find(action, type) == action) {
      manager->RemoveFrom(action, type);
      return;
    }
  }
}

void PresentViewRequest::Cancel() {
  if (IsLoading()) std::exchange(_viewLoadRequest, nullptr)->Cancel();
  Remove();
}

bool PresentViewRequest::IsLoading() const {
  return _viewLoadRequest && _viewLoadRequest->IsLoading();
}

}  // namespace Tarnix::UI
