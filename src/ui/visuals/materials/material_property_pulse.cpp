/*
 * Swings one shader property of everything under an object between two values. Enabling switches
 * the object to the animation shader, each frame then computes a value from the clock and passes
 * it on, and disabling puts the recorded materials back.
 */
#include "ui/visuals/materials/material_property_pulse.h"

#include <cmath>
#include <numbers>

#include "engine/runtime/time.h"
#include "ui/visuals/materials/animate_material_property.h"

namespace Tarnix::UI {

REGISTER_TYPE(MaterialPropertyPulse);

void MaterialPropertyPulse::Describe(Fields<MaterialPropertyPulse>& fields) {
  fields.Optional("shader", &MaterialPropertyPulse::_shader);
  fields.Optional("property", &MaterialPropertyPulse::_property);
  fields.Optional("low", &MaterialPropertyPulse::_low);
  fields.Optional("high", &MaterialPropertyPulse::_high);
  fields.Optional("speed", &MaterialPropertyPulse::_speed);
  fields.Method("Animate", &MaterialPropertyPulse::Animate);
  fields.Method("Restore", &MaterialPropertyPulse::Restore);
}

void MaterialPropertyPulse::OnEnable() {
  Animate();
}

void MaterialPropertyPulse::OnDisable() {
  Restore();
}

void MaterialPropertyPulse::Animate() {
  AnimateMaterialProperty::InitializeForAnimationOnGameObject(Owner(), _shader);
}

void MaterialPropertyPulse::Restore() {
  AnimateMaterialProperty::ClearAnimationOnGameObject(Owner(), true);
}

void MaterialPropertyPulse::OnFrame() {
  // Without a shader of the given name the switch leaves no record, and after Restore there is
  // none either.
  if (!AnimateMaterialProperty::IsAnimating(Owner())) return;
  // Whatever appeared under the object since takes part too.
  AnimateMaterialProperty::UpdateRenderersOnAnimatingGameObject(Owner());
  // The wave runs from 0 to 1 and back: at speed 0.5, time 0 gives the high value, time 1 the low
  // one and time 2 the high one again.
  const float wave = 0.5f - 0.5f * std::cos(2 * std::numbers::pi_v<float> * _speed * Time::Now());
  AnimateMaterialProperty::SetPropertyValueOnAnimatingGameObject(Owner(), _property,
                                                                 _high + (_low - _high) * wave);
}

}  // namespace Tarnix::UI
