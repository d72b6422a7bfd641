// The signs that a board cell can show over the garden: a bubble for what it offers, a pulse
// that points it out, and a bar over it while something on it is under way.

#include "base/format.h"
#include "dormant/board/board_manager.h"
#include "dormant/board/cells/cell.h"
#include "dormant/board/cta/cta_behaviour.h"
#include "dormant/board/effects/cell_effects.h"
#include "dormant/board/progress/progress_bar_view.h"
#include "dormant/board/scene/board_scene.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "protocol/messages/dormant/board/cell_board.gen.h"
#include "tests/support/engine/scene_at_size_test.h"
#include "tests/support/ui/view_test.h"

namespace Tarnix::CellBoard {
namespace {

using namespace Testing;

class BoardCellSignsJourney : public ViewTest, public ::testing::WithParamInterface<Vector2Int> {
 protected:
  BoardCellSignsJourney() : ViewTest(DrawnAt(GetParam())) {}

  std::string Size() const { return Format("{0}x{1}", GetParam().x, GetParam().y); }
};

TEST_P(BoardCellSignsJourney, ACellShowsItsBubbleItsPulseAndItsBar) {
  StartViews("board");
  const auto scene = Scenes::FindComponent<BoardScene>();
  ASSERT_TRUE(scene);
  player.Wait(1);
  const auto cells = scene->Board()->BoardView()->GetComponentsInChildren<Cell>();
  ASSERT_GE(cells.size(), 2u);

  auto map = New<CTAInfoMessage>();
  map->data["ready"] = "cta_bubble";
  CTAInfo::Instance()->SetData(map);
  // Over the middle of each house, above its roof.
  const Ref<SceneObject> anchor = SceneObject::Create("Sign", &cells[0]->Owner());
  anchor->SetPosition(cells[0]->PivotWorldPosition() + Vector3(0, 2.2f, 0));
  const Ref<SceneObject> site = SceneObject::Create("Site", &cells[1]->Owner());
  site->SetPosition(cells[1]->PivotWorldPosition() + Vector3(0, 2.2f, 0));
  const auto bubble = anchor->AddComponent<CTABehaviour>();
  bubble->ShowCTAForState("ready");

  cells[1]->Owner().AddComponent<CellMaterialState>();
  cells[1]->Owner().AddComponent<CellPulseEffect>();

  const auto bar = New<ProgressBarViewController>(site, 45, 60, Vector3(0), nullptr);
  ProgressBarViewController::Present(bar);
  player.Wait(1.5);
  ASSERT_TRUE(bubble->CTAObject());
  EXPECT_TRUE(bubble->CTAObject()->IsActiveInHierarchy());
  ASSERT_TRUE(bar->View());
  EXPECT_TRUE(bar->View()->Owner().IsActiveInHierarchy());
  player.Screenshot("board_cell_signs_" + Size());

  // Hidden with the board's other bubbles and bars, and back.
  CTABehaviour::DisableCTAs();
  ProgressBarView::DisableProgressBars();
  EXPECT_FALSE(bar->View()->Owner().IsActiveSelf());
  CTABehaviour::EnableCTAs();
  ProgressBarView::EnableProgressBars();
  EXPECT_TRUE(bar->View()->Owner().IsActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(Sizes, BoardCellSignsJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768)));

}  // namespace
}  // namespace Tarnix::CellBoard
