#include "dormant/board/grid/grid_highlight.h"

#include <gmock/gmock.h>

#include "dormant/board/grid/board_grid.h"
#include "engine/graphics/material.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/graphics/sprite_renderer.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::CellBoard {
namespace {

/// A board grid over (0, 0, 6, 4) whose slots (0, 0, 4, 4) are owned, drawn by a slot view.
class GridHighlightTest : public Testing::EngineTest {
 protected:
  GridHighlightTest() {
    const Ref<SceneObject> slotTemplate = SceneObject::CreateTemplate("Slot");
    const Ref<SceneObject> frame = SceneObject::CreateTemplate("Frame");
    frame->SetParent(slotTemplate);
    const Ref<SceneObject> fill = SceneObject::CreateTemplate("Fill");
    fill->SetParent(slotTemplate);
    fill->SetActive(false);
    const auto drawing = slotTemplate->AddComponent<GridSlotHighlight>();
    drawing->SetParts(frame->AddComponent<MeshRenderer>(), fill->AddComponent<SpriteRenderer>(),
                      New<Material>());

    const Ref<SceneObject> board = SceneObject::Create("Board");
    board->SetActive(false);
    view = board->AddComponent<SpriteGridSlotView>();
    view->SetSlotTemplate(drawing);
    board->SetActive(true);
    grid->SetParent(board.Get());
    grid->SetupWithBoundingRects({0, 0, 6, 4}, {{0, 0, 4, 4}});
  }

  /// The colour that a slot is lit in; none while it is dark or has no drawing.
  std::optional<Color> Lit(int x, int y) const {
    const Ref<GridSlotHighlight> drawing = view->DrawingAt(x, y);
    if (!drawing || !drawing->Body()->Owner().IsActiveSelf()) return std::nullopt;
    return drawing->Body()->GetColor();
  }

  Ref<BoardGrid> grid = New<BoardGrid>();
  Ref<SpriteGridSlotView> view;
  GridHighlight highlight{grid};
};

TEST_F(GridHighlightTest, ATwoByTwoObjectLightsGreenOnOwnedSlotsAndRedWhereItReachesPastThem) {
  EXPECT_TRUE(view->DrawingAt(3, 3));
  EXPECT_FALSE(view->DrawingAt(4, 0));  // not owned: never drawn

  GridObject object({2, 1}, 0, {2, 2});
  highlight.HighlightGridSlot(object);
  for (const auto [x, y] : {std::pair{2, 1}, {3, 1}, {2, 2}, {3, 2}}) {
    EXPECT_EQ(Lit(x, y), GridHighlight::kValidColor) << x << ", " << y;
  }

  // One slot along, half of it stands off the owned ground: the whole footprint turns red, the
  // column it left goes dark, and the slots past the owned ones have nothing to light.
  object.SetGridPosition({3, 1});
  highlight.HighlightGridSlot(object);
  EXPECT_EQ(Lit(3, 1), GridHighlight::kInvalidColor);
  EXPECT_EQ(Lit(3, 2), GridHighlight::kInvalidColor);
  EXPECT_FALSE(Lit(2, 1));
  EXPECT_FALSE(Lit(2, 2));
  EXPECT_EQ(highlight.HighlightedSlots().size(), 4u);

  highlight.ClearAllHighlights();
  EXPECT_FALSE(Lit(3, 1));
  EXPECT_TRUE(highlight.HighlightedSlots().empty());
}

// Each step of a drag lights the footprint again: the outline comes one step forward once, not
// once per step, or it would climb over whatever is drawn above the grid.
TEST_F(GridHighlightTest, AnOutlineLitAtEveryStepOfADragComesForwardOnce) {
  const Ref<MeshRenderer> outline =
      view->DrawingAt(1, 1)->Owner().GetComponentInChildren<MeshRenderer>();
  const int resting = outline->SortingOrder();
  const GridObject object({1, 1}, 0, {1, 1});
  for (int step = 0; step < 5; ++step) highlight.HighlightGridSlot(object);
  EXPECT_EQ(outline->SortingOrder(), resting + 1);
  highlight.ClearAllHighlights();
  EXPECT_EQ(outline->SortingOrder(), resting);
  highlight.HighlightGridSlot(object);
  EXPECT_EQ(outline->SortingOrder(), resting + 1) << "lit again after going dark";
}

// A drawing whose template gives it an outline but no fill still has its outline put back as it
// was when it goes dark, where the outline was left with no material and at order 0.
TEST_F(GridHighlightTest, AnOutlineWithoutAFillGoesBackToItsOwnLookWhenDark) {
  const Ref<SceneObject> slotTemplate = SceneObject::CreateTemplate("OutlineOnly");
  const auto outline = slotTemplate->AddComponent<MeshRenderer>();
  outline->SetSharedMaterial(New<Material>());
  outline->SetSortingOrder(3);
  slotTemplate->AddComponent<GridSlotHighlight>()->SetParts(outline, nullptr, New<Material>());

  const Ref<GridSlotHighlight> drawing =
      Instantiate(*slotTemplate->GetComponent<GridSlotHighlight>());
  const Ref<MeshRenderer> frame = drawing->Owner().GetComponent<MeshRenderer>();
  const Ref<Material> resting = frame->SharedMaterial();
  ASSERT_TRUE(resting);
  drawing->HighlightSlot(GridHighlight::kValidColor);
  EXPECT_NE(frame->SharedMaterial(), resting);
  EXPECT_EQ(frame->SortingOrder(), 4);
  drawing->UnhighlightSlot();
  EXPECT_EQ(frame->SharedMaterial(), resting);
  EXPECT_EQ(frame->SortingOrder(), 3);
}

TEST_F(GridHighlightTest, AnObjectOnAnotherTurnsItsWholeFootprintRed) {
  grid->ObjectPlacedOnGrid(New<GridObject>(Core::IntVector2{1, 1}, 0, Core::IntVector2{1, 1}));
  const GridObject object({0, 0}, 0, {2, 2});
  highlight.HighlightGridSlot(object);
  for (const auto [x, y] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
    EXPECT_EQ(Lit(x, y), GridHighlight::kInvalidColor) << x << ", " << y;
  }
}

TEST_F(GridHighlightTest, TheViewMakesOneDrawingPerOwnedSlotAndKeepsThemThroughAnExpansion) {
  const size_t drawn = view->Owner().GetComponentsInChildren<GridSlotHighlight>().size();
  EXPECT_EQ(drawn, 16u);
  EXPECT_EQ(view->DrawingAt(1, 2)->Owner().Name(), "GridSlot x:1 z:2");
  EXPECT_EQ(view->SlotTransformPosition(1, 2), Vector3(1, 0, 2));
  EXPECT_EQ(view->SlotTransformPosition(5, 0), Vector3(0));

  view->SetValid(false, 5, 0);  // never shown: nothing made
  view->SetValid(true, 1, 2);   // shown already: no second drawing
  view->SetDimension(6, 4);     // not empty: keeps what it drew
  grid->ExpandWithBoundingRect({4, 0, 2, 4});
  EXPECT_EQ(view->Owner().GetComponentsInChildren<GridSlotHighlight>().size(), 24u);
  view->SetValid(false, 1, 2);
  EXPECT_FALSE(view->DrawingAt(1, 2)->Owner().IsActiveSelf());

  view->ClearSlots();
  EXPECT_TRUE(view->IsEmpty());
}

}  // namespace
}  // namespace Tarnix::CellBoard
