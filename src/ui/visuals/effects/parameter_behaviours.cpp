/*
 * Sets animator parameters as states come and go: a fixed value, a random whole number, or a bool
 * or trigger that is set by chance while a state lasts. The first two work alike: each callback
 * passes on its own moment, and one shared method acts only if that is the authored one. The
 * chance behaviours share a base that keeps a stopwatch, draws at intervals and calls Fire on a
 * hit; the derived classes supply the chance, the interval and what Fire sets.
 */
#include "ui/visuals/effects/parameter_behaviours.h"

#include <cmath>
#include <limits>

#include "engine/animation/animator.h"
#include "engine/runtime/random.h"
#include "engine/runtime/time.h"

namespace Tarnix::UI {

// RandomChanceStateMachineBehaviour is left out of this list: it is abstract, so no instance of it
// can be made.
REGISTER_TYPE(SetParamaterStateMachineBehaviour);
REGISTER_TYPE(RandomIntParameterStateMachineBehaviour);
REGISTER_TYPE(SetBoolRandomlyStateMachineBehaviour);
REGISTER_TYPE(SetTriggerRandomlyStateMachineBehaviour);

void SetParamaterStateMachineBehaviour::Describe(
    Fields<SetParamaterStateMachineBehaviour>& fields) {
  using Self = SetParamaterStateMachineBehaviour;
  fields.Required("parameterName", &Self::parameterName);
  fields.Optional("timing", &Self::timing);
  fields.Optional("parameterType", &Self::parameterType);
  fields.Optional("intValue", &Self::intValue);
  fields.Optional("floatValue", &Self::floatValue);
  fields.Optional("boolValue", &Self::boolValue);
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

void SetParamaterStateMachineBehaviour::SetParameterIfNecessary(SetParameterTiming moment,
                                                                Animator& animator) const {
  // Callbacks for the other three moments end here, so a behaviour sets its parameter at one kind
  // of moment only.
  if (moment != timing) return;
  // The type picks which authored value is read, and the other values are ignored; a trigger uses
  // none of them. The parameter in the graph has to be of the same type.
  switch (parameterType) {
    case ParameterType::Int:
      return animator.SetInteger(parameterName, intValue);
    case ParameterType::Float:
      return animator.SetFloat(parameterName, floatValue);
    case ParameterType::Bool:
      return animator.SetBool(parameterName, boolValue);
    case ParameterType::Trigger:
      return animator.SetTrigger(parameterName);
  }
}

namespace {

/// A whole number from `min` to `max`, both included. The draw ends one past the top, or, when the
/// top is the range's own, starts one below the bottom, so that neither end wraps.
int DrawInclusive(int min, int max) {
  constexpr int kTop = std::numeric_limits<int>::max();
  constexpr int kBottom = std::numeric_limits<int>::min();
  // For 1 to 6 this draws from 1 up to but not including 7. With equal ends, such as 3 and 3, it
  // draws from 3 to 4 and gives 3.
  if (max < kTop) return Random::Range(min, max + 1);
  // Adding one to the largest int would overflow, so the range is moved down by one and the result
  // back up: from 5 to the largest int it draws from 4 and adds 1, giving 5 at the least.
  if (min > kBottom) return Random::Range(min - 1, max) + 1;
  return Random::Range(min, max);  // the whole range: its top is never drawn
}

}  // namespace

void RandomIntParameterStateMachineBehaviour::Describe(
    Fields<RandomIntParameterStateMachineBehaviour>& fields) {
  using Self = RandomIntParameterStateMachineBehaviour;
  fields.Required("parameterName", &Self::parameterName);
  fields.Optional("minValue", &Self::minValue);
  fields.Optional("maxValue", &Self::maxValue);
  fields.Optional("setTiming", &Self::setTiming);
}

void RandomIntParameterStateMachineBehaviour::OnStateEnter(Animator& animator,
                                                           const AnimatorStateInfo&, int) {
  // This is the class's own SetParameterTiming, which hides the one of the namespace. The two
  // order their values differently: 1 is the state's exit here but the state machine's entry
  // there, so their numbers can't be exchanged.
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
  if (timing != setTiming) return;
  animator.SetInteger(parameterName, DrawInclusive(minValue, maxValue));
}

int64_t RandomChanceStateMachineBehaviour::ElapsedMilliseconds() const {
  // Parts of a millisecond are dropped: 2.3456 seconds count as 2345.
  return static_cast<int64_t>(std::floor((Time::Real() - _stopwatch) * 1000));
}

void RandomChanceStateMachineBehaviour::OnStateEnter(Animator&, const AnimatorStateInfo&, int) {
  // Time from an earlier stay in the state doesn't count, so the first draw comes only after a
  // full interval in this one.
  _stopwatch = Time::Real();
}

void RandomChanceStateMachineBehaviour::OnStateUpdate(Animator& animator, const AnimatorStateInfo&,
                                                      int) {
  // The elapsed time must exceed the interval: at 1000, a count of 1000 still waits and 1001
  // draws.
  if (ElapsedMilliseconds() <= ChanceIntervalMs()) return;
  // The next interval runs from this draw, and time beyond the last one isn't carried over. After
  // a gap of 3500 milliseconds with an interval of 1000 there is one draw, not three.
  _stopwatch = Time::Real();
  // The draw is from 0 to 99, so a chance of 25 hits on 0 to 24. A chance of 0 never hits and one
  // of 100 always does.
  if (Random::Range(0, 100) < ChancePercent()) Fire(animator);
}

void SetBoolRandomlyStateMachineBehaviour::Describe(
    Fields<SetBoolRandomlyStateMachineBehaviour>& fields) {
  using Self = SetBoolRandomlyStateMachineBehaviour;
  fields.Required("parameterName", &Self::parameterName);
  fields.Optional("boolChancePercent", &Self::boolChancePercent);
  fields.Optional("boolChanceIntervalMs", &Self::boolChanceIntervalMs);
}

void SetBoolRandomlyStateMachineBehaviour::OnStateEnter(Animator& animator,
                                                        const AnimatorStateInfo& state, int layer) {
  // This override replaces the base's, so the base has to be called or the stopwatch would keep
  // its old time and a draw could come too early.
  RandomChanceStateMachineBehaviour::OnStateEnter(animator, state, layer);
  animator.SetBool(parameterName, false);
}

void SetBoolRandomlyStateMachineBehaviour::Fire(Animator& animator) {
  // Draws go on after a hit, but a miss doesn't set the parameter back to false.
  animator.SetBool(parameterName, true);
}

void SetTriggerRandomlyStateMachineBehaviour::Describe(
    Fields<SetTriggerRandomlyStateMachineBehaviour>& fields) {
  using Self = SetTriggerRandomlyStateMachineBehaviour;
  fields.Required("parameterName", &Self::parameterName);
  fields.Optional("triggerChancePercent", &Self::triggerChancePercent);
  fields.Optional("triggerChanceIntervalMs", &Self::triggerChanceIntervalMs);
}

void SetTriggerRandomlyStateMachineBehaviour::Fire(Animator& animator) {
  // Each hit sets the trigger anew, so it can fire several times during one stay in the state.
  animator.SetTrigger(parameterName);
}

}  // namespace Tarnix::UI
