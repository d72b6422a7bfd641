/*
 * Runs small authored animator graphs and checks the behaviours attached to their states: one
 * shows an object while its state lasts, the other ends the state by a trigger after a pause. Each
 * test instantiates a subject, calls LateInitialize on its animator and then advances time past
 * the pause. Minimum and maximum pause are equal, which makes the random length predictable.
 */
#include "core/scene/animator_extensions.h"
#include "tests/engine/animation/animation_fixture.h"

namespace Tarnix::Core {
namespace {

using StateBehavioursTest = Testing::AnimationTest;

TEST_F(StateBehavioursTest, AStateShowsItsObjectsUntilItsPauseIsOver) {
  const auto subject = Instantiate(*Load(R"(
Animator: {graph: idle}
children:
  Head: {children: {Wink: {active: false}}}
  Wink: {}
)",
                                         {{"test/idle.graph.yaml", R"(
triggers: [Rest]
states:
  Winking:
    behaviours:
      GameObjectEnableStateMachineBehavior: {objectName: [Missing, Wink]}
      RandomPauseLengthStateMachineBehavior:
        {pauseSecondsMin: 2, pauseSecondsMax: 2, triggerName: Rest}
    to: {Resting: Rest}
  Resting: {}
)"}}));
  const auto animator = subject->GetComponent<Animator>();
  // Of two objects of one name, the first depth first is the one shown, and the only one hidden.
  const auto wink = subject->FindChild("Head/Wink");
  const auto otherWink = subject->FindChild("Wink");
  EXPECT_TRUE(AnimatorExtensions::HasParameter(*animator, "Rest"));
  EXPECT_FALSE(
      AnimatorExtensions::HasParameterOfType(*animator, "Rest", AnimatorParameterType::Bool));

  AnimatorExtensions::LateInitialize(*animator);
  // The pause is 2 seconds: at 1.9 the object is still shown, and at 2.1 the trigger has moved the
  // graph on to Resting. The name "Missing" matches no object and does not keep Wink from being
  // shown.
  Testing::RunSeconds(1.9);
  EXPECT_TRUE(wink->IsActiveSelf());
  Testing::RunSeconds(0.2);
  EXPECT_FALSE(wink->IsActiveSelf());
  EXPECT_TRUE(otherWink->IsActiveSelf());
}

TEST_F(StateBehavioursTest, APauseWithoutATriggerWaitsAndSetsNothing) {
  const auto subject = Instantiate(*Load("Animator: {graph: idle}", {{"test/idle.graph.yaml", R"(
triggers: [Rest]
states:
  Waiting:
    behaviours:
      RandomPauseLengthStateMachineBehavior: {pauseSecondsMin: 0.5, pauseSecondsMax: 0.5}
    to: {Resting: Rest}
  Resting: {}
)"}}));
  const auto animator = subject->GetComponent<Animator>();
  AnimatorExtensions::LateInitialize(*animator);
  Testing::RunSeconds(1);
  // One second is twice the pause. The graph would leave on Rest, so still being in Waiting shows
  // that the trigger was not set.
  EXPECT_TRUE(animator->CurrentStateInfo().IsName("Waiting"));
}

}  // namespace
}  // namespace Tarnix::Core
