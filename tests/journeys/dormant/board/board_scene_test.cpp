// The board scene: a person pans and zooms the garden board, flies from house to house, and
// carries a house about, watching the slots under it light up.

#include "dormant/board/scene/board_scene.h"

#include "base/format.h"
#include "client/context/game_context_controller.h"
#include "client/i_change_event_controller.h"
#include "core/events/event_manager.h"
#include "dormant/board/background_scene_manager.h"
#include "dormant/board/board_manager.h"
#include "dormant/board/cells/board_position_finder.h"
#include "dormant/board/cells/cell.h"
#include "dormant/board/cells/cell_item.h"
#include "dormant/board/cta/cta_behaviour.h"
#include "dormant/board/effects/cell_effects.h"
#include "dormant/board/effects/highlight_grid_on_cell_drag.h"
#include "dormant/board/expansions/expansion_feature_model.h"
#include "dormant/board/expansions/expansion_signs.h"
#include "dormant/board/grid/editable_item.h"
#include "dormant/board/grid/grid.h"
#include "dormant/board/grid/grid_highlight.h"
#include "dormant/board/ground/board_ground.h"
#include "dormant/board/model/expansion_list.h"
#include "dormant/board/modes/edit_modes.h"
#include "dormant/board/modes/game_modes.h"
#include "dormant/board/npcs/board_pathfinder.h"
#include "dormant/board/same_category_position_finder.h"
#include "dormant/board/walls/board_walls.h"
#include "dormant/board/walls/wall_decorations.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/frame_renderer.h"
#include "engine/graphics/material.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/graphics/post_effect.h"
#include "engine/graphics/renderer.h"
#include "engine/graphics/shader.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/physics/collider.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene.h"
#include "features/quests/quest_action_list.h"
#include "features/quests/quest_actions.h"
#include "input/camera/camera_bounds.h"
#include "input/camera/camera_controller.h"
#include "input/touch/draggable_object.h"
#include "input/touch/selectable_object.h"
#include "protocol/messages/dormant/board/board_item.gen.h"
#include "protocol/messages/dormant/board/cell_board.gen.h"
#include "tests/support/engine/scene_at_size_test.h"
#include "tests/support/ui/view_test.h"
#include "ui/cameras/camera_state_animations.h"
#include "ui/pointers/bouncing_arrow.h"
#include "ui/visuals/merging/mesh_merge.h"

namespace Tarnix::CellBoard {
namespace {

using namespace Testing;
using CameraState = Core::CameraStateBehaviour::CameraState;

class BoardSceneJourney : public ViewTest, public ::testing::WithParamInterface<Vector2Int> {
 protected:
  BoardSceneJourney() : ViewTest(DrawnAt(GetParam())) {}

  void SetUp() override {
    ViewTest::SetUp();
    StartViews("board");
    scene = Scenes::FindComponent<BoardScene>();
    ASSERT_TRUE(scene);
    checker = Scenes::FindComponent<Core::CameraBoundaryChecker>();
    slots = Scenes::FindComponent<SpriteGridSlotView>();
    player.Wait(1);
  }

  std::string Size() const { return Format("{0}x{1}", GetParam().x, GetParam().y); }

  Camera& BoardCamera() const { return *scene->CameraController()->AttachedCamera(); }
  Vector3 CameraPosition() const { return scene->CameraController()->Owner().Position(); }

  /// Where a board point is on the screen.
  Vector2 ScreenPointOf(Vector3 world) const {
    return Vector2(BoardCamera().WorldToScreenPoint(world));
  }
  /// The middle of the slots that a cell of that size covers from (x, z).
  Vector2 ScreenPointOfFootprint(int x, int z, Core::IntVector2 size) const {
    return ScreenPointOf({x + (size.x - 1) / 2.0f, 0, z + (size.y - 1) / 2.0f});
  }

  /// How much neighbouring pixels differ, on average, within 60 pixels of a point: a blur lowers
  /// it.
  static double Sharpness(const Bitmap& screen, Vector2 around) {
    double sum = 0;
    int count = 0;
    const int cx = static_cast<int>(around.x);
    const int cy = static_cast<int>(around.y);
    for (int y = std::max(cy - 60, 0); y < std::min(cy + 60, screen.height); ++y) {
      for (int x = std::max(cx - 60, 1); x < std::min(cx + 60, screen.width); ++x) {
        const Color32 a = screen.At(x, y);
        const Color32 b = screen.At(x - 1, y);
        sum += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
        ++count;
      }
    }
    return count ? sum / count : 0;
  }

  Ref<Cell> CellOfItem(int itemId) const {
    for (const Ref<Cell>& cell : scene->Board()->BoardView()->GetComponentsInChildren<Cell>()) {
      if (cell->ItemId() == itemId) return cell;
    }
    return nullptr;
  }

  /// The colour that a slot is lit in; none while it is dark.
  std::optional<Color> LitColor(int x, int z) const {
    const Ref<GridSlotHighlight> drawing = slots->DrawingAt(x, z);
    if (!drawing) return std::nullopt;
    const Ref<SceneObject> fill = drawing->Owner().FindChild("Fill");
    if (!fill || !fill->IsActiveInHierarchy()) return std::nullopt;
    return fill->GetComponent<SpriteRenderer>()->GetColor();
  }

  /// The slots that the board's own highlighter has lit.
  const GridHighlight& BoardHighlight() const {
    const auto highlighter = scene->Board()->Owner().GetComponent<HighlightGridOnCellDrag>();
    EXPECT_TRUE(highlighter && highlighter->Highlight());
    return *highlighter->Highlight();
  }

