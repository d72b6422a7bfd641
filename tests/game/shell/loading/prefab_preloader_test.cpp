#include "game/shell/loading/prefab_preloader.h"

#include "core/scene/animator_extensions.h"
#include "engine/animation/animator.h"
#include "tests/engine/animation/animation_fixture.h"

namespace Tarnix::Core::Initialization {
namespace {

using PrefabPreloaderTest = Testing::AnimationTest;

// A state of a graph can fill a pool while it lasts: the graph hears when every copy is in, and
// the preloader goes with the state, finished or not.
TEST_F(PrefabPreloaderTest, AStatePreloadsWhileItLastsAndTellsTheGraphWhenTheCopiesAreIn) {
  const auto subject = Instantiate(*Load("Animator: {graph: warmup}", {{"test/tile.yaml", ""},
                                                                       {"test/warmup.graph.yaml",
                                                                        R"(
triggers: [Leave, Again]
parameters: {Preloaded: bool}
states:
  Warming:
    behaviours:
      PrefabPreloaderStateMachineBehaviour:
        preloadData:
          amortizeOverMiliseconds: 0
          preloadedPrefabs: [{name: tile, preloadedAmount: 3, poolKey: warm_}]
        parameterName: Preloaded
    to: {Done: Leave}
  Done: {to: {Slow: Again}}
  Slow:
    behaviours:
      PrefabPreloaderStateMachineBehaviour:
        preloadData:
          delayMiliseconds: 60000
          preloadedPrefabs: [{name: tile, preloadedAmount: 3}]
    to: {Done: Leave}
)"}}));
  const auto animator = subject->GetComponent<Animator>();
  AnimatorExtensions::LateInitialize(*animator);
  ASSERT_TRUE(Testing::RunUntil([&] { return animator->GetBool("Preloaded"); }, 2));
  const Ref<PrefabPreloader> preloader = subject->GetComponent<PrefabPreloader>();
  ASSERT_TRUE(preloader);
  EXPECT_GE(preloader->Progress(), 1);
  EXPECT_EQ(preloader->GetTotalPreloadCount(), 3);

  animator->SetTrigger("Leave");
  Testing::RunFrames(2);
  EXPECT_FALSE(subject->GetComponent<PrefabPreloader>());

  // One that is still waiting to begin goes too, and nothing that it would have set is set.
  animator->SetBool("Preloaded", false);
  animator->SetTrigger("Again");
  Testing::RunFrames(2);
  ASSERT_TRUE(subject->GetComponent<PrefabPreloader>());
  EXPECT_LT(subject->GetComponent<PrefabPreloader>()->Progress(), 1);
  animator->SetTrigger("Leave");
  Testing::RunFrames(2);
  EXPECT_FALSE(subject->GetComponent<PrefabPreloader>());
  EXPECT_FALSE(animator->GetBool("Preloaded"));
}

}  // namespace
}  // namespace Tarnix::Core::Initialization
