#pragma once

#include <string>
#include <vector>

#include "engine/animation/state_behaviour.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "ui/animation/prefab_editor_events.h"

// Helpers for graphs and clips. Only content names them.

namespace Tarnix::UI {

/// Fires a trigger after a delay that grows with the object's place among its siblings, so that a
/// row of items starts one after another.
class SequenceDelayStateMachineBehaviour final : public StateBehaviour {
 public:
  static void Describe(Fields<SequenceDelayStateMachineBehaviour>& fields);

  void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int) override;
  /// Sets the trigger at every update once the delay has passed.
  void OnStateUpdate(Animator& animator, const AnimatorStateInfo& state, int) override;

  std::string ActivationTriggerName = "SetupComplete";
  /// Seconds before the first of the row.
  float OffsetTime = 0.1f;
  /// Seconds between one of the row and the next.
  float DelayTime = 0.1f;

 private:
  static float Elapsed(const AnimatorStateInfo& state) {
    return state.normalizedTime * state.length;
  }

  float _triggerTime = 0;
};

/// Lets a clip's events start and stop particle systems by their number.
class SimpleAnimEventPS final : public Behaviour {
 public:
  static void Describe(Fields<SimpleAnimEventPS>& fields);

  void PlayEffect(int effectIndex);
  void StopEffect(int effectIndex);

  /// The systems that the clip's events name by their place, set on the template.
  std::vector<Ref<ParticleSystem>> TargetEffect;
};

/// Passes an animated alpha on to a canvas group, whose object is inactive while that is 0.
class AnimationPostProcessor final : public Behaviour,
                                     public IPrefabEditorAnimationModeChangedHandler {
 public:
  static void Describe(Fields<AnimationPostProcessor>& fields);

  void OnWake() override { Apply(); }
  void OnEnable() override { Apply(); }
  /// After the animator has written the clip's values.
  void OnFieldsChanged() override { Apply(); }
  void OnAnimationModeChanged() override { Apply(); }

 private:
  void Apply();

  float _alpha = 0;
  Ref<CanvasGroup> _target;
};

}  // namespace Tarnix::UI