  Ref<BoardScene> scene;
  Ref<Core::CameraBoundaryChecker> checker;
  Ref<SpriteGridSlotView> slots;
};

TEST_P(BoardSceneJourney, TheCameraFliesToAHouseAndAPanPastTheGroundReboundsIntoIt) {
  player.Screenshot("board_scene_" + Size());
  EXPECT_TRUE(player.SeesText("Garden board"));
  EXPECT_EQ(slots->Owner().GetComponentsInChildren<GridSlotHighlight>().size(), 24u);

  // A flight to the first house, which calls back on arrival with the house in the middle.
  const Ref<Cell> cottage = CellOfItem(101);
  ASSERT_TRUE(cottage);
  player.Tap("Next house");
  EXPECT_TRUE(player.SeesText("Flying to the Rose Cottage"));
  EXPECT_EQ(scene->CameraController()->GetCurrentState()->StateID(),
            CameraState::AnimateToPosition);
  player.WaitUntil("the flight has arrived", [&] { return player.SeesText("Here is the Rose"); });
  EXPECT_EQ(scene->CameraController()->GetCurrentState(),
            scene->CameraController()->GetStartingState());
  const Vector2 middle = Vector2(GetParam()) / 2.0f;
  EXPECT_LT(glm::distance(ScreenPointOf(cottage->PivotWorldPosition()), middle), 40);
  player.Screenshot("board_scene_arrived_" + Size());

  // A long drag to the right, from beside the board, carries the view past the ground's left
  // edge; let go, the view comes back onto it.
  player.Wait(0.5);
  const Vector2 screen(GetParam());
  const Vector2 from(screen.x * 0.12f, screen.y * 0.5f);
  player.PressAt(from);
  for (int step = 1; step <= 16; ++step) {
    player.MoveTo(from + Vector2(step * screen.x * 0.05f, 0), 0.05);
  }
  player.Wait(0.3);
  const Vector3 held = CameraPosition();
  EXPECT_TRUE(checker->IsOutOfHorizontalBoundsSmaller(held)) << held.x;
  player.Screenshot("board_scene_pulled_" + Size());
  player.Release();
  player.Wait(1.5);
  EXPECT_FALSE(checker->IsOutOfHorizontalBoundsSmaller(CameraPosition()));
  EXPECT_GT(CameraPosition().x, held.x);
}

// A second flight asked for while the first is under way takes the camera on to the second house:
// the first, cut short, neither says that it is there nor hands the camera back under the second.
TEST_P(BoardSceneJourney, AFlightCutShortByTheNextSaysNothingAndTheNextArrives) {
  const std::vector<Ref<Cell>> cells = scene->Board()->BoardView()->GetComponentsInChildren<Cell>();
  ASSERT_GE(cells.size(), 2u);
  player.Tap("Next house");
  player.Wait(0.2);
  player.Tap("Next house");
  EXPECT_TRUE(player.SeesText("Flying to"));
  player.WaitUntil("the second flight has arrived", [&] { return player.SeesText("Here is"); });
  EXPECT_FALSE(player.SeesText("Here is the Rose Cottage")) << "the first flight never arrived";
  EXPECT_EQ(scene->CameraController()->GetCurrentState(),
            scene->CameraController()->GetStartingState());
  const Vector2 middle = Vector2(GetParam()) / 2.0f;
  EXPECT_LT(glm::distance(ScreenPointOf(cells[1]->PivotWorldPosition()), middle), 40);
  player.Screenshot("board_scene_second_flight_" + Size());
}

TEST_P(BoardSceneJourney, ACarriedHouseLightsItsSlotsAndGoesBackWhereItCannotStand) {
  const Ref<Cell> cottage = CellOfItem(101);  // 2 by 2, at (0, 0)
  ASSERT_TRUE(cottage);
  const Core::IntVector2 size{2, 2};
  // The houses draw as combined meshes.
  player.Wait(1.5);
  const auto drawsItself = [](const Ref<Cell>& cell) {
    bool any = false;
    for (const auto& piece :
         cell->Item()->LoadedItem()->GetComponentsInChildren<UI::MeshMergeComponent>()) {
      EXPECT_TRUE(piece->IsMerged());
      any = any || piece->OriginalMeshRenderer()->IsEnabled();
    }
    return any;
  };
  const Ref<Cell> barn = CellOfItem(103);
  ASSERT_FALSE(
      cottage->Item()->LoadedItem()->GetComponentsInChildren<UI::MeshMergeComponent>().empty());
  EXPECT_FALSE(drawsItself(cottage));
  EXPECT_FALSE(drawsItself(barn));

  // Free slots light green under the whole footprint.
  player.PressAt(ScreenPointOfFootprint(0, 0, size));
  player.MoveTo(ScreenPointOfFootprint(1, 1, size), 0.2);
  player.MoveTo(ScreenPointOfFootprint(2, 1, size), 0.2);
  ASSERT_TRUE(scene->CarriedCell());
  // Only the carried house leaves the combined meshes.
  EXPECT_TRUE(drawsItself(cottage));
  EXPECT_FALSE(drawsItself(barn));
  for (const auto [x, z] : {std::pair{2, 1}, {3, 1}, {2, 2}, {3, 2}}) {
    EXPECT_EQ(LitColor(x, z), GridHighlight::kValidColor) << x << ", " << z;
  }
  EXPECT_FALSE(LitColor(1, 1));  // what it has left goes dark
  player.Screenshot("board_scene_green_" + Size());

  // Over the shed at (4, 3) the whole footprint turns red; dropped there, it goes back.
  player.MoveTo(ScreenPointOfFootprint(3, 2, size), 0.2);
  for (const auto [x, z] : {std::pair{3, 2}, {4, 2}, {3, 3}, {4, 3}}) {
    EXPECT_EQ(LitColor(x, z), GridHighlight::kInvalidColor) << x << ", " << z;
  }
  EXPECT_FALSE(LitColor(2, 1));
  player.Screenshot("board_scene_red_" + Size());
  player.Release();
  player.Wait(0.3);
  EXPECT_FALSE(scene->CarriedCell());
  EXPECT_EQ(cottage->GridPosition(), Core::IntVector2(0, 0));
  EXPECT_EQ(cottage->Position(), Vector3(0, 0, 0));
  EXPECT_TRUE(BoardHighlight().HighlightedSlots().empty());
  EXPECT_TRUE(player.SeesText("can't stand there"));

  // A tap picks it up and puts it down where it stood: nothing has moved, and it says so.
  player.PressAt(ScreenPointOfFootprint(0, 0, size));
  player.Wait(0.1);
  player.Release();
  player.Wait(0.3);
  EXPECT_FALSE(scene->CarriedCell());
  EXPECT_EQ(cottage->GridPosition(), Core::IntVector2(0, 0));
  EXPECT_TRUE(player.SeesText("stays where it was"));
  EXPECT_FALSE(player.SeesText("has a new place"));

  // Dropped on free slots, it takes its new place, and its record moves with it.
  player.PressAt(ScreenPointOfFootprint(0, 0, size));
  player.MoveTo(ScreenPointOfFootprint(2, 1, size), 0.3);
  player.Release();
  player.Wait(0.3);
  EXPECT_EQ(cottage->GridPosition(), Core::IntVector2(2, 1));
  EXPECT_EQ(cottage->Position(), Vector3(2, 0, 1));
  EXPECT_TRUE(player.SeesText("has a new place"));
  EXPECT_FALSE(drawsItself(cottage));
  EXPECT_FALSE(LitColor(2, 1));
}

// Every house carries its turner: a quarter turn asked of it turns it, and its pivot follows.
TEST_P(BoardSceneJourney, EveryHouseTurnsByAQuarterWhenItsTurnIsAsked) {
  for (const Ref<Cell>& cell : scene->Board()->BoardView()->GetComponentsInChildren<Cell>())
    EXPECT_TRUE(cell->Owner().GetComponent<RotatableCell>()) << cell->ItemId();
  const Ref<Cell> cottage = CellOfItem(101);
  ASSERT_TRUE(cottage);
  const int before = cottage->PivotRotation();
  cottage->RotateEditableItem();
  player.Wait(1.5);
  EXPECT_EQ(cottage->PivotRotation(), (before + 90) % 360);
}

// Picked up, a house rises through its lift effect to its full height in about seven frames,
// with the slots lit by the board's highlighter as its cell reports the drag; put down, the
// effect is gone and the house stands on the floor again.
TEST_P(BoardSceneJourney, ACarriedHouseRisesThroughItsLiftAndTheBoardsHighlighterFollowsIt) {
  for (const Ref<Cell>& cell : scene->Board()->BoardView()->GetComponentsInChildren<Cell>()) {
    EXPECT_TRUE(cell->Owner().GetComponent<CellEventManager>()) << cell->ItemId();
    EXPECT_FALSE(cell->Owner().GetComponent<CellLiftEffect>()) << cell->ItemId();
  }
  const Ref<Cell> cottage = CellOfItem(101);  // 2 by 2, at (0, 0)
  ASSERT_TRUE(cottage);
  const Core::IntVector2 size{2, 2};
  int dragUpdates = 0;
  Subscriptions heard;
  heard += CellEventManager::OnCellDragUpdated().Subscribe(
      Closure([&](IEditableGridItem& item, Vector3) {
        EXPECT_EQ(&item, static_cast<IEditableGridItem*>(cottage.Get()));
        ++dragUpdates;
      }));

  player.PressAt(ScreenPointOfFootprint(0, 0, size));
  const Ref<CellLiftEffect> lift = scene->Lift();
  ASSERT_TRUE(lift);
  EXPECT_EQ(&lift->Owner(), &cottage->Owner());
  EXPECT_EQ(BoardHighlight().HighlightedSlots().size(), 4u);  // lit as it enters the carry
  RunFrames(3);
  EXPECT_GT(cottage->Owner().Position().y, 0.0f);
  EXPECT_LT(cottage->Owner().Position().y, lift->liftAmount);
  RunFrames(5);
  EXPECT_FLOAT_EQ(lift->Progress(), 1.0f);
  EXPECT_FLOAT_EQ(cottage->Owner().Position().y, lift->liftAmount);

  // Carried one slot along, it keeps its height, and the highlighter lights the new footprint.
  player.MoveTo(ScreenPointOfFootprint(1, 0, size), 0.2);
  EXPECT_GT(dragUpdates, 0);
  EXPECT_FLOAT_EQ(cottage->Owner().Position().y, lift->liftAmount);
  EXPECT_EQ(BoardHighlight().HighlightedSlots().size(), 4u);
  EXPECT_EQ(LitColor(2, 1), GridHighlight::kValidColor);
  EXPECT_FALSE(LitColor(0, 0));
  player.Screenshot("board_scene_lifted_" + Size());

  player.Release();
  EXPECT_FLOAT_EQ(cottage->Owner().Position().y, 0.0f);
  RunFrames();
  EXPECT_FALSE(scene->Lift());
  EXPECT_FALSE(cottage->Owner().GetComponent<CellLiftEffect>());
  EXPECT_TRUE(BoardHighlight().HighlightedSlots().empty());
  EXPECT_EQ(cottage->GridPosition(), Core::IntVector2(1, 0));
  EXPECT_FLOAT_EQ(cottage->Owner().Position().y, 0.0f);
}

// The garden grows by two columns to the east: its fence runs on along the longer edge, the new
// turf is laid, and the flower box and the lantern still hang where they were.
TEST_P(BoardSceneJourney, TheFenceFollowsTheGrownGardenAndItsDecorationsStayPut) {
  const Ref<BoardWallFeature> walls = Scenes::FindComponent<BoardWallFeature>();
  const Ref<BoardGround> ground = Scenes::FindComponent<BoardGround>();
  ASSERT_TRUE(walls && ground);
  const auto fence = [&] { return walls->View()->GetComponentsInChildren<WallBlock>().size(); };
  EXPECT_EQ(fence(), 10u);
  EXPECT_EQ(ground->View()->GetComponentsInChildren<GroundBlock>().size(), 24u);
  const auto hanging = [&](float x) {
    const Ref<WallBlock> tile = walls->GetWallWithCoordinates(x, 0.0f, Quaternion());
    return tile ? tile->GetDecoration() : nullptr;
  };
  ASSERT_TRUE(hanging(1));
  const Vector3 boxAt = hanging(1)->Owner().Position();
  ASSERT_TRUE(hanging(5));

  // The scene's plot beside the garden; its fence and its turf, as the server would hold them.
  ASSERT_TRUE(BoardExpansionFeature::GetAnyActiveExpansionSign());
  const Ref<SharedBoard> model = SharedBoard::Instance();
  for (int x = 6; x < 8; ++x) {
    const auto tile = New<WallMessage>();
    tile->itemId = 211;
    tile->z = x * 120;
    model->Walls()->walls.push_back(tile);
  }
  const auto turf = New<GroundBlockMessage>();
  GroundBlockMessageExtensions::Setup(*turf, 7, 202);
  model->Ground()->groundBlocks.push_back(turf);

  const Ref<BoardPathfinder> pathfinder = Scenes::FindComponent<BoardPathfinder>();
  ASSERT_TRUE(pathfinder);
  ASSERT_FALSE(pathfinder->ScanScheduled());
  ASSERT_TRUE(BoardExpansionFeature::GrantExpansion(7));
  EXPECT_TRUE(pathfinder->ScanScheduled()) << "where the visitors may walk has grown";
  player.Wait(0.5);
  EXPECT_FALSE(pathfinder->ScanScheduled());
  EXPECT_FALSE(BoardExpansionFeature::GetAnyActiveExpansionSign()) << "the plot is the garden's";

  EXPECT_EQ(fence(), 12u);
  EXPECT_TRUE(walls->GetWallWithCoordinates(7.0f, 0.0f, Quaternion()));
  EXPECT_EQ(ground->View()->GetComponentsInChildren<GroundBlock>().size(), 32u);
  ASSERT_TRUE(hanging(1));
  EXPECT_EQ(hanging(1)->Owner().Position(), boxAt);
  EXPECT_TRUE(hanging(5));
  EXPECT_FALSE(hanging(7));
  scene->ZoomOut();
  player.Wait(0.6);
  player.Screenshot("board_scene_grown_" + Size());
}

// Every decoration on the fence is built in the scene's wrapper, whose event manager passes on
// what the decoration is dragged and edited by: the fence's grid lights the slots under the flower
// box, the box turns to face the other fence once dragged over it, and the editing's end puts the
// slots out.
TEST_P(BoardSceneJourney, ADecorationOnTheFencePassesItsDragOnAndTheFenceLightsItsSlots) {
  const Ref<BoardWallFeature> walls = Scenes::FindComponent<BoardWallFeature>();
  ASSERT_TRUE(walls);
  const auto decorations = walls->View()->GetComponentsInChildren<WallDecoBlock>();
  ASSERT_EQ(decorations.size(), 2u);
  for (const Ref<WallDecoBlock>& deco : decorations) {
    EXPECT_TRUE(deco->GetComponent<WallDecoEventManager>()) << deco->Owner().Name();
    EXPECT_EQ(deco->Owner().Layer(), Layers::kWallDeco);
  }
  const Ref<WallBlock> tile = walls->GetWallWithCoordinates(1.0f, 0.0f, Quaternion());
  ASSERT_TRUE(tile && tile->HasDecoration());
  const Ref<WallDecoBlock> box = tile->GetDecoration();
  SceneObject& wrapper = box->Owner();
  // Its touch box is as long as the flower box: two slots.
  const Ref<BoxCollider> touch = wrapper.GetComponent<BoxCollider>();
  ASSERT_TRUE(touch);
  EXPECT_EQ(touch->Size().x, 2);

  std::vector<Vector3> heard;
  const Subscription listening = WallDecoEventManager::OnWallDecoDragUpdated().Subscribe(
      Closure([&](const Ref<IEditableGridItem>& item, Vector3 at) {
        EXPECT_EQ(item, Ref<IEditableGridItem>(box));
        heard.push_back(at);
      }));
  const Ref<HighlightGridOnWallDecoDrag> highlight =
      walls->DecoGrid()->GetComponent<HighlightGridOnWallDecoDrag>();
  ASSERT_TRUE(highlight);
  wrapper.SendMessage("DidEnterCellEditMode");
  EXPECT_EQ(highlight->HighlightZ()->HighlightedSlots().size(), 2u);
  EXPECT_TRUE(highlight->HighlightX()->HighlightedSlots().empty());
  wrapper.SendMessage("OnDragStarted");
  wrapper.SendMessage("OnDragUpdated");
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0], wrapper.Position());

