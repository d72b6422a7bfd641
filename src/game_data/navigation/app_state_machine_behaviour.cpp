#include "game_data/navigation/app_state_machine_behaviour.h"

namespace Tarnix::Game {

void AppStateMachineBehaviour::OnStateEnter(Animator& animator, const AnimatorStateInfo&, int) {
  _animatorWrapper.SetAnimator(&animator);
  HandleStateEntered();
}

void AppStateMachineBehaviour::OnStateExit(Animator& animator, const AnimatorStateInfo&, int) {
  _animatorWrapper.SetAnimator(&animator);
  HandleStateExit();
  HandleStateExitedOrDestroyed();
}

void AppStateMachineBehaviour::OnStateMachineEnter(Animator& animator, int) {
  _animatorWrapper.SetAnimator(&animator);
  HandleStateMachineEntered();
}

void AppStateMachineBehaviour::OnStateMachineExit(Animator& animator, int) {
  _animatorWrapper.SetAnimator(&animator);
  HandleStateMachineExit();
  HandleStateMachineExitedOrDestroyed();
}

void AppStateMachineBehaviour::OnDestroy() {
  HandleStateExitedOrDestroyed();
  HandleStateMachineExitedOrDestroyed();
}

}  // namespace Tarnix::Game
