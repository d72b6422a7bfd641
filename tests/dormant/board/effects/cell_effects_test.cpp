#include "dormant/board/effects/cell_effects.h"

#include <string>
#include <vector>

#include "dormant/board/building/cell_building.h"
#include "dormant/board/cells/cell.h"
#include "dormant/board/cells/cell_item.h"
#include "dormant/board/cells/mesh_merge_controller_cell.h"
#include "dormant/board/crafting/craft_cell_behaviour.h"
#include "dormant/board/host/cell_board_host.h"
#include "dormant/board/items/cell_board_item.h"
#include "dormant/board/storage/storage_cell.h"
#include "engine/graphics/material.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/graphics/renderer.h"
#include "engine/graphics/shader.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene_object.h"
#include "protocol/messages/dormant/board/cell_board.gen.h"
#include "tests/dormant/board/board_test_host.h"
#include "tests/support/client/client_test.h"
#include "ui/visuals/effects/tap_effects.h"

namespace Tarnix::CellBoard {
namespace {

/// One item, whose art is the cottage: walls of "Unlit/Texture" under a roof of another shader.
class CottageHost final : public Testing::PlainItemsHost {
 public:
  Ref<Items::ICellBoardItem> LoadItem(int itemId) const override {
    auto record = New<CellBoardItemMessage>();
    record->itemId = itemId;
    record->prefabName = "board_cottage";
    return New<Items::CellBoardItem>(record);
  }
  std::string ItemName(int) const override { return "Cottage"; }
};

/// Whatever receives a lift's end.
class LiftListener final : public Behaviour {
 public:
  static void Describe(Fields<LiftListener>& fields) {
    fields.Method("OnCellLiftFinished", &LiftListener::OnCellLiftFinished);
  }
  void OnCellLiftFinished() { ++finished; }
  int finished = 0;
};

class CellEffectsTest : public Testing::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    CellBoardHostLocator::Set(New<CottageHost>());
    StartClient();
  }

  void TearDown() override {
    CellBoardHostLocator::Set(nullptr);
    ClientTest::TearDown();
  }

  /// A cell of item 31 whose cottage has loaded.
  Ref<Cell> Cottage() {
    const Ref<SceneObject> object = SceneObject::Create("Cell");
    const Ref<Cell> cell = object->AddComponent<Cell>();
    cell->SetItem(object->AddComponent<CellItem>());
    auto record = New<CellMessage>();
    record->cellId = 4;
    record->itemId = 31;
    cell->SetCellInfo(record);
    cell->Item()->SetItemId(31);
    cell->RefreshCellItem(false);
    EXPECT_TRUE(Testing::RunUntil([&] { return cell->Item()->LoadedItem() != nullptr; }, 3));
    return cell;
  }

  /// The same, with the controller that takes its art out of the board's combined meshes.
  Ref<Cell> MergedCottage() {
    const Ref<SceneObject> object = SceneObject::Create("Cell");
    const Ref<Cell> cell = object->AddComponent<Cell>();
    cell->SetItem(object->AddComponent<CellItem>());
    object->AddComponent<MeshMergeControllerCell>();
    auto record = New<CellMessage>();
    record->cellId = 5;
    record->itemId = 31;
    cell->SetCellInfo(record);
    cell->Item()->SetItemId(31);
    cell->RefreshCellItem(false);
    EXPECT_TRUE(Testing::RunUntil([&] { return cell->Item()->LoadedItem() != nullptr; }, 3));
    return cell;
  }

  static std::string ShaderOf(const Ref<Cell>& cell, const std::string& part) {
    const Ref<SceneObject> art = cell->Item()->LoadedItem();
    for (const auto& renderer : art->GetComponentsInChildren<Renderer>(Inactive::Include)) {
      if (renderer->Owner().Name() == part)
        return std::string(renderer->SharedMaterial()->GetShader().name);
    }
    return "";
  }
};

