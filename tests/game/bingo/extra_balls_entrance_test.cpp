#include "engine/animation/animator.h"
#include "tests/game/bingo/room_graph_fixture.h"

namespace Tarnix::Game::Bingo {
namespace {

using ::Tarnix::Testing::RunFrames;

class ExtraBallsEntranceTest : public RoomGraphTest {
 protected:
  /// The note that more balls are on offer, left for itself and entered again in one step.
  Ref<Animator> EntranceGraph() {
    return RoomGraph(R"(
triggers: [Begin, Again, ExtraBallsEntranceFinished]
states:
  Rest: {to: {Entrance: Begin}}
  Entrance:
    behaviours: ExtraBallsEntranceStateMachineBehaviour
    to: {Entrance: Again, Done: ExtraBallsEntranceFinished}
  Done: {to: {Entrance: Begin}}
)");
  }
};

// A note left and entered again within a frame is a new note: the wait that the leaving stopped
// calls back next frame all the same, and once moved the room on at once, long before the new
// note's own time was up.
TEST_F(ExtraBallsEntranceTest, ANoteEnteredAgainKeepsItsOwnTime) {
  const auto animator = EntranceGraph();
  animator->SetTrigger("Begin");
  RunFrames(3);
  ASSERT_EQ(animator->CurrentStatePath(), "Base Layer.Entrance");
  ::Tarnix::Testing::RunSeconds(0.5);
  animator->SetTrigger("Again");
  RunFrames(4);
  EXPECT_EQ(animator->CurrentStatePath(), "Base Layer.Entrance") << "the stale wait moved on";
  ::Tarnix::Testing::RunSeconds(2);
  EXPECT_EQ(animator->CurrentStatePath(), "Base Layer.Done") << "the new wait moves on";
}

}  // namespace
}  // namespace Tarnix::Game::Bingo
