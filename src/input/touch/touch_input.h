#pragma once

#include <vector>

#include "base/multicast.h"
#include "base/static.h"
#include "core/lifecycle/singleton.h"
#include "engine/forward.h"
#include "engine/input/input.h"
#include "engine/input/pointer_event.h"

namespace Tarnix::Core {

/// Can veto a touch as it begins, while it is enabled and in `TouchInput::touchValidators`.
class TouchValidator : public Behaviour {
 public:
  virtual bool IsTouchValid(Vector2 point) { return true; }
};

/// The touch as it stands, in screen pixels. One record serves every event.
class TouchEventData {
 public:
  TouchEventData() = default;
  TouchEventData(Vector2 lastTouchPosition, Vector2 touchPosition, Vector2 touchDelta) {
    SetValues(lastTouchPosition, touchPosition, touchDelta, true);
  }

  /// Without a raycast, or an event system, the earlier hits stay.
  void SetValues(Vector2 lastTouchPosition, Vector2 touchPosition, Vector2 touchDelta,
                 bool shouldRaycast);
  /// The same, but the raycast is made only if the hits are asked for before the next refresh:
  /// an idle frame refreshes the record, and almost never does anyone read its hits.
  void SetValuesRaycastingWhenAsked(Vector2 lastTouchPosition, Vector2 touchPosition,
                                    Vector2 touchDelta, bool shouldRaycast);

  Vector2 LastTouchPosition() const { return _lastTouchPosition; }
  Vector2 TouchPosition() const { return _touchPosition; }
  Vector2 TouchDelta() const { return _touchDelta; }
  /// Made for the current event system, and made anew when that changes.
  const Ref<PointerEventData>& GetPointerEventData() const { return _pointerEventData; }
  const std::vector<RaycastResult>& RaycastResultHits() const;

 private:
  /// Stores the vectors and aims the pointer event; whether to raycast is the caller's.
  bool Aim(Vector2 lastTouchPosition, Vector2 touchPosition, Vector2 touchDelta,
           bool shouldRaycast);
  void Raycast() const;

  Vector2 _lastTouchPosition{0};
  Vector2 _touchPosition{0};
  Vector2 _touchDelta{0};
  Ref<PointerEventData> _pointerEventData;
  mutable std::vector<RaycastResult> _raycastResultHits;
  Weak<EventSystem> _currentEventSystem;  // the one `_pointerEventData` was made for
  mutable bool _raycastOwed = false;
};

/// The source of raw pointer state.
class ITouchHandler : public virtual Object {
 public:
  virtual bool IsTouchDown() const = 0;
  virtual bool IsTouchUp() const = 0;
  virtual bool IsTouching() const = 0;
  virtual int TouchCount() const = 0;
  virtual Vector2 TouchPosition() const = 0;
};

/// Reads the engine's input, in which a pressed mouse is a finger like any other.
class DeviceTouchHandler : public ITouchHandler {
 public:
  bool IsTouchDown() const override { return Input::PointerWentDown(); }
  bool IsTouchUp() const override { return Input::PointerWentUp(); }
  bool IsTouching() const override { return Input::PointerIsHeld(); }
  int TouchCount() const override { return Input::TouchCount(); }
  Vector2 TouchPosition() const override;
};

/// The same inside an editor, where the primary pointer is the one touch there is: 1 while it is
/// held, else 0, whatever else lies on the screen.
class EditorTouchHandler final : public DeviceTouchHandler {
 public:
  int TouchCount() const override { return IsTouching() ? 1 : 0; }
};

/// Turns the pointers into one logical touch a frame, and announces its phases. The events are
/// raised only while an instance exists.
class TouchInput final : public Singleton<TouchInput> {
 public:
  using TouchEvent = Multicast<void(const TouchEventData&)>;

  static void Describe(Fields<TouchInput>& fields);

  // Begin and move are raised only for a touch that passed the validators; move in every frame
  // that it is held. End is raised for every touch, and cancel in every frame without one.
  static TouchEvent& TouchBegin();
  static TouchEvent& TouchMove();
  static TouchEvent& TouchEnd();
  static TouchEvent& TouchCancel();
  // These follow, for every touch.
  static TouchEvent& UnvalidatedTouchBegin();
  static TouchEvent& UnvalidatedTouchMove();
  static TouchEvent& UnvalidatedTouchEnd();
  static TouchEvent& UnvalidatedTouchCancel();

  static bool IsTouchDown() { return Instance()->TouchHandler().IsTouchDown(); }
  static bool IsTouchUp() { return Instance()->TouchHandler().IsTouchUp(); }
  static bool IsTouching() { return Instance()->TouchHandler().IsTouching(); }
  static int TouchCount() { return Instance()->TouchHandler().TouchCount(); }
  static Vector2 TouchPosition() { return Instance()->TouchHandler().TouchPosition(); }
  static bool TouchCountChanged() { return Instance()->_touchCountChanged; }
  static Vector2 TouchDeltaPosition() { return Instance()->_simulatedTouchDelta; }
  static Vector2 PreviousTouchPosition() { return TouchPosition() - TouchDeltaPosition(); }
  static TouchPhase Phase() { return Instance()->_simulatedTouchPhase; }
  /// True from when a second finger lands until all have lifted.
  static bool MultiTouchUntilLifted() { return Instance()->_multiTouchUntilLifted; }

  /// Made on first use: the editor's inside an editor, else the device's.
  const ITouchHandler& TouchHandler() const;
  bool IsTouchValid() const;
  void ResetSimulatedTouch();
  /// The touch in progress raises no more `TouchMove`.
  void InvalidateCurrentTouch();

  void OnWake() override;
  void OnFrame() override;

  std::vector<Ref<TouchValidator>> touchValidators;
  /// Each refresh of the event data also raycasts the event system at the touch.
  bool shouldRaycast = true;

 private:
  void BeginTouch();
  void MoveTouch();
  void EndTouch();
  void RefreshEventData();

  TouchPhase _simulatedTouchPhase = TouchPhase::Canceled;
  Vector2 _simulatedTouchDelta{0};
  Vector2 _simulatedLastTouchPosition{0};
  int _lastTouchCount = 0;
  bool _touchCountChanged = false;
  bool _initialTouchValid = true;
  bool _multiTouchUntilLifted = false;
  TouchEventData _touchEventData;
  mutable Ref<ITouchHandler> _touchHandler;

  // The class's, not an instance's.
  static inline Static<TouchEvent> _touchBegin;
  static inline Static<TouchEvent> _touchMove;
  static inline Static<TouchEvent> _touchEnd;
  static inline Static<TouchEvent> _touchCancel;
  static inline Static<TouchEvent> _unvalidatedTouchBegin;
  static inline Static<TouchEvent> _unvalidatedTouchMove;
  static inline Static<TouchEvent> _unvalidatedTouchEnd;
  static inline Static<TouchEvent> _unvalidatedTouchCancel;
};

/// What two fingers did since the last frame. The arguments are indices into `Input::Touches`.
namespace TouchUtils {

/// Positive when they came closer; 0 without both fingers.
float GetPinchDistanceChange(int firstTouchIndex, int secondTouchIndex);
/// Between where they were; zero without both fingers.
Vector2 GetPinchCenter(int firstTouchIndex, int secondTouchIndex);
/// Radians, counter-clockwise. Both fingers must be down.
float GetAngleChange(int firstTouchIndex, int secondTouchIndex);

}  // namespace TouchUtils
}  // namespace Tarnix::Core
