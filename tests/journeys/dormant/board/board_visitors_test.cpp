// The board scene's visitors: each walks from waypoint to waypoint on its graph, by way of the
// storehouse's pantry, and a counter that a house covers is one that nobody goes to.

#include <algorithm>
#include <string>
#include <vector>

#include "dormant/board/board_manager.h"
#include "dormant/board/cells/cell.h"
#include "dormant/board/modes/edit_modes.h"
#include "dormant/board/modes/game_modes.h"
#include "dormant/board/npcs/npc.h"
#include "dormant/board/npcs/npc_waypoint.h"
#include "dormant/board/scene/board_scene.h"
#include "engine/animation/animator.h"
#include "engine/graphics/camera.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "input/camera/camera_controller.h"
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
    scene = Scenes::FindComponent<BoardScene>();
    ASSERT_TRUE(scene);
    player.Wait(1);
  }

  /// Where the middle of a 2 by 2 footprint at (x, z) is on the screen.
  Vector2 ScreenPointOfFootprint(int x, int z) const {
    const Camera& camera = *scene->CameraController()->AttachedCamera();
    return Vector2(camera.WorldToScreenPoint({x + 0.5f, 0, z + 0.5f}));
  }
  Ref<Cell> CellOfItem(int itemId) const {
    for (const Ref<Cell>& cell : scene->Board()->BoardView()->GetComponentsInChildren<Cell>())
      if (cell->ItemId() == itemId) return cell;
    return nullptr;
  }
  void Carry(Core::IntVector2 from, Core::IntVector2 to) {
    player.PressAt(ScreenPointOfFootprint(from.x, from.y));
    player.MoveTo(ScreenPointOfFootprint(to.x, to.y), 0.3);
    player.Release();
    player.Wait(0.3);
  }

  Ref<BoardScene> scene;
};

// A house carried over a counter and a standing visitor: the counter leaves every query, the
// visitor goes; carried away again, the counter comes back.
TEST_F(BoardVisitorsJourney, AHouseCoversACounterAndDestroysAVisitorUnderIt) {
  Ref<NPCWaypoint> covered;
  for (const auto& waypoint : NPCWaypointManager::GetWaypointsOfType(NPCWaypointType::Counter))
    if (waypoint->Owner().Name() == "Fountain") covered = waypoint;
  ASSERT_TRUE(covered);
  const auto bystander = SceneObject::Create("Bystander");
  bystander->SetPosition(Vector3(2, 0, 2));
  const auto npc = bystander->AddComponent<NPC>();
  bool gone = false;
  const Subscription destroyed =
      npc->NPCDestroyedInstanceEvent.Subscribe(Closure([&](NPC&) { gone = true; }));

  const Ref<Cell> cottage = CellOfItem(101);  // 2 by 2, at (0, 0)
  ASSERT_TRUE(cottage);
  Carry({0, 0}, {2, 1});
  ASSERT_EQ(cottage->GridPosition(), Core::IntVector2(2, 1));
  EXPECT_FALSE(NPCWaypointManager::IsWaypointEnabled(*covered));
  EXPECT_TRUE(gone) << "the visitor under the house is gone";
  player.Screenshot("board_visitors_covered");

  Carry({2, 1}, {0, 0});
  ASSERT_EQ(cottage->GridPosition(), Core::IntVector2(0, 0));
  EXPECT_TRUE(NPCWaypointManager::IsWaypointEnabled(*covered));
}

// A visitor shops at a counter, carries its parcel to the pantry in front of the storehouse and
// faces it while it puts the parcel away, then looks for an exit.
TEST_F(BoardVisitorsJourney, AVisitorShopsAtACounterStoresItsParcelInThePantryAndFindsNoExit) {
  const auto counters = NPCWaypointManager::GetWaypointsOfType(NPCWaypointType::Counter);
  ASSERT_FALSE(counters.empty());
  const auto pantries = NPCWaypointManager::GetWaypointsOfType(NPCWaypointType::Pantry);
  ASSERT_EQ(pantries.size(), 1u) << "the storehouse's";
  const auto npc = Scenes::FindComponent<NPC>();
  ASSERT_TRUE(npc);
  const Ref<SceneObject> ada(&npc->Owner());
  const auto graph = npc->StateMachine();
  std::vector<std::string> states;
  const auto followUntil = [&](const std::string& wanted, double seconds) {
    return RunUntil(
        [&] {
          const std::string state(graph->CurrentStatePath());
          if (states.empty() || states.back() != state) states.push_back(state);
          return state == wanted;
        },
        seconds);
  };
  ASSERT_TRUE(followUntil("Base Layer.AtCounter", 10)) << states.back();
  EXPECT_NE(std::ranges::find(states, "Base Layer.WalkingToCounter"), states.end());
  const auto at = npc->CurrentWaypoint();
  ASSERT_TRUE(at);
  EXPECT_NE(std::ranges::find(counters, at), counters.end()) << "an enabled counter";
  EXPECT_NEAR(glm::distance(ada->Position(), at->Owner().Position()), 0, 1e-3f);
  player.Screenshot("board_visitors");

  const Ref<SceneObject> parcel = ada->FindChild("Figure/Parcel");
  ASSERT_TRUE(parcel);
  ASSERT_TRUE(followUntil("Base Layer.WalkingToPantry", 5)) << states.back();
  EXPECT_TRUE(parcel->IsActiveSelf()) << "carried to the pantry";
  ASSERT_TRUE(followUntil("Base Layer.AtPantry", 5)) << states.back();
  EXPECT_EQ(npc->CurrentWaypoint(), pantries[0]);
  EXPECT_NEAR(glm::distance(ada->Position(), pantries[0]->Owner().Position()), 0, 1e-3f);
  EXPECT_GT(ada->Forward().z, 0.99f) << "facing the storehouse's door";
  EXPECT_FALSE(parcel->IsActiveSelf()) << "put away";
  player.Screenshot("board_visitors_pantry");

  // The board has no exit, so its path request finds none.
  ASSERT_TRUE(followUntil("Base Layer.Lost", 5)) << states.back();
  EXPECT_EQ(graph->GetInteger("PathLength"), -1);
}

// The board's design mode holds every visitor where it stands, even one that was standing at a
// counter, hearing nothing, when the mode began: it starts no walk until the mode ends.
TEST_F(BoardVisitorsJourney, AVisitorAtACounterWhenTheDesignModeBeginsWaitsForItsEnd) {
  const auto npc = Scenes::FindComponent<NPC>();
  ASSERT_TRUE(npc);
  const Ref<SceneObject> ada(&npc->Owner());
  const auto graph = npc->StateMachine();
  ASSERT_TRUE(RunUntil([&] { return graph->CurrentStatePath() == "Base Layer.AtCounter"; }, 10));

  const auto modes = GameModes::GameModeManager::Instance();
  modes->EnableGameMode<GameModes::BoardDesignMode>();
  ASSERT_TRUE(NPCEventManager::IsNavigationPaused());
  const Vector3 held = ada->Position();
  player.Wait(2.5);  // longer than the longest shopping
  EXPECT_EQ(std::string(graph->CurrentStatePath()), "Base Layer.Paused");
  EXPECT_NEAR(glm::distance(ada->Position(), held), 0, 1e-3f) << "it walked in the design mode";
  player.Screenshot("board_visitors_held");

  modes->DisableCurrentGameMode();
  EXPECT_TRUE(RunUntil([&] { return glm::distance(ada->Position(), held) > 0.1f; }, 5))
      << "it walks on once the mode ends";
}

}  // namespace
}  // namespace Tarnix::CellBoard::NPCs
