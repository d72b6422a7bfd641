/*
 * Orders and matches presentation actions for the manager that holds them. Priority comes from the
 * callback's target, and equality from the callback unless a derived kind widens it.
 */
#include "ui/presentation/present_view_actions.h"

#include "ui/presentation/view_type_priority.h"

namespace Tarnix::UI {

namespace {

void DoNothing() {}

/// By priority, lowest first.
int CompareByPriority(const IPresentationAction& action, const IPresentationAction& other) {
  // A tie must give 0: the queue inserts before the first stored action that compares greater, so
  // a new 2 among 1, 2, 3 lands after the old 2.
  if (action.Priority() == other.Priority()) return 0;
  return action.Priority() < other.Priority() ? -1 : 1;
}

}  // namespace

int PresentViewAction::CompareTo(const Ref<IPresentationAction>& other) const {
  return CompareByPriority(*this, *other);
}

int PresentViewAction::Priority() const {
  return ViewTypePriority::GetPriority(PresentationAction().Target());
}

bool PresentViewAction::Equals(const Ref<IPresentationAction>& other) const {
  return other && other->PresentationAction() == PresentationAction();
}

// The stored action's own Equals decides, so each kind's rule applies; an action already held also
// finds itself.
bool PresentViewAction::HasTwinIn(IViewPresentationManager& manager) {
  return manager.Find(this, ViewPresentation::Immediate) ||
         manager.Find(this, ViewPresentation::Background);
}

void InterruptablePresentViewAction::OnWillPushOtherAction(IViewPresentationManager& manager,
                                                           IPresentationAction&, ViewPresentation) {
  if (_interrupted || WasStarted()) return;
  // Never cleared, so an action gives way at most once. The newcomer is not yet held here, and the
  // removal may start another turn before it.
  _interrupted = true;
  manager.Remove(this);
}

EmptyPresentationAction::EmptyPresentationAction() : _emptyAction(&DoNothing) {}

int EmptyPresentationAction::Priority() const {
  return ViewTypePriority::GetPriority(nullptr);
}

int EmptyPresentationAction::CompareTo(const Ref<IPresentationAction>& other) const {
  return CompareByPriority(*this, *other);
}

bool EmptyPresentationAction::Equals(const Ref<IPresentationAction>& other) const {
  return other && (other.Get() == this || other->PresentationAction() == _emptyAction);
}

}  // namespace Tarnix::UI
