/*
 * Gives animation graphs and clips three independent helpers: a state that sets a trigger after a
 * staggered wait, clip events that play or stop particle systems, and an animated alpha copied to
 * a canvas group.
 */
#include "ui/animation/clip_helpers.h"

#include "base/lists.h"
#include "engine/animation/animator.h"
#include "engine/graphics/particle_system.h"
#include "engine/ui/canvas_group.h"

namespace Tarnix::UI {

REGISTER_TYPE(SequenceDelayStateMachineBehaviour);
REGISTER_TYPE(SimpleAnimEventPS);
REGISTER_TYPE(AnimationPostProcessor);

void SequenceDelayStateMachineBehaviour::Describe(
    Fields<SequenceDelayStateMachineBehaviour>& fields) {
  using Self = SequenceDelayStateMachineBehaviour;
  fields.Optional("activationTriggerName", &Self::ActivationTriggerName);
  fields.Optional("offsetTime", &Self::OffsetTime);
  fields.Optional("delayTime", &Self::DelayTime);
}

void SequenceDelayStateMachineBehaviour::OnStateEnter(Animator& animator,
                                                      const AnimatorStateInfo& state, int) {
  // Starts from the time already elapsed in the state, so entering partway still gives the full
  // wait. With the default times, sibling 2 entering at 0 waits 0.1 + 2 * 0.1 = 0.3 seconds.
  // Siblings without this behaviour still take up a place.
  _triggerTime =
      Elapsed(state) + OffsetTime + static_cast<float>(animator.Owner().SiblingIndex()) * DelayTime;
}

void SequenceDelayStateMachineBehaviour::OnStateUpdate(Animator& animator,
                                                       const AnimatorStateInfo& state, int) {
  if (Elapsed(state) > _triggerTime) animator.SetTrigger(ActivationTriggerName);
}

void SimpleAnimEventPS::Describe(Fields<SimpleAnimEventPS>& fields) {
  fields.Optional("targetEffect", &SimpleAnimEventPS::TargetEffect);
  fields.Method("PlayEffect", &SimpleAnimEventPS::PlayEffect);
  fields.Method("StopEffect", &SimpleAnimEventPS::StopEffect);
}

void SimpleAnimEventPS::PlayEffect(int effectIndex) {
  // With an empty list the event does nothing, whatever its index.
  if (!TargetEffect.empty()) At(TargetEffect, effectIndex)->Play();
}

void SimpleAnimEventPS::StopEffect(int effectIndex) {
  if (!TargetEffect.empty()) At(TargetEffect, effectIndex)->Stop();
}

void AnimationPostProcessor::Describe(Fields<AnimationPostProcessor>& fields) {
  fields.Optional("alpha", &AnimationPostProcessor::_alpha);
  fields.Optional("target", &AnimationPostProcessor::_target);
}

void AnimationPostProcessor::Apply() {
  if (!_target) return;
  // The alpha is set before the object is activated, so it never appears with the previous value.
  _target->SetAlpha(_alpha);
  _target->Owner().SetActive(_alpha > 0);
}

}  // namespace Tarnix::UI
