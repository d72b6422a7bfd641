#include "ui/visuals/layout/qz_disable_layout_components.h"

#include "engine/scene/rect_transform.h"
#include "engine/ui/layout/fitters.h"
#include "engine/ui/layout/layout_group.h"

namespace Tarnix::UI {
REGISTER_TYPE(QzDisableLayoutComponents);
REGISTER_TYPE(QzDisableLayoutComponentsOnEnable);
REGISTER_TYPE(QzDisableLayoutComponentsOnStart);

void QzDisableLayoutComponents::Describe(Fields<QzDisableLayoutComponents>& fields) {
  fields.Optional("rectTransform", &QzDisableLayoutComponents::_rectTransform);
  fields.Optional("contentFitter", &QzDisableLayoutComponents::_contentFitter);
  fields.Optional("layoutGroup", &QzDisableLayoutComponents::_layoutGroup);
  fields.Method("StartChecking", &QzDisableLayoutComponents::StartChecking);
}

void QzDisableLayoutComponents::StartChecking() {
  if (!_rectTransform) _rectTransform = &GetRectTransform();
  _initialRectValues = _rectTransform->GetRect();
  StartRoutine(CheckRectValues());
  StartRoutine(CheckRectValuesTimeout());
}

void QzDisableLayoutComponents::SetElements(bool setTo) {
  if (_contentFitter) _contentFitter->SetEnabled(setTo);
  if (_layoutGroup) _layoutGroup->SetEnabled(setTo);
  _stopChecking = !setTo;
}

// Its checks end with it: one left running would switch the layout off again behind a component
// that has been switched off, and the enable variant would start a second pair beside it.
void QzDisableLayoutComponents::OnDisable() {
  StopAllRoutines();
  SetElements(true);
}

Routine QzDisableLayoutComponents::CheckRectValues() {
  while (!_stopChecking && _rectTransform->GetRect() == _initialRectValues) {
    co_await WaitSeconds(kCheckTimeDelay);
  }
  if (!_stopChecking) SetElements(false);
}

Routine QzDisableLayoutComponents::CheckRectValuesTimeout() {
  co_await WaitSeconds(kCheckTimeoutDelay);
  if (!_stopChecking) SetElements(false);
}

}  // namespace Tarnix::UI
