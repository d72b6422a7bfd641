#pragma once

#include "core/lifecycle/singleton.h"
#include "engine/input/event_system.h"

// What sits beside a scene's event system.

namespace Tarnix::Core {

class CoroutineHelper;

namespace EventSystemExtensions {

void ApplyDragThresholdDistance(EventSystem& eventSystem, float distanceInInches);

}  // namespace EventSystemExtensions

/// Makes a press become a drag after the same physical distance on every screen.
class DragThresholdDPIScaler final : public Component {
 public:
  static void Describe(Fields<DragThresholdDPIScaler>& fields);

  void OnWake() override;

 private:
  float _dragThresholdInchDistance = 0.25f;
  Ref<EventSystem> _eventSystem;  // its object's, unless given
};

/// An input module that reports to the touch log each touch that ends on the object it began on.
class TrackingInputModule final : public InputModule {
 public:
  void OnWake() override;
  void OnDestroy() override;

 private:
  void TrackTouch();
  void FinishTouch(const Touch& touch);

  Ref<SceneObject> _objectEntered;
  Ref<SceneObject> _objectPressed;
  std::vector<Ref<SceneObject>> _hovered;
};

/// Switches all input off and on, by the objects of the `TouchInput` and the event system. Unless
/// it is given both, it does nothing. The last call holds: input switched off for a while comes
/// back when the last such wait ends, unless it was switched on or off for good since.
class InputDisabler final : public Singleton<InputDisabler> {
 public:
  static void Describe(Fields<InputDisabler>& fields);

  void DisableAllInput() { SetInputActive(false); }
  void EnableAllInput() { SetInputActive(true); }
  void DisableAllInputForDuration(float duration);

 private:
  void SetInputActive(bool active);

  Ref<SceneObject> _touchInput;
  Ref<SceneObject> _eventSystem;
  Ref<CoroutineHelper> _reenable;  // the wait that brings input back, while it runs
};

}  // namespace Tarnix::Core
