#include "core/lifecycle/application_lifecycle_utils.h"
#include "core/scene/animator_extensions.h"
#include "engine/animation/animator.h"
#include "engine/runtime/time.h"
#include "game/bingo/clock/simulated_time.h"
#include "game/bingo/post_game/post_game_side_states.h"
#include "game_data/app_constants.h"
#include "protocol/messages/bingo/app_constants.gen.h"
#include "tests/game/bingo/room_graph_fixture.h"
#include "tests/support/base/expected_log.h"

namespace Tarnix::Game::Bingo {
namespace {

using ::Tarnix::Testing::RunFrames;

class PostGameDelayTest : public RoomGraphTest {
 protected:
  /// The room's graph from its last ball to its results, on the round clock.
  Ref<Animator> DelayGraph() {
    return RoomGraph(R"(
triggers: [Begin, PostGameViewDelayFinished]
states:
  Rest: {to: {Delay: Begin}}
  Delay:
    behaviours: PostGameViewDelayStateMachineBehaviour
    to: {Done: PostGameViewDelayFinished}
  Done: {to: {Delay: Begin}}
)");
  }
};

// A catch-up pays the delay before the reward dialog at once, inside the state's entry, before the
// state has kept the wait's handle: the room moves on all the same, where it once stayed for good.
TEST_F(PostGameDelayTest, TheDelayBeforeTheRewardsEndsAlsoWhenACatchUpPaysForIt) {
  const auto animator = DelayGraph();

  engine->SetPaused(true);
  Time::Skip(30);
  engine->SetPaused(false);
  ASSERT_GT(SimulatedTime::SimulatedTimeLeftThisFrame(), 10);
  animator->SetTrigger("Begin");
  RunFrames(4);
  EXPECT_EQ(animator->CurrentStatePath(), "Base Layer.Done");
}

// The delay before the results is the server's: a second is kept, and one of days, which would
// hold the room with its buttons off, is refused and logged, and the results come at once.
TEST_F(PostGameDelayTest, ADelayBeforeTheResultsLongerThanAnyPauseIsRefused) {
  const auto animator = DelayGraph();
  const auto constants = New<AppConstantsMessage>();
  AppConstants::Instance()->SetData(constants);
  constants->postGameViewDelay = 1;
  animator->SetTrigger("Begin");
  RunFrames(3);
  EXPECT_EQ(animator->CurrentStatePath(), "Base Layer.Delay") << "a second is waited";
  ::Tarnix::Testing::RunSeconds(1.1);
  EXPECT_EQ(animator->CurrentStatePath(), "Base Layer.Done");

  constants->postGameViewDelay = 3e6f;
  animator->SetTrigger("Begin");
  RunFrames(4);
  EXPECT_EQ(animator->CurrentStatePath(), "Base Layer.Done");
  EXPECT_EQ(::Tarnix::Testing::CountLogged("before the results"), 1);
}

}  // namespace
}  // namespace Tarnix::Game::Bingo
