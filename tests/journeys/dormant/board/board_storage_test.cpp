// The board scene's storehouse: the Garden Pantry gives board storage the capacity of its type,
// offers the visitors its pantry, and shows a bubble that a tap reaches and that the plain storage
// answers with nothing.

#include <string>
#include <utility>

#include "base/format.h"
#include "dormant/board/board_manager.h"
#include "dormant/board/cells/cell.h"
#include "dormant/board/cta/cta_behaviour.h"
#include "dormant/board/effects/cell_effects.h"
#include "dormant/board/modes/game_modes.h"
#include "dormant/board/npcs/npc_waypoint.h"
#include "dormant/board/scene/board_scene.h"
#include "dormant/board/storage/board_storage_manager.h"
#include "dormant/board/storage/storage_cell.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/physics/collider.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "input/camera/camera_controller.h"
#include "tests/support/engine/scene_at_size_test.h"
#include "tests/support/ui/view_test.h"

namespace Tarnix::CellBoard {
namespace {

using namespace Testing;

constexpr int kPantryItem = 104;
constexpr int kPantryStorageType = 1;
constexpr int kPantryCapacity = 40;

/// Hears the taps that reach a bubble, beside its own responder.
struct TapEar final : Component {
  static void Describe(Fields<TapEar>& fields) { fields.Method("OnObjectTapEnded", &TapEar::Hear); }
  void Hear() { ++taps; }
  int taps = 0;
};

class BoardStorageJourney : public ViewTest, public ::testing::WithParamInterface<Vector2Int> {
 protected:
  BoardStorageJourney() : ViewTest(DrawnAt(GetParam())) {}

  void SetUp() override {
    ViewTest::SetUp();
    StartViews("board");
    scene = Scenes::FindComponent<BoardScene>();
    ASSERT_TRUE(scene);
    player.Wait(1);
    for (const Ref<Cell>& cell : scene->Board()->BoardView()->GetComponentsInChildren<Cell>()) {
      if (cell->ItemId() == kPantryItem) pantry = cell;
    }
    ASSERT_TRUE(pantry);
    storage = pantry->GetComponent<StorageCellBehaviour>();
    ASSERT_TRUE(storage) << "its item's behaviours put it on the cell";
  }

  std::string Size() const { return Format("{0}x{1}", GetParam().x, GetParam().y); }
  Vector2 ScreenPointOf(Vector3 world) const {
    return Vector2(scene->CameraController()->AttachedCamera()->WorldToScreenPoint(world));
  }

