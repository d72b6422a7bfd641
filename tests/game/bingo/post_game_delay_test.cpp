#include "core/lifecycle/application_lifecycle_utils.h"
#include "core/scene/animator_extensions.h"
#include "engine/animation/animator.h"
#include "engine/runtime/time.h"
#include "game/bingo/clock/simulated_time.h"
#include "game/bingo/post_game/post_game_side_states.h"
#include "tests/engine/animation/animation_fixture.h"

namespace Tarnix::Game::Bingo {
namespace {

using PostGameDelayTest = ::Tarnix::Testing::AnimationTest;
using ::Tarnix::Testing::RunFrames;

// A catch-up pays the delay before the reward dialog at once, inside the state's entry, before the
// state has kept the wait's handle: the room moves on all the same, where it once stayed for good.
TEST_F(PostGameDelayTest, TheDelayBeforeTheRewardsEndsAlsoWhenACatchUpPaysForIt) {
  const auto subject =
      Instantiate(*Load("Animator: {graph: bingo_room}", {{"test/bingo_room.graph.yaml", R"(
triggers: [Begin, PostGameViewDelayFinished]
states:
  Rest: {to: {Delay: Begin}}
  Delay:
    behaviours: PostGameViewDelayStateMachineBehaviour
    to: {Done: PostGameViewDelayFinished}
  Done: {}
)"}}));
  Core::ApplicationLifecycleUtils::Initialize();
  ScaledRealtimeManager::Initialize();
  SimulatedTime::Initialize();
  const auto animator = subject->GetComponent<Animator>();
  Core::AnimatorExtensions::LateInitialize(*animator);
  RunFrames(2);

  engine->SetPaused(true);
  Time::Skip(30);
  engine->SetPaused(false);
  ASSERT_GT(SimulatedTime::SimulatedTimeLeftThisFrame(), 10);
  animator->SetTrigger("Begin");
  RunFrames(4);
  EXPECT_EQ(animator->CurrentStatePath(), "Base Layer.Done");
}

}  // namespace
}  // namespace Tarnix::Game::Bingo
