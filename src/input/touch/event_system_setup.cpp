#include "input/touch/event_system_setup.h"

#include <algorithm>

#include "core/lifecycle/engine_lifecycle_helper.h"
#include "core/routines/coroutine_helper.h"
#include "engine/graphics/screen.h"
#include "input/touch/touch_input.h"
#include "platform/tracking/touch_tracker.h"

namespace Tarnix::Core {

REGISTER_TYPE(DragThresholdDPIScaler);
REGISTER_TYPE(TrackingInputModule);
REGISTER_TYPE(InputDisabler);

void EventSystemExtensions::ApplyDragThresholdDistance(EventSystem& eventSystem,
                                                       float distanceInInches) {
  eventSystem.SetDragThreshold(RoundToInt(Screen::Dpi() * distanceInInches));
}

void DragThresholdDPIScaler::Describe(Fields<DragThresholdDPIScaler>& fields) {
  fields.Optional("dragThresholdInchDistance", &DragThresholdDPIScaler::_dragThresholdInchDistance);
  fields.Optional("eventSystem", &DragThresholdDPIScaler::_eventSystem);
}

void DragThresholdDPIScaler::OnWake() {
  if (!_eventSystem) _eventSystem = GetComponent<EventSystem>();
  if (!_eventSystem) return;
  EventSystemExtensions::ApplyDragThresholdDistance(*_eventSystem, _dragThresholdInchDistance);
}

void TrackingInputModule::OnWake() {
  EngineLifecycleHelper::RegisterForUpdate(Bind(this, &TrackingInputModule::TrackTouch));
}

void TrackingInputModule::OnDestroy() {
  EngineLifecycleHelper::UnregisterForUpdate(Bind(this, &TrackingInputModule::TrackTouch));
}

void TrackingInputModule::TrackTouch() {
  if (Input::TouchCount() == 0) return;
  const Touch touch = Input::GetTouch(0);
  if (touch.phase == TouchPhase::Ended) return FinishTouch(touch);
  if (touch.phase != TouchPhase::Began) return;

  const Ref<PointerEventData> pointer = FindPointer(touch.fingerId);
  if (!pointer) return;
  _objectEntered = pointer->entered;
  _objectPressed = pointer->pressed;
  // The objects under the press as they stand now, not the pointer's own list: that is emptied,
  // and the pointer dropped, as the finger lifts, before this hears of the end, and a row that
  // read it then would name none of them.
  _hovered = pointer->hovered;
}

void TrackingInputModule::FinishTouch(const Touch& touch) {
  const Ref<SceneObject> entered = std::exchange(_objectEntered, nullptr);
  const Ref<SceneObject> pressed = std::exchange(_objectPressed, nullptr);
  const std::vector<Ref<SceneObject>> hovered = std::exchange(_hovered, {});
  const Ref<EventSystem> eventSystem = EventSystem::Current();
  if (!entered || !pressed || !eventSystem) return;

  // Asked with a record of its own at the touch's position, which is all that a raycaster reads:
  // the module's record of a finger that has lifted is gone, and one made for it now would stay in
  // the module after the touch.
  std::vector<RaycastResult> hits;
  eventSystem->RaycastAll(PointerEventData(touch.position), hits);
  const auto hit = std::ranges::find_if(hits, &RaycastResult::IsValid);
  if (hit == hits.end() || hit->object != entered) return;
  QzLog::QzLogTouchTracker::LogTouch(entered, touch.position, hovered);
}

void InputDisabler::Describe(Fields<InputDisabler>& fields) {
  fields.Optional("touchInput", &InputDisabler::_touchInput);
  fields.Optional("eventSystem", &InputDisabler::_eventSystem);
  fields.Method("DisableAllInput", &InputDisabler::DisableAllInput);
  fields.Method("EnableAllInput", &InputDisabler::EnableAllInput);
  fields.Method("DisableAllInputForDuration", &InputDisabler::DisableAllInputForDuration);
}

void InputDisabler::DisableAllInputForDuration(float duration) {
  DisableAllInput();
  if (!_touchInput || !_eventSystem) return;
  _reenable = CoroutineHelper::DoAfterDelay(duration, Bind(this, [this](bool stopped) {
                                              if (stopped) return;
                                              _reenable = nullptr;
                                              EnableAllInput();
                                            }));
}

void InputDisabler::SetInputActive(bool active) {
  // A wait begun before would otherwise undo this call when it ends: switched off for a longer
  // while, or for good, input would come back early.
  if (const auto reenable = std::exchange(_reenable, nullptr)) reenable->Stop();
  if (!_touchInput || !_eventSystem) return;
  // Once its object is inactive, a first look for the singleton would make a second one.
  TouchInput::Instance();
  _touchInput->SetActive(active);
  _eventSystem->SetActive(active);
}

}  // namespace Tarnix::Core
