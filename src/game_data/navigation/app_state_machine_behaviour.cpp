#include "game_data/navigation/app_state_machine_behaviour.h"

#include "base/function_ref.h"

namespace Tarnix::Game {

namespace {

/// The work, then the clean-up, which runs even when that work throws: the state's listeners,
/// waits and views would otherwise outlive it. The throw goes on to the graph, which logs it.
void AfterwardsCleanUp(FunctionRef<void()> work, FunctionRef<void()> cleanUp) {
  try {
    work();
  } catch (...) {
    cleanUp();
    throw;
  }
  cleanUp();
}

}  // namespace

void AppStateMachineBehaviour::OnStateEnter(Animator& animator, const AnimatorStateInfo&, int) {
  _animatorWrapper.SetAnimator(&animator);
  HandleStateEntered();
}

void AppStateMachineBehaviour::OnStateExit(Animator& animator, const AnimatorStateInfo&, int) {
  _animatorWrapper.SetAnimator(&animator);
  AfterwardsCleanUp([&] { HandleStateExit(); }, [&] { HandleStateExitedOrDestroyed(); });
}

void AppStateMachineBehaviour::OnStateMachineEnter(Animator& animator, int) {
  _animatorWrapper.SetAnimator(&animator);
  HandleStateMachineEntered();
}

void AppStateMachineBehaviour::OnStateMachineExit(Animator& animator, int) {
  _animatorWrapper.SetAnimator(&animator);
  AfterwardsCleanUp([&] { HandleStateMachineExit(); },
                    [&] { HandleStateMachineExitedOrDestroyed(); });
}

void AppStateMachineBehaviour::OnDestroy() {
  AfterwardsCleanUp([&] { HandleStateExitedOrDestroyed(); },
                    [&] { HandleStateMachineExitedOrDestroyed(); });
}

}  // namespace Tarnix::Game