  // Over the fence along the z axis it turns to face it, and that fence's grid lights instead.
  wrapper.SetPosition({-0.5f, wrapper.Position().y, 2});
  wrapper.SendMessage("OnDragUpdated");
  EXPECT_EQ(box->GridRotation(), 90);
  EXPECT_EQ(box->Size(), Core::IntVector2(1, 2));
  EXPECT_EQ(highlight->HighlightX()->HighlightedSlots().size(), 2u);
  EXPECT_TRUE(highlight->HighlightZ()->HighlightedSlots().empty());
  wrapper.SendMessage("OnDragEnded");
  wrapper.SendMessage("DidLeaveCellEditMode");
  EXPECT_TRUE(highlight->HighlightX()->HighlightedSlots().empty());
  EXPECT_TRUE(highlight->HighlightZ()->HighlightedSlots().empty());
  EXPECT_EQ(heard.size(), 2u);
  box->ResetPosition();
  EXPECT_EQ(box->Wall(), tile);
  EXPECT_EQ(box->GridRotation(), 0);
}

// In the design of the garden a person carries the flower box along the fence: the fence's own
// grid, a slot object for each place along it, lights the slots under the box through their
// drawings, green where it may hang and red over the lantern; let go where it may hang, it hangs
// there, and the slots go dark. Outside the design a press on it carries nothing.
TEST_P(BoardSceneJourney, InTheDesignOfTheGardenAFlowerBoxCarriedAlongTheFenceLightsItsSlots) {
  using namespace GameModes;
  constexpr char kStatus[] = "MainCanvas/Hud/Status/Label";
  const Ref<BoardWallFeature> walls = Scenes::FindComponent<BoardWallFeature>();
  ASSERT_TRUE(walls);
  Grid& fence = walls->DecoGrid()->ZGrid();
  ASSERT_EQ(fence.NumSlotsX(), 6);
  ASSERT_EQ(fence.NumSlotsZ(), 1);
  EXPECT_EQ(walls->DecoGrid()->XGrid().NumSlotsZ(), 4);
  const auto slotAt = [&](int x) { return As<SimpleGridSlot>(fence.GetSlotAtPosition({x, 0})); };
  ASSERT_TRUE(slotAt(3));
  EXPECT_EQ(slotAt(3)->Owner().Name(), "GridSlot x:3 z:0");
  EXPECT_EQ(slotAt(3)->Owner().Parent()->Name(), "ZWallGrid");
  // The colour that the slot's drawing, loaded from its template, is lit in; none while dark.
  const auto lit = [&](int x) -> std::optional<Color> {
    const Ref<GridSlotHighlight> drawing =
        slotAt(x)->Owner().GetComponentInChildren<GridSlotHighlight>();
    EXPECT_TRUE(drawing) << "the slot's template is in at " << x;
    if (!drawing || !drawing->Body()->Owner().IsActiveInHierarchy()) return std::nullopt;
    return drawing->Body()->GetColor();
  };
  for (int x = 0; x < 6; ++x) EXPECT_FALSE(lit(x)) << x;
  const auto hanging = [&](float x) {
    const Ref<WallBlock> tile = walls->GetWallWithCoordinates(x, 0.0f, Quaternion());
    return tile ? tile->GetDecoration() : nullptr;
  };
  const Ref<WallDecoBlock> box = hanging(1);
  ASSERT_TRUE(box);
  const Ref<BoxCollider> touch = box->Owner().GetComponent<BoxCollider>();
  ASSERT_TRUE(touch);
  const Vector3 grip = touch->WorldBounds().center;
  const auto along = [&](float slots) { return ScreenPointOf(grip + Vector3(slots, 0, 0)); };

  player.PressAt(along(0));
  EXPECT_FALSE(scene->CarriedDecoration()) << "outside the design the fence is not edited";
  player.Release();
  player.Wait(0.2);

  player.Tap("Design");
  player.Wait(0.2);
  ASSERT_TRUE(GameMode::IsActive<BoardDesignMode>());
  EXPECT_EQ(player.Read(kStatus),
            "Designing the garden: drag a flower box or the lantern along the fence");
  player.PressAt(along(0));
  ASSERT_EQ(scene->CarriedDecoration(), box);
  EXPECT_EQ(lit(1), GridHighlight::kValidColor);
  EXPECT_EQ(lit(2), GridHighlight::kValidColor);
  player.MoveTo(along(2), 0.3);
  player.Wait(0.1);
  EXPECT_FALSE(lit(1));
  EXPECT_EQ(lit(3), GridHighlight::kValidColor);
  EXPECT_EQ(lit(4), GridHighlight::kValidColor);
  player.Screenshot("board_scene_design_fence_" + Size());
  player.MoveTo(along(3), 0.2);
  player.Wait(0.1);
  EXPECT_EQ(lit(4), GridHighlight::kInvalidColor) << "the lantern hangs at 5";
  EXPECT_EQ(lit(5), GridHighlight::kInvalidColor);
  EXPECT_FALSE(lit(3));
  player.MoveTo(along(2), 0.2);
  player.Release();
  player.Wait(0.2);
  EXPECT_FALSE(scene->CarriedDecoration());
  EXPECT_EQ(hanging(3), box);
  EXPECT_FALSE(hanging(1));
  EXPECT_EQ(player.Read(kStatus), "A flower box hangs in its new place");
  for (int x = 0; x < 6; ++x) EXPECT_FALSE(lit(x)) << x;

  // Over the lantern it can't hang, and goes back.
  player.PressAt(ScreenPointOf(touch->WorldBounds().center));
  ASSERT_EQ(scene->CarriedDecoration(), box);
  player.MoveTo(ScreenPointOf(touch->WorldBounds().center + Vector3(1.5f, 0, 0)), 0.2);
  player.Release();
  player.Wait(0.2);
  EXPECT_EQ(hanging(3), box);
  EXPECT_EQ(player.Read(kStatus), "A flower box can't hang there, so it went back");

  player.Tap("Design");
  player.Wait(0.2);
  EXPECT_TRUE(GameMode::IsActive<LocalBoardMode>());
  EXPECT_EQ(player.Read(kStatus), "Drag a house to move it, or drag the lawn");
}

