/*
 * Turns each clip time into one number, through a timing curve and an unclamped blend between two
 * ends, and writes it to a slider or to a field found by name. The field comes from the described
 * fields of a component or of its siblings, and is kept once found.
 */
#include "ui/tweens/value_tweens.h"

#include "base/numbers.h"
#include "engine/ui/controls/slider.h"

namespace Tarnix::UI {

void TweenSliderValue::Describe(Fields<TweenSliderValue>& fields) {
  fields.Inherit<TweenBase>();
  fields.Optional("curve", &TweenSliderValue::_timingCurve);
  fields.Optional("from", &TweenSliderValue::_source);
  fields.Optional("to", &TweenSliderValue::_target);
  fields.Optional("slider", &TweenSliderValue::_targetSlider);
}
REGISTER_TYPE(TweenSliderValue);

void TweenSliderValue::UpdateTween(float clipTime) {
  if (!_targetSlider) return;
  // A curve value beyond 1 overshoots the target: from 10 to 20, a value of 1.2 gives 22.
  _targetSlider->SetValue(LerpUnclamped(_source, _target, _timingCurve.Evaluate(clipTime)));
}

void TweenNumericProperty::Describe(Fields<TweenNumericProperty>& fields) {
  fields.Inherit<TweenBase>();
  fields.Optional("curve", &TweenNumericProperty::_timingCurve);
  fields.Optional("from", &TweenNumericProperty::_source);
  fields.Optional("to", &TweenNumericProperty::_target);
  fields.Optional("component", &TweenNumericProperty::_targetComponent);
  fields.Optional("property", &TweenNumericProperty::_propertyName);
}
REGISTER_TYPE(TweenNumericProperty);

const Field* TweenNumericProperty::PropertyInfo() {
  if (!_targetComponent || _propertyName.empty()) return _propertyInfo = nullptr;
  // A failed search leaves this null, so the next update searches again.
  if (_propertyInfo) return _propertyInfo;

  const auto adopt = [this](Component* component) {
    const Field* field = component->Type().FindField(_propertyName);
    if (!field || field->type->channels != 1) return false;
    // UpdateTween takes the field's address in _targetComponent, so the component and the field
    // must change together.
    _targetComponent = component;
    _propertyInfo = field;
    return true;
  };
  if (adopt(_targetComponent.Get())) return _propertyInfo;
  for (Component* sibling : _targetComponent->Owner().Components()) {
    if (adopt(sibling)) break;
  }
  return _propertyInfo;
}

void TweenNumericProperty::UpdateTween(float clipTime) {
  const Field* field = PropertyInfo();
  if (!field) return;
  const float value = LerpUnclamped(_source, _target, _timingCurve.Evaluate(clipTime));
  field->type->setChannels(field->Address(*_targetComponent), Vector4(value));
  // The write goes past any setter, so the component is told once the new value is in place.
  _targetComponent->NotifyFieldsChanged();
}

}  // namespace Tarnix::UI
