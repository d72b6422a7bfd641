/*
 * Ties a tween to the controller that drives it: every change goes through SetParentController,
 * which keeps the controller's list of children in step, and destruction passes none to leave it.
 */
#include "ui/tweens/tween_base.h"

#include "ui/tweens/tween_controller.h"

namespace Tarnix::UI {

void TweenBase::Describe(Fields<TweenBase>& fields) {
  fields.Optional("controller", &TweenBase::_controllerOverride);
  fields.Optional("startTime", &TweenBase::DelayAnim);
  fields.Optional("endTime", &TweenBase::EndTime);
  fields.Optional("alwaysEvaluate", &TweenBase::AlwaysEvaluate);
}

void TweenBase::SetParentController(Ref<TweenControllerBase> controller) {
  if (controller == _controller) return;
  if (_controller) _controller->UnregisterChild(this);
  _controller = std::move(controller);
  if (_controller) _controller->RegisterChild(this);
  // Comes last, so that an override already sees the new controller, or none.
  HandleControllerChanged();
}

void TweenBase::OnWake() {
  if (_controller) return;  // code has chosen one already

  // An authored controller wins over a nearer one in the hierarchy.
  Ref<TweenControllerBase> controller = _controllerOverride;
  if (!controller) controller = GetComponentInParent<TweenController>();
  if (!controller) controller = Owner().AddComponent<TweenController>();
  SetParentController(controller);
}

void TweenBase::OnDestroy() {
  SetParentController(nullptr);
}

}  // namespace Tarnix::UI
