#include "ui/presentation/present_view_actions.h"

#include "ui/presentation/view_type_priority.h"

namespace Tarnix::UI {

namespace {

void DoNothing() {}

}  // namespace

int PresentViewAction::Priority() const {
  return ViewTypePriority::GetPriority(PresentationAction().Target());
}

int PresentViewAction::CompareTo(const Ref<IPresentationAction>& other) const {
  if (Priority() == other->Priority()) return 0;
  return Priority() < other->Priority() ? -1 : 1;
}

bool PresentViewAction::Equals(const Ref<IPresentationAction>& other) const {
  return other && other->PresentationAction() == PresentationAction();
}

bool PresentViewAction::HasTwinIn(IViewPresentationManager& manager) {
  return manager.Find(this, ViewPresentation::Immediate) ||
         manager.Find(this, ViewPresentation::Background);
}

void InterruptablePresentViewAction::OnWillPushOtherAction(IViewPresentationManager& manager,
                                                           IPresentationAction&, ViewPresentation) {
  if (_interrupted || WasStarted()) return;
  _interrupted = true;
  manager.Remove(this);
}

EmptyPresentationAction::EmptyPresentationAction()
    : PresentViewAction(&DoNothing), _emptyAction(&DoNothing) {}

}  // namespace Tarnix::UI