// Edit begins the editing of the house last visited: Turn turns it by a quarter, and Edit again
// ends the editing, after which the house faces its new way where it can stand so. A board that
// changes while a house is edited ends the editing.
TEST_P(BoardSceneJourney, AnEditedHouseTurnsAndKeepsTheWayItFacesWhereItCanStand) {
  using namespace GameModes;
  constexpr char kStatus[] = "MainCanvas/Hud/Status/Label";
  const Ref<Cell> cottage = CellOfItem(101);  // 2 by 2: it turns on its own slots
  const Ref<Cell> barn = CellOfItem(103);
  ASSERT_TRUE(cottage && barn);
  EXPECT_FALSE(player.SeesText("Turn"));

  player.Tap("Edit");
  player.Wait(0.2);
  ASSERT_TRUE(GameMode::IsActive<EditableItemEditMode>());
  EXPECT_EQ(scene->EditedCell(), cottage);
  EXPECT_EQ(player.Read(kStatus), "Editing the Rose Cottage: Turn turns it, Edit again ends");
  EXPECT_FALSE(player.SeesText("New shed"));
  EXPECT_EQ(BoardHighlight().HighlightedSlots().size(), 4u) << "lit under the house";
  player.Tap("Turn");
  player.Wait(0.8);
  EXPECT_EQ(cottage->PivotRotation(), 90);
  EXPECT_EQ(BoardHighlight().HighlightedSlots().size(), 4u);
  EXPECT_EQ(LitColor(0, 0), GridHighlight::kValidColor);
  EXPECT_EQ(LitColor(1, 1), GridHighlight::kValidColor);
  player.Screenshot("board_scene_editing_" + Size());
  player.Tap("Edit");
  player.Wait(0.2);
  EXPECT_TRUE(GameMode::IsActive<LocalBoardMode>());
  EXPECT_EQ(player.Read(kStatus), "The Rose Cottage faces a new way");
  EXPECT_EQ(RoundToInt(YawOf(cottage->Rotation())), 90) << "its record faces the new way";
  EXPECT_EQ(cottage->GridPosition(), Core::IntVector2(0, 0)) << "it turned on its own slots";
  EXPECT_TRUE(BoardHighlight().HighlightedSlots().empty());
  EXPECT_TRUE(player.SeesText("New shed"));
  EXPECT_FALSE(player.SeesText("Turn"));

  // The editing's end takes a turn under way to its end.
  for (int visit = 0; visit < 3; ++visit) player.Tap("Next house");
  player.WaitUntil("the flight has arrived", [&] { return player.SeesText("Here is the Long"); });
  player.Tap("Edit");
  player.Wait(0.2);
  ASSERT_EQ(scene->EditedCell(), barn);
  player.Tap("Turn");
  player.Tap("Edit");
  player.Wait(0.2);
  EXPECT_EQ(player.Read(kStatus), "The Long Barn faces a new way");
  EXPECT_EQ(barn->PivotRotation(), 90);

  // A change of the board that the game context brings builds the cells afresh and ends the
  // editing.
  player.Tap("Edit");
  player.Wait(0.2);
  ASSERT_TRUE(GameMode::IsActive<EditableItemEditMode>());
  Core::GameContextController::OnGameContextUpdated().Invoke({{"Board", std::string()}});
  player.Wait(0.1);
  EXPECT_TRUE(GameMode::IsActive<LocalBoardMode>());
  EXPECT_FALSE(scene->EditedCell());
  EXPECT_EQ(player.Read(kStatus), "The garden has changed, so its editing ended");
  EXPECT_TRUE(player.SeesText("New shed"));
}

