#include "ui/views/behaviours/touch_behaviours.h"

#include "base/log.h"
#include "engine/input/pointer_event.h"
#include "engine/scene/authored_event.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_conversions.h"
#include "input/touch/touch_input.h"
#include "ui/views/view_show_hide_helper.h"

namespace Tarnix::UI {

// How views react to touches. Only content names these.

using Core::TouchEventData;
using Core::TouchInput;

/// Keeps a touch that began before its view appeared from acting on it.
class TouchInvalidateOnShow final : public Behaviour, public IViewShowBeginSubscriber {
 public:
  void OnViewShowBegin(SceneObject&) override { TouchInput::Instance()->InvalidateCurrentTouch(); }

  void OnWake() override {
    if (const auto helper = GetComponent<ViewShowHideHelper>())
      _viewEvents = helper->Subscribe(this);
  }

 private:
  Subscription _viewEvents;
};

/// Hides an object, such as a hint, while the control on its own object is selected.
class DisableObjectOnUISelectionBehaviour final : public Behaviour,
                                                  public ISelectHandler,
                                                  public IDeselectHandler {
 public:
  static void Describe(Fields<DisableObjectOnUISelectionBehaviour>& fields) {
    fields.Required("objectToDisableOnSelection",
                    &DisableObjectOnUISelectionBehaviour::_objectToDisableOnSelection);
  }

  void OnSelect() override { _objectToDisableOnSelection->SetActive(false); }
  void OnDeselect() override { _objectToDisableOnSelection->SetActive(true); }

 private:
  Ref<SceneObject> _objectToDisableOnSelection;
};

REGISTER_TYPE(TouchInvalidateOnShow);
REGISTER_TYPE(DetectTouchOutsideUIObject);
REGISTER_TYPE(DisableObjectOnUISelectionBehaviour);

void DetectTouchOutsideUIObject::Describe(Fields<DetectTouchOutsideUIObject>& fields) {
  fields.Optional("insideRects", &DetectTouchOutsideUIObject::_insideRects);
  fields.Optional("onTouchedOutside", &DetectTouchOutsideUIObject::_onTouchedOutside);
  fields.Optional("detectTouchUp", &DetectTouchOutsideUIObject::_detectTouchUp);
  fields.Optional("cancelOnDrag", &DetectTouchOutsideUIObject::_cancelOnDrag);
}

bool DetectTouchOutsideUIObject::IsTouchingOutside(Vector2 touchPosition) const {
  if (!_parentCanvas) _parentCanvas = GetComponentInParent<Canvas>();
  const Ref<Canvas> canvas = _parentCanvas;
  if (!canvas) {
    // Without a canvas its areas have no place on the screen: no touch counts as outside.
    Log::Warning("{0} is on no canvas, so no touch counts as outside it.", Name());
    return false;
  }
  const Ref<Camera> camera = canvas->WorldCamera();
  return std::ranges::none_of(_insideRects, [&](const Ref<RectTransform>& rect) {
    return rect && RectangleContainsScreenPoint(*rect, touchPosition, camera.Get());
  });
}

void DetectTouchOutsideUIObject::OnEnable() {
  _touches += WatchedEvent().Subscribe(Bind(this, &DetectTouchOutsideUIObject::OnTouch));
  if (!_detectTouchUp || !_cancelOnDrag) return;
  _touches += TouchInput::UnvalidatedTouchMove().Subscribe(
      Bind(this, &DetectTouchOutsideUIObject::OnTouchMove));
}

// A drag that its going cuts off ends unheard, and must not cancel the first touch after it.
void DetectTouchOutsideUIObject::OnDisable() {
  _touches.Clear();
  _didDrag = false;
}

TouchInput::TouchEvent& DetectTouchOutsideUIObject::WatchedEvent() const {
  return _detectTouchUp ? TouchInput::UnvalidatedTouchEnd() : TouchInput::UnvalidatedTouchBegin();
}

void DetectTouchOutsideUIObject::OnTouchMove(const TouchEventData& touch) {
  const bool moved = glm::length(touch.TouchDelta()) >= DRAG_THRESHOLD;
  _didDrag = TouchInput::IsTouching() && (_didDrag || moved);
}

void DetectTouchOutsideUIObject::OnTouch(const TouchEventData& touch) {
  if (TouchOutsideDetectionDisabled) return;
  if (std::exchange(_didDrag, false)) return;
  if (IsTouchingOutside(touch.TouchPosition())) _onTouchedOutside.Invoke();
}

}  // namespace Tarnix::UI
