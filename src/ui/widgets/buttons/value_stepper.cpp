#include "ui/widgets/buttons/value_stepper.h"

#include "base/numbers.h"
#include "core/scene/game_object_extensions.h"
#include "engine/input/event_trigger.h"
#include "engine/ui/controls/button.h"
#include "ui/text/font_controller.h"

namespace Tarnix::UI {
namespace {

// Seconds.
constexpr double kHoldDelay = 0.5;
constexpr double kFirstRepeatDelay = 0.3;
constexpr double kRepeatDelayDrop = 0.1;
constexpr double kShortestRepeatDelay = 0.1;

constexpr int kLargestMultiplier = 1000;

}  // namespace

void ValueStepper::Describe(Fields<ValueStepper>& fields) {
  fields.Required("minusButton", &ValueStepper::_minusButton);
  fields.Required("plusButton", &ValueStepper::_plusButton);
  fields.Optional("label", &ValueStepper::_label);
  fields.Optional("continuous", &ValueStepper::_continuous);
  fields.Optional("autoRepeat", &ValueStepper::_autoRepeat);
  fields.Optional("wraps", &ValueStepper::_wraps);
  fields.Optional("minimumValue", &ValueStepper::_minimumValue);
  fields.Optional("maximumValue", &ValueStepper::_maximumValue);
  fields.Optional("stepValue", &ValueStepper::_stepValue);
  fields.Optional("value", &ValueStepper::_value);
  fields.Optional("onValueChanged", &ValueStepper::OnValueChanged);
}
REGISTER_TYPE(ValueStepper);

void ValueStepper::OnWake() {
  Listen(*_minusButton, &ValueStepper::OnMinusButtonPointerDown,
         &ValueStepper::OnMinusButtonPointerClick);
  Listen(*_plusButton, &ValueStepper::OnPlusButtonPointerDown,
         &ValueStepper::OnPlusButtonPointerClick);
  // The buttons and the label show the authored value from the start, clamped first so that
  // waking reports nothing.
  _value = Clamp(_value, _minimumValue, _maximumValue);
  SetValue(_value);
}

void ValueStepper::Listen(Button& button, Handler onDown, Handler onClick) {
  const Ref<EventTrigger> trigger =
      Core::ComponentExtensions::GetOrAddComponent<EventTrigger>(button);
  _buttonEvents += trigger->onDown.Subscribe(
      Bind(this, [this, onDown](const Ref<Object>&) { (this->*onDown)(); }));
  _buttonEvents += trigger->onClick.Subscribe(
      Bind(this, [this, onClick](const Ref<Object>&) { (this->*onClick)(); }));
  // A finger lifted off the button clicks nothing, and a hold that only a click ended would step on
  // by itself for good: the lift ends it too.
  _buttonEvents += trigger->onUp.Subscribe(Bind(this, &ValueStepper::OnButtonPointerUp));
}

void ValueStepper::SetValue(float value) {
  const float old = std::exchange(_value, Clamp(value, _minimumValue, _maximumValue));
  _minusButton->SetInteractable(_wraps || _value > _minimumValue);
  _plusButton->SetInteractable(_wraps || _value < _maximumValue);
  if (_label) _label->SetText(ToText(_value, "n0"));

  if (_value == old && !_coroutineChangedValue) return;
  // A hold might instead compare with the value at its start. Marked here, where a silent step is
  // seen to move the value, the report is the same: a hold goes one way, so it is back at its start
  // only by wrapping round, and then the release reports the unchanged value where a comparison
  // with the start would report nothing.
  _coroutineChangedValue = !_continuous && _holdCoroutine.IsRunning();
  if (!_coroutineChangedValue) OnValueChanged.Invoke(_value);
}

void ValueStepper::SetMinimumValue(float minimum) {
  _minimumValue = minimum;
  _maximumValue = std::max(_maximumValue, minimum);
  SetValue(_value);
}

void ValueStepper::SetMaximumValue(float maximum) {
  _maximumValue = maximum;
  _minimumValue = std::min(_minimumValue, maximum);
  SetValue(_value);
}

void ValueStepper::SetAutoRepeat(bool autoRepeat) {
  _autoRepeat = autoRepeat;
  if (!autoRepeat) StopHoldCoroutine();
}

void ValueStepper::Step(int steps) {
  const float next = _value + static_cast<float>(steps) * _stepValue;
  if (_wraps && next < _minimumValue && _value == _minimumValue) return SetValue(_maximumValue);
  if (_wraps && next > _maximumValue && _value == _maximumValue) return SetValue(_minimumValue);
  SetValue(next);
}

void ValueStepper::BeginHold(int sign) {
  // A stepper that is put away can run no routine, and a press on it begins no hold.
  if (!_autoRepeat || _holdCoroutine.IsRunning() || !IsActiveAndEnabled()) return;
  _holdCoroutine = StartRoutine(RepeatWhileHeld(sign));
}

void ValueStepper::Click(int sign) {
  StopHoldCoroutine();
  Step(sign);
}

void ValueStepper::OnButtonPointerUp(const Ref<Object>& eventData) {
  StopHoldCoroutine();

  // What a silent hold has changed is reported by the click that follows, if one does.
  const Ref<PointerEventData> event = Cast<PointerEventData>(eventData);
  const Ref<SceneObject>& under = event->currentRaycast.object;
  const bool clickFollows =
      event->eligibleForClick && under && event->pressed && under->IsWithin(*event->pressed);
  if (!clickFollows) SetValue(_value);
}

// Put away, the hold has ended for good and no release or click comes: what a quiet hold changed
// is reported now, or its listener would go on with the value from before the hold.
void ValueStepper::OnDisable() {
  StopHoldCoroutine();
  if (_coroutineChangedValue) SetValue(_value);
}

void ValueStepper::StopHoldCoroutine() {
  std::exchange(_holdCoroutine, {}).Stop();
}

Routine ValueStepper::RepeatWhileHeld(int sign) {
  co_await WaitSeconds(kHoldDelay);

  int multiplier = 1;
  double delay = kFirstRepeatDelay;
  for (int count = 1;; ++count) {
    if (count % 2 == 0) {
      delay = std::max(delay - kRepeatDelayDrop, kShortestRepeatDelay);
      multiplier = std::min(2 * multiplier, kLargestMultiplier);
    }
    Step(sign * multiplier);
    co_await WaitSeconds(delay);
  }
}

}  // namespace Tarnix::UI
