#include "ui/visuals/effects/parameter_behaviours.h"

#include <cmath>
#include <limits>

#include "engine/animation/animator.h"
#include "engine/runtime/random.h"
#include "engine/runtime/time.h"

namespace Tarnix::UI {

REGISTER_TYPE(SetParamaterStateMachineBehaviour);
REGISTER_TYPE(RandomIntParameterStateMachineBehaviour);
REGISTER_TYPE(SetBoolRandomlyStateMachineBehaviour);
REGISTER_TYPE(SetTriggerRandomlyStateMachineBehaviour);

void SetParamaterStateMachineBehaviour::Describe(
    Fields<SetParamaterStateMachineBehaviour>& fields) {
  using Self = SetParamaterStateMachineBehaviour;
  fields.Required("parameterName", &Self::_parameterName);
  fields.Optional("timing", &Self::_timing);
  fields.Optional("parameterType", &Self::_parameterType);
  fields.Optional("intValue", &Self::_intValue);
  fields.Optional("floatValue", &Self::_floatValue);
  fields.Optional("boolValue", &Self::_boolValue);
}

void SetParamaterStateMachineBehaviour::OnStateEnter(Animator& animator, const AnimatorStateInfo&,
                                                     int) {
  SetParameterIfNecessary(SetParameterTiming::OnStateEnter, animator);
}

void SetParamaterStateMachineBehaviour::OnStateExit(Animator& animator, const AnimatorStateInfo&,
                                                    int) {
  SetParameterIfNecessary(SetParameterTiming::OnStateExit, animator);
}

void SetParamaterStateMachineBehaviour::OnStateMachineEnter(Animator& animator, int) {
  SetParameterIfNecessary(SetParameterTiming::OnStateMachineEnter, animator);
}

void SetParamaterStateMachineBehaviour::OnStateMachineExit(Animator& animator, int) {
  SetParameterIfNecessary(SetParameterTiming::OnStateMachineExit, animator);
}

void SetParamaterStateMachineBehaviour::SetParameterIfNecessary(SetParameterTiming timing,
                                                                Animator& animator) const {
  if (timing != _timing) return;
  switch (_parameterType) {
    case ParameterType::Int:
      return animator.SetInteger(_parameterName, _intValue);
    case ParameterType::Float:
      return animator.SetFloat(_parameterName, _floatValue);
    case ParameterType::Bool:
      return animator.SetBool(_parameterName, _boolValue);
    case ParameterType::Trigger:
      return animator.SetTrigger(_parameterName);
  }
}

namespace {

/// A whole number from `min` to `max`, both included. The draw ends one past the top, or, when the
/// top is the range's own, starts one below the bottom, so that neither end wraps.
int DrawInclusive(int min, int max) {
  constexpr int kTop = std::numeric_limits<int>::max();
  constexpr int kBottom = std::numeric_limits<int>::min();
  if (max < kTop) return Random::Range(min, max + 1);
  if (min > kBottom) return Random::Range(min - 1, max) + 1;
  return Random::Range(min, max);  // the whole range: its top is never drawn
}

}  // namespace

void RandomIntParameterStateMachineBehaviour::Describe(
    Fields<RandomIntParameterStateMachineBehaviour>& fields) {
  using Self = RandomIntParameterStateMachineBehaviour;
  fields.Required("parameterName", &Self::_parameterName);
  fields.Optional("minValue", &Self::_minValue);
  fields.Optional("maxValue", &Self::_maxValue);
  fields.Optional("setTiming", &Self::_setTiming);
}

void RandomIntParameterStateMachineBehaviour::OnStateEnter(Animator& animator,
                                                           const AnimatorStateInfo&, int) {
  SetRandomValue(SetParameterTiming::OnEnter, animator);
}

void RandomIntParameterStateMachineBehaviour::OnStateExit(Animator& animator,
                                                          const AnimatorStateInfo&, int) {
  SetRandomValue(SetParameterTiming::OnExit, animator);
}

void RandomIntParameterStateMachineBehaviour::OnStateMachineEnter(Animator& animator, int) {
  SetRandomValue(SetParameterTiming::OnStateMachineEnter, animator);
}

void RandomIntParameterStateMachineBehaviour::OnStateMachineExit(Animator& animator, int) {
  SetRandomValue(SetParameterTiming::OnStateMachineExit, animator);
}

void RandomIntParameterStateMachineBehaviour::SetRandomValue(SetParameterTiming timing,
                                                             Animator& animator) const {
  if (timing != _setTiming) return;
  animator.SetInteger(_parameterName, DrawInclusive(_minValue, _maxValue));
}

int64_t RandomChanceStateMachineBehaviour::ElapsedMilliseconds() const {
  return static_cast<int64_t>(std::floor((Time::Real() - _stopwatch) * 1000));
}

void RandomChanceStateMachineBehaviour::OnStateEnter(Animator&, const AnimatorStateInfo&, int) {
  _stopwatch = Time::Real();
}

void RandomChanceStateMachineBehaviour::OnStateUpdate(Animator& animator, const AnimatorStateInfo&,
                                                      int) {
  if (ElapsedMilliseconds() <= _intervalMs) return;
  _stopwatch = Time::Real();
  if (Random::Range(0, 100) < _chancePercent) Fire(animator);
}

void SetBoolRandomlyStateMachineBehaviour::Describe(
    Fields<SetBoolRandomlyStateMachineBehaviour>& fields) {
  using Self = SetBoolRandomlyStateMachineBehaviour;
  fields.Required("parameterName", &Self::_parameterName);
  fields.Optional("boolChancePercent", &Self::_chancePercent);
  fields.Optional("boolChanceIntervalMs", &Self::_intervalMs);
}

void SetBoolRandomlyStateMachineBehaviour::OnStateEnter(Animator& animator,
                                                        const AnimatorStateInfo& state, int layer) {
  RandomChanceStateMachineBehaviour::OnStateEnter(animator, state, layer);
  animator.SetBool(_parameterName, false);
}

void SetBoolRandomlyStateMachineBehaviour::Fire(Animator& animator) {
  animator.SetBool(_parameterName, true);
}

void SetTriggerRandomlyStateMachineBehaviour::Describe(
    Fields<SetTriggerRandomlyStateMachineBehaviour>& fields) {
  using Self = SetTriggerRandomlyStateMachineBehaviour;
  fields.Required("parameterName", &Self::_parameterName);
  fields.Optional("triggerChancePercent", &Self::_chancePercent);
  fields.Optional("triggerChanceIntervalMs", &Self::_intervalMs);
}

void SetTriggerRandomlyStateMachineBehaviour::Fire(Animator& animator) {
  animator.SetTrigger(_parameterName);
}

}  // namespace Tarnix::UI
