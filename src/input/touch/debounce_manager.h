#pragma once

#include "base/multicast.h"
#include "core/lifecycle/scene_change_resettable.h"
#include "core/lifecycle/singleton.h"

namespace Tarnix::Core {

/// The pause that follows every accepted tap, whatever was tapped.
class DebounceManager final : public Singleton<DebounceManager> {
 public:
  static void Describe(Fields<DebounceManager>& fields);

  /// Seconds of game time.
  float DebounceDelay() const { return _baseDebounceDelay * DevicePerformanceScalar(); }
  void SetDebounceDelay(float seconds) { _baseDebounceDelay = seconds; }
  static constexpr float DevicePerformanceScalar() { return 1; }

  void AddDebounceEvent(Delegate<void()> callback) { _debounceEvents += std::move(callback); }
  void RemoveDebounceEvent(const Delegate<void()>& callback) { _debounceEvents -= callback; }

  /// Starts the pause, and tells those who registered.
  void TouchUp();
  bool HasDelayElapsed() const;

 private:
  float _baseDebounceDelay = 0.3f;
  float _lastTouchUpTime = 0;
  Multicast<void()> _debounceEvents;
};

/// Lets one object at a time be pressed, and none during the pause. A refused press also cancels
/// the one that was pending.
class TouchCoordinator final : public ISceneChangeResettable {
 public:
  TouchCoordinator() { SceneChangeResettableManager::Register(this); }
  TouchCoordinator(const TouchCoordinator&) = delete;
  ~TouchCoordinator() override { SceneChangeResettableManager::Unregister(this); }

  bool IsTouchDownAllowed(const SceneObject& touchedObject) const;
  bool IsTouchUpAllowed(const SceneObject& touchedObject) const;
  // These give the same answers, and record them.
  bool OnTouchDown(SceneObject& touchedObject);
  bool OnTouchUp(SceneObject& touchedObject);
  /// For an object put away or switched off while pressed, which never hears its release: its
  /// press no longer holds up the others, and starts no pause.
  void ForgetTouch(const SceneObject& touchedObject);

  void ResetOnSceneChange() override { _lastTouchedObject = nullptr; }

 private:
  Ref<SceneObject> _lastTouchedObject;
};

/// Drops taps during the pause, which for it begins when the frame of the accepted tap ends.
class TapDebouncer final : public Behaviour {
 public:
  void TryTap(const Delegate<void()>& tapAction);
  void OnButtonDebounceEvent();

  void OnEnable() override;
  void OnDisable() override;

 private:
  Routine StartBouncing();
  Routine StopBouncingAfterDelay();
  /// The wait of a release before ends nothing: the pause runs from the last one.
  void RestartWait();

  bool _bouncing = false;
  RoutineHandle _wait;
};

}  // namespace Tarnix::Core
