#pragma once

#include "base/subscription.h"
#include "engine/forward.h"
#include "engine/scene/authored_event.h"
#include "engine/scene/component.h"

namespace Tarnix::UI {

class FontController;

/// A number with a minus and a plus button. Holding one repeats its step, ever faster and in ever
/// larger strides.
class ValueStepper final : public Behaviour {
 public:
  using OnValueChangedEvent = AuthoredEvent<float>;

  static void Describe(Fields<ValueStepper>& fields);

  float Value() const { return _value; }
  /// Clamps it, and refreshes the buttons and the label even if it is the same.
  void SetValue(float value);

  // Either end pushes the other one along rather than pass it.
  float MinimumValue() const { return _minimumValue; }
  void SetMinimumValue(float minimum);
  float MaximumValue() const { return _maximumValue; }
  void SetMaximumValue(float maximum);

  float StepValue() const { return _stepValue; }
  void SetStepValue(float step) { _stepValue = step; }
  /// Whether a step outwards from one end leads to the other.
  bool Wraps() const { return _wraps; }
  void SetWraps(bool wraps) { _wraps = wraps; }
  /// Whether every step of a hold is reported, rather than only its end.
  bool Continuous() const { return _continuous; }
  void SetContinuous(bool continuous) { _continuous = continuous; }
  bool AutoRepeat() const { return _autoRepeat; }
  void SetAutoRepeat(bool autoRepeat);

  void Increment(int multiplier = 1) { Step(multiplier); }
  void Decrement(int multiplier = 1) { Step(-multiplier); }
  void StopHoldCoroutine();

  void OnMinusButtonPointerDown() { BeginHold(-1); }
  void OnMinusButtonPointerClick() { Click(-1); }
  void OnPlusButtonPointerDown() { BeginHold(1); }
  void OnPlusButtonPointerClick() { Click(1); }

  void OnWake() override;
  void OnDisable() override;

 private:
  using Handler = void (ValueStepper::*)();

  void Listen(Button& button, Handler onDown, Handler onClick);
  void Step(int steps);
  void BeginHold(int sign);
  void Click(int sign);
  void OnButtonPointerUp(const Ref<Object>& eventData);
  Routine RepeatWhileHeld(int sign);

  Ref<Button> _minusButton;
  Ref<Button> _plusButton;
  Ref<FontController> _label;
  bool _continuous = true;
  bool _autoRepeat = true;
  bool _wraps = false;
  float _minimumValue = 0;
  float _maximumValue = 100;
  float _stepValue = 1;
  float _value = 0;
  bool _coroutineChangedValue = false;  // and that has not been reported yet
  RoutineHandle _holdCoroutine;

 public:
  OnValueChangedEvent OnValueChanged;

 private:
  Subscriptions _buttonEvents;  // the buttons may be other objects'
};

}  // namespace Tarnix::UI
