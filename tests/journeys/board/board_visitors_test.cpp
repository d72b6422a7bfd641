// The board scene's visitors: each walks from waypoint to waypoint on its graph, and a counter
// that a house covers is one that nobody goes to.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "legacy/board/npcs/npc.h"
#include "legacy/board/npcs/npc_waypoint.h"
#include "tests/support/ui/view_test.h"

namespace Tarnix::CellBoard::NPCs {
namespace {

using namespace Testing;

class BoardVisitorsJourney : public ViewTest {
 protected:
  BoardVisitorsJourney() : ViewTest(DrawingEngineOptions()) {}
  void SetUp() override {
    ViewTest::SetUp();
    StartViews("board");
  }
};

// The visitor's state machine is sampled until it reaches the counter, and the states it went
// through are checked afterwards.
TEST_F(BoardVisitorsJourney, AVisitorHeadsForACounterArrivesAndWaitsThere) {
  const auto counters = NPCWaypointManager::GetWaypointsOfType(NPCWaypointType::Counter);
  ASSERT_FALSE(counters.empty());
  const auto npc = Scenes::FindComponent<NPC>();
  ASSERT_TRUE(npc);
  const Ref<SceneObject> ada(&npc->Owner());
  const auto graph = npc->StateMachine();
  std::vector<std::string> states;
  const bool waited = RunUntil(
      [&] {
        const std::string state(graph->CurrentStatePath());
        // Only a change of state is recorded, so many samples of walking followed by one at the
        // counter leave two entries. Recording comes before the return, so the last state is there
        // for the failure message.
        if (states.empty() || states.back() != state) states.push_back(state);
        return state == "Base Layer.AtCounter";
      },
      10);
  ASSERT_TRUE(waited) << states.back();
  // Waiting at a counter alone would also pass for a visitor that began there; this demands the
  // walk.
  EXPECT_NE(std::ranges::find(states, "Base Layer.WalkingToCounter"), states.end());
  const auto at = npc->CurrentWaypoint();
  ASSERT_TRUE(at);
  // The counter must be among those listed before the run began.
  EXPECT_NE(std::ranges::find(counters, at), counters.end()) << "an enabled counter";
  // Arrival means standing on the waypoint itself, within a thousandth of a unit.
  EXPECT_NEAR(glm::distance(ada->Position(), at->Owner().Position()), 0, 1e-3f);
  player.Screenshot("board_visitors");
}

}  // namespace
}  // namespace Tarnix::CellBoard::NPCs