  Ref<BoardScene> scene;
  Ref<Cell> pantry;
  Ref<StorageCellBehaviour> storage;
};

// The pantry is the board's only storage building: its item's sub-category is the type it serves,
// its capacity is the type's, and a type with no building has none.
TEST_P(BoardStorageJourney, ThePantrysCapacityIsItsStorageTypes) {
  EXPECT_TRUE(storage->IsEnabled());
  EXPECT_EQ(scene->Board()->BoardView()->GetComponentsInChildren<StorageCellBehaviour>().size(), 1u)
      << "the houses aren't storage buildings";
  EXPECT_EQ(storage->StorageType(), kPantryStorageType);
  EXPECT_EQ(storage->GetCapacity(), kPantryCapacity);

  const Ref<BoardStorageManager> boardStorage = BoardStorageManager::Instance();
  EXPECT_EQ(boardStorage->Owner().Name(), "BoardStorage") << "the scene's own, not a new one";
  EXPECT_EQ(boardStorage->GetStorageCellForType(kPantryStorageType), storage);
  EXPECT_EQ(boardStorage->GetDefaultStorageCell(), storage);
  EXPECT_EQ(boardStorage->GetCapacityForType(kPantryStorageType), kPantryCapacity);
  EXPECT_EQ(storage->Model()->StorageCapacity(), kPantryCapacity);
  EXPECT_EQ(boardStorage->GetCapacityForType(kPantryStorageType + 1), 0);
  EXPECT_EQ(storage->Model()->CellId(), pantry->CellId());
  EXPECT_EQ(storage->Model()->ItemId(), kPantryItem);

  // Its pantry, one unit in front of its door, is among the visitors' destinations.
  const auto pantries = NPCs::NPCWaypointManager::GetWaypointsOfType(NPCs::NPCWaypointType::Pantry);
  ASSERT_EQ(pantries.size(), 1u);
  EXPECT_EQ(pantries[0]->Owner().Name(), "PantryWaypoint");
  EXPECT_EQ(pantries[0]->Owner().Parent(), &pantry->Owner());
  EXPECT_NEAR(glm::distance(pantries[0]->Owner().Position(),
                            pantry->Owner().Position() + Vector3(0, 0, -1)),
              0, 1e-4f);
}

// The bubble stands in the container over the roof, on the bubbles' layer, and hands its tap to
// the building, which does nothing with it: no house is carried, nothing is said, the mode and
// the bubble stay.
TEST_P(BoardStorageJourney, ThePantrysBubbleTakesATapAndThePlainStorageDoesNothingWithIt) {
  const Ref<CTATappableBehaviour> cta = storage->CTA();
  player.WaitUntil("the bubble is up", [&] { return bool(cta->CTAObject()); });
  const Ref<SceneObject> bubble = cta->CTAObject();
  EXPECT_EQ(cta->CurrentCTAState(), "pantry");
  ASSERT_TRUE(bubble->Parent());
  EXPECT_EQ(bubble->Parent()->Name(), "CTAContainer");
  EXPECT_TRUE(bubble->IsActiveInHierarchy());
  EXPECT_EQ(bubble->Layer(), Layers::kCtas);
  const Ref<CTATapResponder> responder = bubble->GetComponent<CTATapResponder>();
  ASSERT_TRUE(responder);
  EXPECT_EQ(responder->OnTapDelegate, Ref<ICTATap>(storage));
  player.Screenshot("board_storage_" + Size());

  const Ref<TapEar> ear = bubble->AddComponent<TapEar>();
  const Ref<BoxCollider> box = bubble->GetComponent<BoxCollider>();
  ASSERT_TRUE(box);
  // Low in the box that catches its taps, where the bubble stands over whatever lies behind it.
  const auto tapBubble = [&] {
    player.TapAt(ScreenPointOf(bubble->TransformPoint(box->Center() - Vector3(0, 0.15f, 0))));
    player.Wait(0.3);
  };
  tapBubble();
  EXPECT_EQ(ear->taps, 1) << "the tap reached the bubble";
  EXPECT_FALSE(scene->CarriedCell());
  EXPECT_EQ(pantry->GridPosition(), Core::IntVector2(2, 3));
  EXPECT_TRUE(player.SeesText("Drag a house to move it")) << "nothing was picked up or dropped";
  EXPECT_TRUE(GameModes::GameMode::IsActive<GameModes::LocalBoardMode>());
  EXPECT_EQ(cta->CTAObject(), bubble);
  EXPECT_EQ(cta->CurrentCTAState(), "pantry");

  // A touch on its walls carries the pantry, bubble and all, to stand in front of the shed.
  player.PressAt(ScreenPointOf(pantry->PivotWorldPosition() + Vector3(0, 0.3f, -0.3f)));
  player.MoveTo(ScreenPointOf({4, 0.3f, 1.7f}), 0.3);
  EXPECT_EQ(scene->CarriedCell(), pantry);
  player.Release();
  player.Wait(0.3);
  ASSERT_EQ(pantry->GridPosition(), Core::IntVector2(4, 2));
  EXPECT_EQ(ear->taps, 1);
  EXPECT_EQ(cta->CTAObject(), bubble);
  player.Screenshot("board_storage_moved_" + Size());

  // The shed stands behind the bubble now, and the bubble still takes the tap alone.
  tapBubble();
  EXPECT_EQ(ear->taps, 2);
  EXPECT_FALSE(scene->CarriedCell());
  EXPECT_TRUE(player.SeesText("The Garden Pantry has a new place")) << "the shed wasn't touched";
}

// In focus the pantry is drawn alone; back out of it, its pantry and its bubble are on their own
// layers again, so the visitors can still stand at its door and the bubble still takes taps.
TEST_P(BoardStorageJourney, AfterFocusThePantrysWaypointAndBubbleKeepTheirLayers) {
  const Ref<CTATappableBehaviour> cta = storage->CTA();
  player.WaitUntil("the bubble is up", [&] { return bool(cta->CTAObject()); });
  const auto pantries = NPCs::NPCWaypointManager::GetWaypointsOfType(NPCs::NPCWaypointType::Pantry);
  ASSERT_EQ(pantries.size(), 1u);
  const Ref<NPCs::NPCWaypoint> door = pantries[0];

  // The pantry is the fourth cell that the flights visit.
  for (int visit = 0; visit < 4; ++visit) {
    scene->VisitNextCell();
    player.WaitUntil("the flight has arrived", [&] { return player.SeesText("Here is"); });
  }
  EXPECT_TRUE(player.SeesText("Here is the Garden Pantry"));
  scene->ToggleFocus();
  ASSERT_TRUE(scene->Focus());
  EXPECT_EQ(scene->Focus()->GetComponent<Cell>(), pantry);
  player.Wait(0.3);
  EXPECT_EQ(pantry->Owner().Layer(), Layers::FromName("Focus"));
  player.Screenshot("board_storage_focus_" + Size());
  scene->ToggleFocus();
  EXPECT_EQ(pantry->Owner().Layer(), Layers::kCells);

  EXPECT_EQ(door->Owner().Layer(), Layers::kWaypoints);
  EXPECT_FALSE(door->IsInsideCell());
  EXPECT_EQ(cta->CTAObject()->Layer(), Layers::kCtas);
  for (const auto& part : cta->CTAObject()->GetComponentsInChildren<SpriteRenderer>()) {
    EXPECT_EQ(part->Owner().Layer(), Layers::kCtas) << part->Owner().Name();
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, BoardStorageJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768)));

}  // namespace
}  // namespace Tarnix::CellBoard
