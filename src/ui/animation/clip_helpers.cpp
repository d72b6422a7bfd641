#include "base/lists.h"
#include "engine/animation/animator.h"
#include "engine/graphics/particle_system.h"
#include "engine/ui/canvas_group.h"

namespace Tarnix::UI {

// Helpers for graphs and clips. Only content names them.

/// Fires a trigger after a delay that grows with the object's place among its siblings, so that a
/// row of items starts one after another.
class SequenceDelayStateMachineBehaviour final : public StateBehaviour {
 public:
  static void Describe(Fields<SequenceDelayStateMachineBehaviour>& fields) {
    using Self = SequenceDelayStateMachineBehaviour;
    fields.Optional("activationTriggerName", &Self::_activationTriggerName);
    fields.Optional("offsetTime", &Self::_offsetTime);
    fields.Optional("delayTime", &Self::_delayTime);
  }

  void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int) override {
    _triggerTime = Elapsed(state) + _offsetTime + animator.Owner().SiblingIndex() * _delayTime;
  }

  void OnStateUpdate(Animator& animator, const AnimatorStateInfo& state, int) override {
    if (Elapsed(state) > _triggerTime) animator.SetTrigger(_activationTriggerName);
  }

 private:
  static float Elapsed(const AnimatorStateInfo& state) {
    return state.normalizedTime * state.length;
  }

  std::string _activationTriggerName = "SetupComplete";
  float _offsetTime = 0.1f;
  float _delayTime = 0.1f;
  float _triggerTime = 0;
};

/// Lets a clip's events start and stop particle systems by their number.
class SimpleAnimEventPS final : public Behaviour {
 public:
  static void Describe(Fields<SimpleAnimEventPS>& fields) {
    fields.Optional("targetEffect", &SimpleAnimEventPS::_targetEffect);
    fields.Method("PlayEffect", &SimpleAnimEventPS::PlayEffect);
    fields.Method("StopEffect", &SimpleAnimEventPS::StopEffect);
  }

  void PlayEffect(int effectIndex) {
    if (!_targetEffect.empty()) At(_targetEffect, effectIndex)->Play();
  }

  void StopEffect(int effectIndex) {
    if (!_targetEffect.empty()) At(_targetEffect, effectIndex)->Stop();
  }

 private:
  std::vector<Ref<ParticleSystem>> _targetEffect;
};

/// Passes an animated alpha on to a canvas group, whose object is inactive while that is 0.
class AnimationPostProcessor final : public Behaviour {
 public:
  static void Describe(Fields<AnimationPostProcessor>& fields) {
    fields.Optional("alpha", &AnimationPostProcessor::_alpha);
    fields.Optional("target", &AnimationPostProcessor::_target);
  }

  void OnWake() override { Apply(); }
  void OnEnable() override { Apply(); }
  void OnFieldsChanged() override { Apply(); }

 private:
  void Apply() {
    if (!_target) return;
    _target->SetAlpha(_alpha);
    _target->Owner().SetActive(_alpha > 0);
  }

  float _alpha = 0;
  Ref<CanvasGroup> _target;
};

REGISTER_TYPE(SequenceDelayStateMachineBehaviour);
REGISTER_TYPE(SimpleAnimEventPS);
REGISTER_TYPE(AnimationPostProcessor);

}  // namespace Tarnix::UI