// New shed adds a shed with no spot chosen: the scene's constants give every category the finder
// that puts a new item beside the nearest of its kind, so it stands next to the Blue Shed.
TEST_P(BoardSceneJourney, ANewShedStandsBesideTheShedAlreadyOnTheBoard) {
  constexpr char kStatus[] = "MainCanvas/Hud/Status/Label";
  const Ref<Cell> shed = CellOfItem(102);
  ASSERT_TRUE(shed);
  EXPECT_FALSE(CellOfItem(106));
  player.Tap("New shed");
  player.Wait(0.5);
  const Ref<Cell> added = CellOfItem(106);
  ASSERT_TRUE(added);
  EXPECT_EQ(BoardPositionFinderMap::GetFinderTypeForCell(*added),
            &TypeOf<PositionFinders::BoardPositionFinderSameCategoryCell>());
  EXPECT_TRUE(IGridObjectExtensions::IsAdjacentToGridObject(*added, shed.Get()))
      << added->GridPosition().x << ", " << added->GridPosition().y;
  EXPECT_TRUE(scene->Board()->Model().GetCellRecordById(added->CellId())) << "it is the board's";
  const Core::IntVector2 at = added->GridPosition();
  EXPECT_EQ(player.Read(kStatus),
            Format("A new Blue Shed stands at {0}, {1}, beside its kind", at.x, at.y));
  player.Screenshot("board_scene_new_shed_" + Size());
}

// The Long Barn's item places a part of its own, a hay cart, where the barn's art marks entity 1:
// the cart takes the marker's place and a copy of its collider, whose own is put out, and the
// sheaf that the marker held. The cart's checker says when the camera loses sight of it, as a
// long pan past the garden carries the view away, and when it finds it again.
TEST_P(BoardSceneJourney, TheBarnsHayCartStandsAtItsMarkerAndItsCheckerSaysWhenItIsInSight) {
  constexpr char kSight[] = "MainCanvas/Hud/Sight";
  const Ref<Cell> barn = CellOfItem(103);
  ASSERT_TRUE(barn);
  const Ref<MultiEntityItem> parts = barn->GetComponent<MultiEntityItem>();
  ASSERT_TRUE(parts);
  player.WaitUntil("the barn's parts are in", [&] { return parts->AreEntityItemsLoaded(); });
  ASSERT_EQ(parts->EntityMap().size(), 1u);
  const Ref<EntityBehaviour> cart = parts->EntityMap().GetOr(1);
  ASSERT_TRUE(cart);
  EXPECT_EQ(cart->EntityMessage()->archetypePrefabName, "board_entity_cart");
  EXPECT_EQ(cart->Owner().Parent(), barn->Pivot().Get());
  const Ref<SceneObject> marker = barn->Item()->LoadedItem()->FindChild("entity_1");
  ASSERT_TRUE(marker);
  EXPECT_LT(glm::distance(cart->Owner().Position(), marker->Position()), 1e-4f);
  EXPECT_FALSE(marker->GetComponent<BoxCollider>()->IsEnabled());
  const Ref<BoxCollider> copy = cart->Owner().GetComponent<BoxCollider>();
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->Size(), Vector3(0.5f, 0.5f, 0.7f));
  EXPECT_TRUE(cart->Owner().FindChild("Hay")) << "the sheaf goes with the cart";
  EXPECT_FALSE(marker->FindChild("Hay"));
  player.WaitUntil("the cart is seen",
                   [&] { return player.Read(kSight) == "The hay cart is in sight"; });

  // A long drag to the right carries the view past the garden's left edge, and the cart, off the
  // barn's east end, out of it; a flight to the barn finds it again.
  player.Wait(0.5);
  const Vector2 screen(GetParam());
  const Vector2 from(screen.x * 0.12f, screen.y * 0.5f);
  player.PressAt(from);
  for (int step = 1; step <= 16; ++step) {
    player.MoveTo(from + Vector2(step * screen.x * 0.05f, 0), 0.05);
  }
  player.Wait(0.3);
  EXPECT_EQ(player.Read(kSight), "The hay cart is out of sight");
  player.Screenshot("board_scene_cart_out_of_sight_" + Size());
  player.Release();
  for (int visit = 0; visit < 3; ++visit) player.Tap("Next house");
  player.WaitUntil("the flight has arrived", [&] { return player.SeesText("Here is the Long"); });
  player.WaitUntil("the cart is seen again",
                   [&] { return player.Read(kSight) == "The hay cart is in sight"; });
  player.Screenshot("board_scene_cart_" + Size());
}

