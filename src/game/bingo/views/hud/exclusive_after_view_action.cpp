/*
 * Keeps a list of the presentation actions lying over one particular action, and lets touches
 * through only while that list is empty. The presentation events for a push and a removal both end
 * in one counting step, which raises the change event when the list goes from empty to filled or
 * back. The touch validator keeps no count of its own: for each touch it asks the action it was
 * handed, and it sits in the shared touch input's list between enable and disable.
 */
#include "game/bingo/views/hud/exclusive_after_view_action.h"

#include <algorithm>

#include "engine/authoring/fields.h"
#include "ui/presentation/present_view_actions.h"
#include "ui/presentation/view_type_priority.h"

namespace Tarnix::Game::Bingo {
namespace {

/// What every action given none shows: one function, so that all of them are equal.
void ShowNothing() {}

}  // namespace

// An empty action is swapped for the shared do-nothing function, so `Process` and
// `PresentationAction` have a callable to work with. The delay is zero.
ExclusiveAfterViewAction::ExclusiveAfterViewAction(bool onlyCheckStack, Delegate<void()> action)
    : _onlyCheckStack(onlyCheckStack),
      _delayedAction(New<Core::DelayedAction>(
          action ? std::move(action) : Delegate<void()>(&ShowNothing), 0.0f)) {}

int ExclusiveAfterViewAction::Priority() const {
  return UI::ViewTypePriority::DEFAULT_PRIORITY;
}

void ExclusiveAfterViewAction::Process() {
  _delayedAction->Process();
}

// A null `other` counts as priority 0, and the result is -1, 0 or 1.
int ExclusiveAfterViewAction::CompareTo(const Ref<UI::IPresentationAction>& other) const {
  const int mine = Priority();
  const int theirs = other ? other->Priority() : 0;
  return mine < theirs ? -1 : mine > theirs ? 1 : 0;
}

// Two different objects are equal when their delegates are, so any two built without an action
// match each other.
bool ExclusiveAfterViewAction::Equals(const Ref<UI::IPresentationAction>& other) const {
  if (!other) return false;
  return other.Get() == this || other->PresentationAction() == PresentationAction();
}

void ExclusiveAfterViewAction::OnWillPushOtherAction(UI::IViewPresentationManager&,
                                                     UI::IPresentationAction& action,
                                                     UI::ViewPresentation type) {
  Count(action, type, true);
}

void ExclusiveAfterViewAction::OnDidRemoveOtherAction(UI::IViewPresentationManager&,
                                                      UI::IPresentationAction& action,
                                                      UI::ViewPresentation type) {
  Count(action, type, false);
}

void ExclusiveAfterViewAction::Count(UI::IPresentationAction& action, UI::ViewPresentation type,
                                     bool pushed) {
  // Empty actions are left out on push and removal alike.
  if (dynamic_cast<UI::EmptyPresentationAction*>(&action)) return;
  // Only what goes on the stack over this one, once it has been shown, covers it.
  if (_onlyCheckStack && (type != UI::ViewPresentation::Immediate || !_delayedAction->WasStarted()))
    return;
  // Only a flip is announced: with A then B pushed, the first raises false and the second nothing;
  // removing both raises true at the last. Removing an action that was never counted changes
  // nothing.
  const bool before = IsExclusiveAfter();
  if (pushed) {
    _cachedActions.push_back(&action);
  } else if (const auto found =
                 std::ranges::find(_cachedActions, Ref<UI::IPresentationAction>(&action));
             found != _cachedActions.end()) {
    _cachedActions.erase(found);
  }
  if (before != IsExclusiveAfter()) OnIsExclusiveAfterChanged.Invoke(IsExclusiveAfter());
}

REGISTER_TYPE(SwipeRectExclusiveAfterTouchInvalidator);

void SwipeRectExclusiveAfterTouchInvalidator::Forget() {
  _delegate = nullptr;
}

void SwipeRectExclusiveAfterTouchInvalidator::OnEnable() {
  auto& validators = Core::TouchInput::Instance()->touchValidators;
  // Enabling twice must leave a single entry, since `OnDisable` erases just one.
  if (std::ranges::find(validators, Ref<Core::TouchValidator>(this)) == validators.end()) {
    validators.push_back(this);
  }
}

void SwipeRectExclusiveAfterTouchInvalidator::OnDisable() {
  if (!Core::TouchInput::IsInstantiated()) return;
  auto& validators = Core::TouchInput::Instance()->touchValidators;
  if (const auto found = std::ranges::find(validators, Ref<Core::TouchValidator>(this));
      found != validators.end()) {
    validators.erase(found);
  }
}

}  // namespace Tarnix::Game::Bingo
