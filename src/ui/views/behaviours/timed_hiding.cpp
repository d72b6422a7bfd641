#include "ui/views/behaviours/timed_hiding.h"

#include "core/scene/game_object_extensions.h"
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
  StopHiding();
  if (IsActiveAndEnabled()) {
    StartRoutine(HideLater());
  } else {
    _hidePending = true;
  }
}

void DismissViewAfterDelay::OnEnable() {
  if (std::exchange(_hidePending, false)) StartRoutine(HideLater());
}

void DismissViewAfterDelay::StopHiding() {
  _hidePending = false;
  StopAllRoutines();
}

Routine DismissViewAfterDelay::HideLater() {
  co_await WaitSeconds(_dismissDelay);
  _viewShowHideHelper->DoHideView();
}

void DialogHideWithoutAnimation::Describe(Fields<DialogHideWithoutAnimation>& fields) {
  fields.Optional("destructionDelay", &DialogHideWithoutAnimation::destructionDelay);
}

void DialogHideWithoutAnimation::OnStart() {
  Destroy(GetComponent<AnimatorShowHideDelegate>());
  StartRoutine(HideLater());
}

Routine DialogHideWithoutAnimation::HideLater() {
  co_await WaitSeconds(destructionDelay);
  if (const auto dialog = GetComponent<Dialog>()) dialog->Hide();
}

}  // namespace Tarnix::UI