// What the game-event bus asks of the fence: a new decoration, built in the scene's wrapper under
// the fence and handed back unhung, and the fence's edit mode with the tile to paint with.
TEST_P(BoardSceneJourney, TheFenceBuildsADecorationAndEntersItsEditModeWhenTheBusAsks) {
  const Ref<BoardWallFeature> walls = Scenes::FindComponent<BoardWallFeature>();
  ASSERT_TRUE(walls);
  Ref<WallDecoBlock> made;
  Events::EventManager::Broadcast(Events::InstantiateWallDecoItemEvent{
      222, Closure([&](Ref<Object> deco) { made = As<WallDecoBlock>(deco); })});
  player.Wait(0.2);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->ItemId(), 222);
  EXPECT_EQ(made->Owner().Parent(), &walls->Owner());
  EXPECT_FALSE(made->IsPlacedInWorld());
  EXPECT_TRUE(made->GetComponent<WallDecoEventManager>());
  made->RemoveItem();

  Events::EventManager::Broadcast(Events::EnterWallEditModeEvent{211});
  EXPECT_TRUE(GameModes::GameMode::IsActive<GameModes::WallEditMode>());
  EXPECT_EQ(GameModes::WallEditMode::tileId, 211);
  GameModes::GameModeManager::Instance()->DisableCurrentGameMode();
  GameModes::WallEditMode::tileId = 0;
  EXPECT_FALSE(GameModes::GameMode::IsActive<GameModes::WallEditMode>());
}

// A tap on a house makes it wobble, taller and narrower by turns, and it settles back to its own
// size within a quarter of a second.
TEST_P(BoardSceneJourney, ATappedHouseWobblesAndSettles) {
  const Ref<Cell> shed = CellOfItem(102);
  ASSERT_TRUE(shed);
  player.Wait(1.5);
  const Vector3 size = shed->Owner().LocalScale();
  const Vector3 place = shed->Owner().Position();
  player.TapAt(ScreenPointOf(shed->PivotWorldPosition()));
  float widest = size.x;
  float lowest = size.y;
  for (int frame = 0; frame < 6; ++frame) {
    RunFrames();
    widest = std::max(widest, shed->Owner().LocalScale().x);
    lowest = std::min(lowest, shed->Owner().LocalScale().y);
    if (frame == 2) player.Screenshot("board_scene_wobble_" + Size());
  }
  EXPECT_GT(widest, size.x + 0.05f);
  EXPECT_LT(lowest, size.y - 0.05f);
  player.Wait(0.3);
  EXPECT_EQ(shed->Owner().LocalScale(), size);
  EXPECT_EQ(shed->Owner().Position(), place);
}

// Focus puts a house alone on the focus layer, which only the focus camera draws, over the board
// with its image effect on; a second tap gives everything back.
TEST_P(BoardSceneJourney, AHouseInFocusIsDrawnAloneByTheFocusCameraAndFocusGivesItBack) {
  Camera& board = BoardCamera();
  const Ref<SceneObject> focusEye = board.Owner().FindChild("FocusCamera");
  ASSERT_TRUE(focusEye);
  const Ref<Camera> focusCamera = focusEye->GetComponent<Camera>();
  const Ref<BlurEffect> blur = board.Owner().GetComponent<BlurEffect>();
  ASSERT_TRUE(focusCamera && blur);
  const LayerMask boardMask = board.CullingMask();
  EXPECT_FALSE(blur->IsEnabled());
  EXPECT_FALSE(focusCamera->IsEnabled());
  const int focus = Layers::FromName("Focus");
  const Ref<Cell> other = CellOfItem(102);
  ASSERT_TRUE(other);
  const Bitmap before = FrameRenderer::Instance().CaptureScreen();

  player.Tap("Focus");
  player.Wait(0.3);
  ASSERT_TRUE(scene->Focus());
  const Ref<SceneObject> house = &scene->Focus()->Owner();
  EXPECT_EQ(house->Layer(), focus);
  EXPECT_NE(CellOfItem(102)->Owner().Layer(), focus) << "the other houses stay";
  EXPECT_TRUE(blur->IsEnabled());
  EXPECT_TRUE(focusCamera->IsEnabled());
  EXPECT_EQ(focusCamera->CullingMask(), LayerMask::Only(focus));
  EXPECT_FALSE(board.CullingMask().Contains(focus));
  EXPECT_TRUE(player.SeesText("In focus: the Rose Cottage"));
  player.Screenshot("board_scene_focus_" + Size());
  // The board behind the house is softened.
  const Bitmap focused = FrameRenderer::Instance().CaptureScreen();
  const Vector2 behind = ScreenPointOf(other->Owner().Position());
  EXPECT_LT(Sharpness(focused, behind), Sharpness(before, behind) / 3);
  // The house leaves the board's combined meshes, so its own parts are what the focus camera
  // draws.
  const std::vector<Ref<Renderer>> parts = house->GetComponentsInChildren<Renderer>();
  EXPECT_FALSE(parts.empty());
  for (const Ref<Renderer>& part : parts) EXPECT_EQ(part->Owner().Layer(), focus);

  player.Tap("Focus");
  player.Wait(0.3);
  EXPECT_FALSE(scene->Focus());
  EXPECT_EQ(house->Layer(), Layers::kCells);
  EXPECT_FALSE(blur->IsEnabled());
  EXPECT_FALSE(focusCamera->IsEnabled());
  EXPECT_EQ(board.CullingMask(), boardMask);
  const Bitmap after = FrameRenderer::Instance().CaptureScreen();
  EXPECT_NEAR(Sharpness(after, behind), Sharpness(before, behind), 0.5) << "sharp again";
}

