/*
 * Decides whether a lifting finger counts as a press of this button, whether it went down here or
 * slid in from elsewhere. Swipe updates store a verdict, which OnDrop() reads later, and both ways
 * end in Fire().
 */
#include "input/touch/pointer_up_button.h"

namespace Tarnix::Core {

REGISTER_TYPE(PointerUpButton);

void PointerUpButton::Describe(Fields<PointerUpButton>& fields) {
  fields.Inherit<SwipeHandler>();
  fields.Optional("onPointerUp", &PointerUpButton::_onPointerUp);
}

void PointerUpButton::OnWake() {
  SwipeUpdated += Bind(this, &PointerUpButton::HandleSwipeUpdated);
}

void PointerUpButton::HandleSwipeUpdated(const Ref<SwipeData>& swipeData) {
  const Ref<ICriterion<SwipeData>>& criteria = *IsValidTouchCriteria;
  _isValidTouch = !criteria || criteria->IsCriterionMet(*swipeData);
}

void PointerUpButton::OnPointerUp(PointerEventData& event) {
  if (event.currentRaycast.object == &Owner()) Fire();
}

void PointerUpButton::OnDrop(PointerEventData& event) {
  // A press that began here is left to OnPointerUp().
  if (_isValidTouch && event.pressed != &Owner()) Fire();
}

void PointerUpButton::Fire() {
  if (_presses.First()) _onPointerUp.Invoke();
}

}  // namespace Tarnix::Core