TEST_F(CellEffectsTest, APulseChangesOnlyItsShadersRenderersAndGivesBackTheStateBefore) {
  const Ref<Cell> cell = Cottage();
  ASSERT_TRUE(cell->Item()->LoadedItem());
  const auto state = cell->Owner().AddComponent<CellMaterialState>();
  const auto pulse = cell->Owner().AddComponent<CellPulseEffect>();
  EXPECT_EQ(state->CurrentStateKey(), "Pulsing");
  EXPECT_EQ(ShaderOf(cell, "Walls"), "Custom/BRDF/BRDF Diffuse Pulse");
  EXPECT_EQ(ShaderOf(cell, "Roof"), "Diffuse");
  EXPECT_FLOAT_EQ(CellPulseEffect::pulseMaterial()->GetFloat("_MaxGlow"), 0.07f);

  // Restoring the current key does nothing.
  state->RestoreState("Pulsing");
  EXPECT_EQ(state->CurrentStateKey(), "Pulsing");

  pulse->SetEnabled(false);
  EXPECT_EQ(state->CurrentStateKey(), "Default");
  EXPECT_EQ(ShaderOf(cell, "Walls"), "Unlit/Texture");
  EXPECT_TRUE(state->HasState("Pulsing"));

  // A refresh of the item forgets every state; the pulse comes back with the new art.
  pulse->SetEnabled(true);
  cell->RefreshCellItem(false);
  EXPECT_EQ(state->CurrentStateKey(), "Default");
  EXPECT_FALSE(state->HasState("Pulsing"));
  ASSERT_TRUE(Testing::RunUntil([&] { return cell->Item()->LoadedItem() != nullptr; }, 3));
  cell->CellItemLoaded(*cell);  // as the board's cell says it
  EXPECT_EQ(state->CurrentStateKey(), "Pulsing");
  EXPECT_EQ(ShaderOf(cell, "Walls"), "Custom/BRDF/BRDF Diffuse Pulse");

  // Applied again while it glows, it still gives back the state from before the glow.
  pulse->ApplyPulseShader();
  pulse->SetEnabled(false);
  EXPECT_EQ(state->CurrentStateKey(), "Default");
  EXPECT_EQ(ShaderOf(cell, "Walls"), "Unlit/Texture");
}

TEST_F(CellEffectsTest, APulseAddedBeforeItsMaterialStateGlowsOnTheNextArtLoadedInARefresh) {
  const Ref<Cell> cell = Cottage();
  // The cell passes on its item's loads, as a cell on the board does.
  const Subscription relay = cell->Item()->CellItemLoaded.Subscribe(
      Closure([cell = cell.Get()] { cell->CellItemLoaded(*cell); }));
  cell->Owner().AddComponent<CellPulseEffect>();
  const auto state = cell->Owner().AddComponent<CellMaterialState>();
  EXPECT_EQ(state->CurrentStateKey(), "Default");

  // The cottage's template is at hand by now: it loads again within the refresh.
  const Ref<SceneObject> before = cell->Item()->LoadedItem();
  cell->RefreshCellItem(false);
  ASSERT_TRUE(Testing::RunUntil(
      [&] { return cell->Item()->LoadedItem() && cell->Item()->LoadedItem() != before; }, 3));
  EXPECT_EQ(state->CurrentStateKey(), "Pulsing");
  EXPECT_EQ(ShaderOf(cell, "Walls"), "Custom/BRDF/BRDF Diffuse Pulse");
}

TEST_F(CellEffectsTest, ALiftRisesEasedAndSaysSoOnceAndADropPutsItDown) {
  const Ref<SceneObject> object = SceneObject::Create("Cell");
  const auto listener = Testing::Spawn<LiftListener>();
  object->SetActive(false);
  const auto lift = object->AddComponent<CellLiftEffect>();
  lift->listener = &listener->Owner();
  lift->baseY = 1;
  object->SetActive(true);  // it lifts as it wakes
  Testing::RunFrames(6);
  EXPECT_LT(lift->Progress(), 1);
  EXPECT_EQ(listener->finished, 0);
  Testing::RunFrames(2);
  EXPECT_FLOAT_EQ(lift->Progress(), 1);
  EXPECT_FLOAT_EQ(object->Position().y, 1.3f);
  Testing::RunFrames(5);
  EXPECT_EQ(listener->finished, 1);

  // A lift asked for again halfway starts over at the same pace and ends once.
  lift->LiftObject();
  Testing::RunFrames(3);
  lift->LiftObject();
  Testing::RunFrames(3);
  EXPECT_LT(lift->Progress(), 1);
  Testing::RunFrames(8);
  EXPECT_EQ(listener->finished, 2);

  lift->LiftObject();
  Testing::RunFrames(3);
  lift->DropObject();
  Testing::RunFrames(2);
  EXPECT_FLOAT_EQ(object->Position().y, 1);
  EXPECT_EQ(listener->finished, 2);

  // Put away halfway up, the cell goes on from there when it comes back, and gets to the top.
  lift->LiftObject();
  Testing::RunFrames(3);
  const float halfway = lift->Progress();
  EXPECT_GT(halfway, 0);
  EXPECT_LT(halfway, 1);
  object->SetActive(false);
  Testing::RunFrames(3);
  EXPECT_FLOAT_EQ(lift->Progress(), halfway);
  object->SetActive(true);
  Testing::RunFrames(8);
  EXPECT_FLOAT_EQ(lift->Progress(), 1);
  EXPECT_FLOAT_EQ(object->Position().y, 1.3f);
  EXPECT_EQ(listener->finished, 3);
}