// The house in focus glows in pulses, through its material state, and looks as before once it
// leaves the focus.
TEST_P(BoardSceneJourney, AHouseInFocusGlowsInPulsesUntilItLeaves) {
  const auto shaders = [](const SceneObject& house) {
    std::vector<std::string> names;
    for (const Ref<Renderer>& part : house.GetComponentsInChildren<Renderer>()) {
      if (part->SharedMaterial()) names.emplace_back(part->SharedMaterial()->GetShader().name);
    }
    return names;
  };
  const Ref<Cell> cottage = CellOfItem(101);
  ASSERT_TRUE(cottage);
  const Ref<CellMaterialState> state = cottage->GetComponent<CellMaterialState>();
  ASSERT_TRUE(state && cottage->GetComponent<CellPulseEffect>());
  const std::vector<std::string> before = shaders(cottage->Owner());
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(state->CurrentStateKey(), "Default");

  player.Tap("Focus");
  player.Wait(0.3);
  ASSERT_TRUE(scene->Focus());
  ASSERT_EQ(&scene->Focus()->Owner(), &cottage->Owner());
  EXPECT_EQ(state->CurrentStateKey(), "Pulsing");
  for (const std::string& name : shaders(cottage->Owner()))
    EXPECT_EQ(name, "Custom/BRDF/BRDF Diffuse Pulse");
  EXPECT_EQ(CellOfItem(102)->GetComponent<CellMaterialState>()->CurrentStateKey(), "Default");
  player.Screenshot("board_scene_pulse_" + Size());

  player.Tap("Focus");
  player.Wait(0.3);
  EXPECT_FALSE(scene->Focus());
  EXPECT_EQ(state->CurrentStateKey(), "Default");
  EXPECT_EQ(shaders(cottage->Owner()), before);
}

// The shed's graph calls for its chores when the camera flies to it: while its calling state lasts,
// a bubble stands over the roof, and as the state is left the bubble goes.
TEST_P(BoardSceneJourney, TheShedCallsForItsChoresWhenVisited) {
  const Ref<Cell> shed = CellOfItem(102);
  ASSERT_TRUE(shed);
  // Each entry of the state adds a "CTA" object of its own, and the ones before stay, empty.
  const auto bubble = [&]() -> Ref<SceneObject> {
    for (const Ref<CTABehaviour>& cta : shed->Owner().GetComponentsInChildren<CTABehaviour>()) {
      if (cta->CTAObject()) return cta->CTAObject();
    }
    return nullptr;
  };
  player.Wait(3.5);
  EXPECT_FALSE(bubble()) << "nothing calls before a visit";
  for (int tries = 0; tries < 6 && !player.SeesText("Here is the Blue Shed"); ++tries) {
    player.Tap("Next house");
    player.Wait(1.6);
  }
  ASSERT_TRUE(player.SeesText("Here is the Blue Shed"));
  player.WaitUntil("the shed's bubble", [&] { return static_cast<bool>(bubble()); }, 2);
  const Ref<SceneObject> shown = bubble();
  EXPECT_EQ(shown->Parent()->Name(), "CTA");
  EXPECT_EQ(shown->Layer(), Layers::FromName("CTAs"));
  EXPECT_GT(shown->Position().y, shed->Owner().Position().y + 1);
  player.Wait(0.8);
  player.Screenshot("board_scene_chores_" + Size());
  player.WaitUntil("the bubble to go", [&] { return !bubble(); }, 4);
}

// The barn's bubble is shown through a draggable call to action: tapped, it passes the tap to the
// barn, which wobbles as a tap on the barn itself would make it.
TEST_P(BoardSceneJourney, TheBarnsBubblePassesItsTapToTheBarn) {
  const Ref<Cell> barn = CellOfItem(103);
  ASSERT_TRUE(barn);
  const Ref<CTADraggableBehaviour> cta = barn->GetComponent<CTADraggableBehaviour>();
  ASSERT_TRUE(cta);
  player.WaitUntil("the barn's bubble", [&] { return static_cast<bool>(cta->CTAObject()); }, 2);
  const Ref<SceneObject> bubble = cta->CTAObject();
  EXPECT_EQ(bubble->Parent()->Name(), "CTAContainer");
  EXPECT_TRUE(bubble->GetComponent<Core::SelectableObject>());
  const Ref<Core::DragForwardingObject> forwarder =
      bubble->GetComponent<Core::DragForwardingObject>();
  ASSERT_TRUE(forwarder);
  EXPECT_FALSE(forwarder->IsEnabled());
  player.Screenshot("board_scene_chat_" + Size());

  const Vector3 rest = barn->Owner().LocalScale();
  player.TapAt(ScreenPointOf(bubble->Position() + Vector3(0, 0.4f, 0)));
  player.Wait(0.1);
  EXPECT_NE(barn->Owner().LocalScale(), rest) << "the barn wobbles";
  player.Wait(2);
  EXPECT_EQ(barn->Owner().LocalScale(), rest);
}

// Two fingers on Focus in one frame bring the house into focus, and two on Next house fly to the
// next house, not past it.
TEST_P(BoardSceneJourney, TwoFingersOnFocusOrNextHousePressItOnce) {
  player.ClickInOneFrame({"Focus", "Focus"});
  player.Wait(0.3);
  ASSERT_TRUE(scene->Focus());
  EXPECT_TRUE(player.SeesText("In focus: the Rose Cottage"));
  player.Tap("Focus");
  player.Wait(0.3);
  EXPECT_FALSE(scene->Focus());

  player.ClickInOneFrame({"Next", "Next"});
  EXPECT_TRUE(player.SeesText("Flying to the Rose Cottage"));
  player.WaitUntil("the flight has arrived", [&] { return player.SeesText("Here is"); });
  EXPECT_TRUE(player.SeesText("Here is the Rose Cottage"));
}

// The garden stands in the scenery that the server's constants name, a sign stands over the plot
// it can grow into, and the lawn's editing ends with a tap on the meadow beyond it.
TEST_P(BoardSceneJourney, TheGardenStandsInItsSceneryBesideASignAndATapOnTheMeadowEndsEditing) {
  const Ref<BackgroundSceneManager> scenery = Scenes::FindComponent<BackgroundSceneManager>();
  ASSERT_TRUE(scenery);
  player.WaitUntil("the scenery is in", [&] { return bool(scenery->BackgroundSceneObject()); });
  EXPECT_EQ(scenery->BackgroundSceneObject()->Name(), "bg_ground.prefab");
  EXPECT_TRUE(scenery->BackgroundSceneObject()->FindChild("Meadow"));

  const Ref<SceneObject> plot = BoardExpansionFeature::GetActiveExpansionWithExpansionId(7);
  ASSERT_TRUE(plot);
  EXPECT_EQ(plot->Name(), "Expansion x:0 z:720");
  const Ref<Expansion::ExpansionSignBehaviour> sign =
      BoardExpansionFeature::GetAnyActiveExpansionSign();
  ASSERT_TRUE(sign);
  EXPECT_EQ(sign->ExpansionId(), 7);
  EXPECT_TRUE(sign->IsIdle()) << "waiting for the player to start it";

  // The sign keeps its size on the screen, however close the camera comes, up to a limit.
  const auto depth = [&] {
    const SceneObject& eye = BoardCamera().Owner();
    return glm::dot(sign->Owner().Position() - eye.Position(), eye.Forward());
  };
  const auto scale = [&] { return sign->Owner().LocalScale().x; };
  const float farDepth = depth();
  EXPECT_NEAR(scale(), 0.082f * std::min(farDepth, 14.0f), 0.01f);
  for (int step = 0; step < 3; ++step) scene->ZoomIn();
  player.Wait(1.5);
  ASSERT_LT(depth(), farDepth - 1);
  EXPECT_NEAR(scale(), 0.082f * depth(), 0.01f);
  player.Screenshot("board_scene_sign_close_" + Size());
  for (int step = 0; step < 3; ++step) scene->ZoomOut();
  player.Wait(1.5);

  using namespace GameModes;
  EXPECT_TRUE(GameMode::IsActive<LocalBoardMode>());
  scene->Board()->EnterGroundEditMode(202);
  ASSERT_TRUE(GameMode::IsActive<GroundEditMode>());
  player.TapAt(ScreenPointOf({2.5f, 0, 1.5f}));
  player.Wait(0.2);
  EXPECT_TRUE(GameMode::IsActive<GroundEditMode>()) << "a tap on the lawn goes on editing it";
  player.TapAt(ScreenPointOf({-1.2f, 0, 2.5f}));
  player.Wait(0.2);
  EXPECT_TRUE(GameMode::IsActive<LocalBoardMode>()) << "a tap on the meadow ends it";
  player.Screenshot("board_scene_scenery_" + Size());
}

