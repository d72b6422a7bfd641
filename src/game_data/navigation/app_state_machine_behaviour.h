#pragma once

#include "engine/animation/state_behaviour.h"
#include "game_data/navigation/animator_wrapper.h"

namespace Tarnix::Game {

/// Base of every state of the application's graph and of a room's.
class AppStateMachineBehaviour : public StateBehaviour {
 public:
  void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer) final;
  void OnStateExit(Animator& animator, const AnimatorStateInfo& state, int layer) final;
  void OnStateMachineEnter(Animator& animator, int pathHash) final;
  void OnStateMachineExit(Animator& animator, int pathHash) final;
  void OnDestroy() final;

 protected:
  AnimatorWrapper& GetAnimatorWrapper() { return _animatorWrapper; }
  const AnimatorWrapper& GetAnimatorWrapper() const { return _animatorWrapper; }

  virtual void HandleStateEntered() {}
  /// Only on a real exit.
  virtual void HandleStateExit() {}
  /// The place to clean up. It also runs for a state that was never entered, nor given its
  /// collaborators.
  virtual void HandleStateExitedOrDestroyed() {}

  // The same for a behaviour on a sub-machine.
  virtual void HandleStateMachineEntered() {}
  virtual void HandleStateMachineExit() {}
  virtual void HandleStateMachineExitedOrDestroyed() {}

 private:
  AnimatorWrapper _animatorWrapper;
};

}  // namespace Tarnix::Game
