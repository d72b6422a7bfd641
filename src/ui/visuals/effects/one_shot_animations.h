#pragma once

#include <string>

#include "engine/animation/state_behaviour.h"
#include "engine/forward.h"
#include "engine/scene/component.h"

namespace Tarnix::UI {

class IAnimatedObject : public virtual Object {
 public:
  virtual void Play() = 0;
  virtual void AnimationFinished() = 0;
};

/// Marks the state whose end is the end of a one-shot animation. A graph has exactly one.
class OneShotAnimationStateMachineBehaviour final : public StateBehaviour {
 public:
  void OnStateExit(Animator&, const AnimatorStateInfo&, int) override;

  Ref<IAnimatedObject> controller;
};

/// Destroys its object, or returns it to the default pool, when its animation has played; at once
/// if it has none.
class OneShotAnimatedObject final : public Component, public IAnimatedObject {
 public:
  static void Describe(Fields<OneShotAnimatedObject>& fields);

  void Play() override;
  void AnimationFinished() override { DestroyThisObject(); }
  void DestroyThisObject();

 private:
  Ref<Animator> _animator;  // its object's, unless given

 public:
  std::string prefabName;  // the pool key
  int poolLimit = 0;
  bool shouldPool = false;
};

/// Plays a built-in graph once on its object, with an animator of its own, and then removes both
/// itself and that.
class OneShotAnimation final : public Component, public IAnimatedObject {
 public:
  static void Describe(Fields<OneShotAnimation>& fields);

  void Play() override;
  void AnimationFinished() override { Destroy(*this); }
  void OnWake() override;
  void OnDestroy() override;

  std::string animationControllerPath;

 private:
  Ref<Animator> _animator;
};

/// Destroys the animator's object when its state is entered.
class SelfDestructionStateMachineBehaviour final : public StateBehaviour {
 public:
  void OnStateEnter(Animator& animator, const AnimatorStateInfo&, int) override;
};

/// Destroys the animator's object when its state's clip has played once.
class SelfDestructWhenAnimationDoneStateMachineBehaviour final : public StateBehaviour {
 public:
  static bool AnimationDone(const AnimatorStateInfo& stateInfo) {
    return stateInfo.normalizedTime >= 1;
  }

  void OnStateUpdate(Animator& animator, const AnimatorStateInfo& stateInfo, int) override;
};

/// Shifts the animator's object in the world for the time of its state. An object put away in the
/// state gets no exit; entered again while it still stands where the shift put it, it keeps the
/// start it had rather than taking a second shift.
class OffsetStateMachineBehaviour final : public StateBehaviour {
 public:
  static void Describe(Fields<OffsetStateMachineBehaviour>& fields);

  void OnStateEnter(Animator& animator, const AnimatorStateInfo&, int) override;
  void OnStateExit(Animator& animator, const AnimatorStateInfo&, int) override;

 private:
  Vector3 offset{0};
  Vector3 _startPosition{0};
  bool _shifted = false;  // from an enter to its exit
};

/// Starts a clip player after a random delay, so that copies don't move in step. Put away during
/// the delay, it waits a new one once it is back.
class LegacyAnimationStartRandom final : public Behaviour {
 public:
  static void Describe(Fields<LegacyAnimationStartRandom>& fields);

  void OnStart() override;
  void OnEnable() override;

 private:
  Routine PlayAfterDelay();

  float minStartDelay = 0;
  float maxStartDelay = 0.5f;
  Ref<ClipPlayer> animaton;
  bool _waiting = false;  // from the start until the clip was played
  RoutineHandle _wait;
};

}  // namespace Tarnix::UI
