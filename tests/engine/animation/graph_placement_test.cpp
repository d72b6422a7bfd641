/*
 * Registers three state behaviours for graphs by name, builds one of those graphs, and checks that
 * the search reports the behaviour its graph leaves out and the one whose graph doesn't exist.
 */
#include "engine/animation/graph_placement.h"

#include "engine/animation/state_behaviour.h"
#include "engine/content/graph_placement_check.h"
#include "tests/engine/animation/animation_fixture.h"

namespace Tarnix {
namespace {

using namespace Testing;

// This one is placed, so it must not appear among the problems.
class Carried final : public StateBehaviour {};
REGISTER_STATE_BEHAVIOUR(Carried, "placement_flow");

class Forgotten final : public StateBehaviour {};
REGISTER_STATE_BEHAVIOUR(Forgotten, "placement_flow");

class Homeless final : public StateBehaviour {};
REGISTER_STATE_BEHAVIOUR(Homeless, "no_such_flow");

class GraphPlacementTest : public AnimationTest {};

TEST_F(GraphPlacementTest, NamesEachBehaviourThatItsGraphDoesNotPlace) {
  // On a sub-machine counts as placed, as it runs for every state inside.
  Load("Animator: {graph: placement_flow}", {{"test/placement_flow.graph.yaml", R"(
states:
  Outer:
    behaviours: Carried
    states: {Inner: {}}
)"}});
  const std::vector<std::string> problems = FindUnplacedBehaviours(GraphPlacement::All(), "");
  // The 16 and 19 below are where the two registrations stand in this source. Adding or removing
  // anything above them changes the expected text.
  const std::string file = __FILE__;
  EXPECT_EQ(problems,
            (std::vector<std::string>{
                file + ":16: no state of the graph 'placement_flow' places Forgotten",
                file + ":19: Homeless belongs on the graph 'no_such_flow', which there is not"}));
}

}  // namespace
}  // namespace Tarnix