// Lawn begins the editing of the lawn: the camera, which doesn't draw the visitors' stops
// otherwise, shows them while it lasts. A tap on the meadow ends it, and so does Lawn again, and
// the stops go with it.
TEST_P(BoardSceneJourney, WhileTheLawnIsEditedTheCameraShowsTheVisitorsStops) {
  using namespace GameModes;
  constexpr char kLawn[] = "MainCanvas/Hud/Lawn";
  constexpr char kStatus[] = "MainCanvas/Hud/Status/Label";
  const auto showsStops = [&] { return BoardCamera().CullingMask().Contains(Layers::kWaypoints); };
  ASSERT_FALSE(showsStops());
  ASSERT_TRUE(GameMode::IsActive<LocalBoardMode>());

  player.Tap(kLawn);
  player.Wait(0.3);
  ASSERT_TRUE(GameMode::IsActive<GroundEditMode>());
  EXPECT_EQ(GroundEditMode::tileId, 202);
  EXPECT_TRUE(showsStops());
  EXPECT_EQ(player.Read(kStatus), "Editing the lawn, with the visitors' stops lit");
  player.Screenshot("board_scene_lawn_editing_" + Size());

  player.TapAt(ScreenPointOf({-1.2f, 0, 2.5f}));
  player.Wait(0.3);
  EXPECT_TRUE(GameMode::IsActive<LocalBoardMode>());
  EXPECT_FALSE(showsStops());
  EXPECT_EQ(player.Read(kStatus), "Drag a house to move it, or drag the lawn");

  player.Tap(kLawn);
  player.Wait(0.3);
  EXPECT_TRUE(showsStops());
  player.Tap(kLawn);
  player.Wait(0.3);
  EXPECT_TRUE(GameMode::IsActive<LocalBoardMode>());
  EXPECT_FALSE(showsStops()) << "each leaving flips back what the entering flipped";
}

// A goal's button that points at a kind of house: an arrow bounces over the first house of that
// kind and the camera glides until the house lies in the middle; a kind not on the board shows
// nothing and answers false.
TEST_P(BoardSceneJourney, AGoalThatPointsAtAHouseBouncesAnArrowOverItAndCentresIt) {
  const auto actions = QuestActions::QuestActionManager::Instance();
  actions->Initialize();
  const Ref<Cell> barn = CellOfItem(103);
  ASSERT_TRUE(barn);
  EXPECT_FALSE(QuestActions::HighLightItemQuestAction().Perform({"highLightItem", "999"}));
  EXPECT_FALSE(QuestActions::HighLightItemQuestAction().Perform({"highLightItem", "barn"}));
  EXPECT_TRUE(Scenes::FindComponents<UI::BouncingArrowBehaviour>().empty());
  EXPECT_EQ(scene->CameraController()->GetCurrentState(),
            scene->CameraController()->GetStartingState());

  actions->PerformAction("highLightItem:103");
  const Ref<UI::BouncingArrowBehaviour> arrow = barn->GetComponent<UI::BouncingArrowBehaviour>();
  ASSERT_TRUE(arrow);
  EXPECT_EQ(arrow->Direction, Core::Direction::Down);
  EXPECT_EQ(scene->CameraController()->GetCurrentState()->StateID(), CameraState::CenterPosition);
  player.WaitUntil("the camera has come back to the player", [&] {
    return scene->CameraController()->GetCurrentState() ==
           scene->CameraController()->GetStartingState();
  });
  const Vector2 middle = Vector2(GetParam()) / 2.0f;
  EXPECT_LT(glm::distance(ScreenPointOf(barn->Owner().Position()), middle), 40);
  player.Screenshot("board_scene_goal_arrow_" + Size());

  // The arrow goes at the first touch; the upgraded kind finds the same house by its base item.
  player.TapAt(middle + Vector2(0, GetParam().y * 0.3f));
  player.Wait(0.2);
  EXPECT_FALSE(barn->GetComponent<UI::BouncingArrowBehaviour>());
  EXPECT_TRUE(
      QuestActions::HighLightUpgradedItemQuestAction().Perform({"highLightUpgradedItem", "103"}));
  EXPECT_TRUE(barn->GetComponent<UI::BouncingArrowBehaviour>());
}

/// The board scene opened on its own, as `--scene board` opens it: no game about it has a queue
/// for the changes that a player makes.
class BoardSceneOnItsOwnJourney : public BoardSceneJourney {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    StartClient();
    Core::ChangeEventControllerLocator::Set(nullptr);
    LoadStage("board");
    scene = Scenes::FindComponent<BoardScene>();
    ASSERT_TRUE(scene);
    player.Wait(1);
  }
  void TearDown() override {
    Core::ChangeEventControllerLocator::Set(Ref<Core::IChangeEventController>(&Events()));
    BoardSceneJourney::TearDown();
  }
};

// A house dropped on free slots takes its place and says so: the move that it queues has a queue
// of the scene's own, where it is kept, unsent. The carry ends whole, with nothing left of it.
TEST_P(BoardSceneOnItsOwnJourney, AHouseDroppedOnFreeSlotsTakesItsPlace) {
  const Ref<Cell> cottage = CellOfItem(101);  // 2 by 2, at (0, 0)
  ASSERT_TRUE(cottage);
  player.PressAt(ScreenPointOfFootprint(0, 0, {2, 2}));
  player.MoveTo(ScreenPointOfFootprint(2, 1, {2, 2}), 0.3);
  ASSERT_TRUE(player.SeesText("Carrying"));
  player.Release();
  player.Wait(0.3);
  EXPECT_FALSE(scene->CarriedCell());
  EXPECT_EQ(cottage->GridPosition(), Core::IntVector2(2, 1));
  EXPECT_TRUE(player.SeesText("has a new place"));
  EXPECT_FALSE(player.SeesText("Carrying"));
  EXPECT_TRUE(BoardHighlight().HighlightedSlots().empty());
  EXPECT_EQ(scene->CameraController()->GetCurrentState()->StateID(),
            scene->CameraController()->GetStartingState()->StateID());
}

INSTANTIATE_TEST_SUITE_P(Sizes, BoardSceneOnItsOwnJourney,
                         ::testing::Values(Vector2Int(1280, 720)));

INSTANTIATE_TEST_SUITE_P(Sizes, BoardSceneJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768)));

}  // namespace
}  // namespace Tarnix::CellBoard
