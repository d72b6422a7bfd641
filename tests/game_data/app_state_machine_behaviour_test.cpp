#include "game_data/navigation/app_state_machine_behaviour.h"

#include <stdexcept>

#include "core/scene/animator_extensions.h"
#include "engine/animation/animator.h"
#include "engine/animation/graph_placement.h"
#include "tests/engine/animation/animation_fixture.h"
#include "tests/support/base/expected_log.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;

int stateCleanUps = 0;
int machineCleanUps = 0;
int cleanUpsAfterAFailedOne = 0;

/// A state and a sub-machine whose exit's own work fails.
class FailingExit final : public AppStateMachineBehaviour {
  void HandleStateExit() override { throw std::runtime_error("the exit failed"); }
  void HandleStateExitedOrDestroyed() override { ++stateCleanUps; }
  void HandleStateMachineExit() override { throw std::runtime_error("the exit failed"); }
  void HandleStateMachineExitedOrDestroyed() override { ++machineCleanUps; }
};
REGISTER_STATE_BEHAVIOUR(FailingExit, "failing_exit_flow");

/// A state whose own clean-up fails, before the one for a sub-machine.
class FailingCleanUp final : public AppStateMachineBehaviour {
  void HandleStateExitedOrDestroyed() override { throw std::runtime_error("the clean-up failed"); }
  void HandleStateMachineExitedOrDestroyed() override { ++cleanUpsAfterAFailedOne; }
};
REGISTER_STATE_BEHAVIOUR(FailingCleanUp, "failing_exit_flow");

class AppStateMachineBehaviourTest : public AnimationTest {};

// A state's clean-up runs on its exit even when the exit's own work throws, and both clean-ups run
// as it is destroyed even when the first throws: its listeners, waits and views would otherwise
// outlive it. The throws are logged.
TEST_F(AppStateMachineBehaviourTest, AStatesCleanUpRunsWhenTheWorkBeforeItThrows) {
  const auto subject = Instantiate(
      *Load("Animator: {graph: failing_exit_flow}", {{"test/failing_exit_flow.graph.yaml", R"(
triggers: [Leave]
states:
  Outer:
    behaviours: FailingExit
    states:
      Inner: {behaviours: FailingExit, to: {Rest: Leave}}
  Rest: {behaviours: FailingCleanUp}
)"}}));
  const auto animator = subject->GetComponent<Animator>();
  Core::AnimatorExtensions::LateInitialize(*animator);
  RunFrames(2);
  stateCleanUps = machineCleanUps = 0;
  ExpectLoggedError("the exit failed");
  animator->SetTrigger("Leave");
  RunFrames(2);
  EXPECT_EQ(animator->CurrentStatePath(), "Base Layer.Rest");
  // The inner state's behaviour and the sub-machine's, which hears the states inside it too.
  EXPECT_EQ(stateCleanUps, 2);
  EXPECT_EQ(machineCleanUps, 1);

  ExpectLoggedError("the clean-up failed");
  Destroy(*subject);
  RunFrames();
  EXPECT_EQ(cleanUpsAfterAFailedOne, 1);
}

}  // namespace
}  // namespace Tarnix::Game
