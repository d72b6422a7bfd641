/*
 * Hides a view or a dialog once a delay has run out. Each class runs the wait as a routine and
 * keeps its end time beside it, so that OnEnable can start a new routine for the remainder. The
 * first begins a wait with each show and drops it when a hide begins or the view is stored; the
 * second waits once, from its start.
 */
#include "ui/views/behaviours/timed_hiding.h"

#include "core/scene/game_object_extensions.h"
#include "engine/runtime/time.h"
#include "ui/views/animator_show_hide_delegate.h"
#include "ui/views/dialog.h"

namespace Tarnix::UI {

REGISTER_TYPE(DismissViewAfterDelay);
REGISTER_TYPE(DialogHideWithoutAnimation);

void DismissViewAfterDelay::Describe(Fields<DismissViewAfterDelay>& fields) {
  fields.Optional("dismissDelay", &DismissViewAfterDelay::_dismissDelay);
  fields.Optional("viewShowHideHelper", &DismissViewAfterDelay::_viewShowHideHelper);
}

void DismissViewAfterDelay::OnWake() {
  if (!_viewShowHideHelper) {
    _viewShowHideHelper =
        Core::ComponentExtensions::GetRequiredComponent<ViewShowHideHelper>(*this);
  }
  _viewEvents = _viewShowHideHelper->Subscribe(this);
}

void DismissViewAfterDelay::OnDestroy() {}

void DismissViewAfterDelay::OnViewShowBegin(SceneObject&) {
  // A show that begins during a wait drops it, so the full delay counts from the latest show.
  StopHiding();
  if (IsActiveAndEnabled()) {
    HideAfter(_dismissDelay);
  } else {
    _hidePending = true;
  }
}

void DismissViewAfterDelay::OnEnable() {
  // Taking the flag and clearing it in one step keeps a later enabling from starting the full
  // delay again.
  if (std::exchange(_hidePending, false)) return HideAfter(_dismissDelay);
  // Putting the object away ended the wait for good: back, it waits for what was left of it.
  if (_waiting && !_hiding.IsRunning()) HideAfter(_hidesAt - Time::PreciseNow());
}

void DismissViewAfterDelay::StopHiding() {
  _hidePending = false;
  _waiting = false;
  StopAllRoutines();
}

void DismissViewAfterDelay::HideAfter(double seconds) {
  _waiting = true;
  // Time spent disabled counts too: a delay of 3 begun at 10 ends at 13, so an object back at 12
  // waits 1 more.
  _hidesAt = Time::PreciseNow() + seconds;
  _hiding = StartRoutine(HideLater(seconds));
}

Routine DismissViewAfterDelay::HideLater(double seconds) {
  co_await WaitSeconds(seconds);
  // Cleared before the hide, so that an enabling after it does not take the finished wait for an
  // interrupted one.
  _waiting = false;
  _viewShowHideHelper->DoHideView();
}

void DialogHideWithoutAnimation::Describe(Fields<DialogHideWithoutAnimation>& fields) {
  fields.Optional("destructionDelay", &DialogHideWithoutAnimation::destructionDelay);
}

void DialogHideWithoutAnimation::OnStart() {
  Destroy(GetComponent<AnimatorShowHideDelegate>());
  _waiting = true;
  _hidesAt = Time::PreciseNow() + destructionDelay;
  _hiding = StartRoutine(HideLater(destructionDelay));
}

// Putting the object away ended the wait for good: back, it waits for what was left of it.
void DialogHideWithoutAnimation::OnEnable() {
  // Until OnStart has set _waiting, enabling starts nothing.
  if (_waiting && !_hiding.IsRunning())
    _hiding = StartRoutine(HideLater(_hidesAt - Time::PreciseNow()));
}

Routine DialogHideWithoutAnimation::HideLater(double seconds) {
  co_await WaitSeconds(seconds);
  _waiting = false;
  if (const auto dialog = GetComponent<Dialog>()) dialog->Hide();
}

}  // namespace Tarnix::UI