TEST_F(CellEffectsTest, TheCellsMessagesBecomeSharedEventsAndFocusMovesItsLayerForItsStayOnly) {
  const Ref<SceneObject> object = SceneObject::Create("Cell");
  const Ref<Cell> cell = object->AddComponent<Cell>();
  object->AddComponent<CellEventManager>();
  std::vector<std::string> heard;
  const Subscription removed = CellEventManager::OnCellRemoved().Subscribe(
      Closure([&](IEditableGridItem&) { heard.push_back("removed"); }));
  const Subscription entered = CellEventManager::OnDidEnterCellEditMode().Subscribe(
      Closure([&](IEditableGridItem&) { heard.push_back("entered"); }));
  object->SendMessage("DidEnterCellEditMode");
  object->SendMessage("CellRemoved");
  EXPECT_EQ(heard, (std::vector<std::string>{"entered", "removed"}));

  const Ref<SceneObject> sign = SceneObject::Create("Sign", object.Get());
  CellFocusMode::focusLayer().layerName = "Grid";
  int focused = 0, left = 0;
  const Subscription onEntered =
      CellFocusMode::OnCellFocusModeEntered().Subscribe(Closure([&](Cell&) { ++focused; }));
  const Subscription onLeft =
      CellFocusMode::OnCellFocusModeLeft().Subscribe(Closure([&](Cell&) { ++left; }));
  const int before = object->Layer();
  const auto focus = object->AddComponent<CellFocusMode>();
  Testing::RunFrames(1);
  EXPECT_EQ(focused, 1);
  EXPECT_EQ(sign->Layer(), CellFocusMode::focusLayer().valueIndex());
  focus->HandleCellFocusLeft();
  Testing::RunFrames(1);
  EXPECT_EQ(left, 1);
  EXPECT_EQ(sign->Layer(), before);
  EXPECT_FALSE(object->GetComponent<CellFocusMode>());

  // Ended in the frame that it began, it never comes into focus.
  object->SetLayer(Layers::kCells);
  sign->SetLayer(Layers::kCells);
  object->AddComponent<CellFocusMode>()->HandleCellFocusLeft();
  Testing::RunFrames(2);
  EXPECT_EQ(object->Layer(), Layers::kCells);
  EXPECT_EQ(sign->Layer(), Layers::kCells);
  EXPECT_EQ(focused, left);
  EXPECT_FALSE(object->GetComponent<CellFocusMode>());

  // Taken away in focus, by whatever means, it puts the cell back as it goes.
  const auto again = object->AddComponent<CellFocusMode>();
  Testing::RunFrames(1);
  EXPECT_EQ(sign->Layer(), Layers::kGrid);
  Destroy(*again);
  Testing::RunFrames(1);
  EXPECT_EQ(object->Layer(), Layers::kCells);
  EXPECT_EQ(sign->Layer(), Layers::kCells);
  EXPECT_EQ(focused, left);
}

TEST_F(CellEffectsTest, ATappedCellLeavesTheCombinedMeshesWhileItGrowsAndComesBackAfter) {
  SceneObject::Create("Merging")->AddComponent<UI::MeshMergeManager>();
  const Ref<Cell> cell = MergedCottage();
  const auto controller = cell->MeshMergeController();
  ASSERT_TRUE(controller);
  ASSERT_FALSE(controller->MergeComponents().empty());
  // While merged, the combined mesh draws the cottage and its own renderers rest.
  const auto drawsItself = [&] {
    for (const auto& component : controller->MergeComponents())
      if (!component->OriginalMeshRenderer()->IsEnabled()) return false;
    return true;
  };
  const auto merged = [&] {
    for (const auto& component : controller->MergeComponents())
      if (!component->IsMerged() || component->OriginalMeshRenderer()->IsEnabled()) return false;
    return true;
  };
  ASSERT_TRUE(Testing::RunUntil(merged, 5));

  const auto grow = cell->Owner().AddComponent<UI::TapGrow>();
  grow->StartGrow();
  EXPECT_TRUE(drawsItself());
  grow->StartShrink();
  EXPECT_TRUE(Testing::RunUntil(merged, 2));

  // Without a controller, or without a cell, the effects leave merging alone.
  const auto plain = Cottage()->Owner().AddComponent<UI::TapGrow>();
  plain->StartGrow();
  const auto bare = SceneObject::Create("Lamp")->AddComponent<UI::TapGrow>();
  bare->StartGrow();
  bare->StartShrink();
}

// The behaviours that stand beside a cell need it there: without one each says so as every lookup
// of a component that must be there does, and the controller equips nothing.
TEST_F(CellEffectsTest, ABehaviourWithoutItsCellSaysWhichComponentIsMissing) {
  const std::string missing =
      "MissingComponentError: Trying to get missing component of type Tarnix.CellBoard.Cell";
  Testing::AllowLoggedError(missing);
  const auto controller = SceneObject::Create("Lamp")->AddComponent<MeshMergeControllerCell>();
  EXPECT_FALSE(controller->Target());
  EXPECT_TRUE(controller->MergeComponents().empty());
  SceneObject::Create("Shed")->AddComponent<CellBuildingBehaviour>();
  SceneObject::Create("Barn")->AddComponent<StorageCellBehaviour>();
  SceneObject::Create("Mill")->AddComponent<Crafting::CraftCellBehaviour>();
  EXPECT_EQ(Testing::CountLogged(missing), 4);
}

}  // namespace
}  // namespace Tarnix::CellBoard
