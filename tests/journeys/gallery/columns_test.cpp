// The columns scene: a horizontal table of the 75 calls makes only the columns in view and uses
// them again as they scroll out; a drag scrolls it, and the buttons go to a call and back.

#include "base/format.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/text/text_block.h"
#include "tests/support/engine/scene_at_size_test.h"
#include "ui/collections/columns_scene.h"

namespace Tarnix::UI {
namespace {

using namespace Testing;

class ColumnsJourney : public SceneAtSizeTest {};

TEST_P(ColumnsJourney, TheTableMakesOnlyTheColumnsInViewAsItScrolls) {
  const std::string size = Format("{0}x{1}", GetParam().x, GetParam().y);
  Scenes::Load("columns");
  player.Wait(0.5);
  const auto scene = Scenes::FindComponent<ColumnsScene>();
  const auto table = player.Find("Board/Strip")->GetComponent<HorizontalTableView>();
  ASSERT_TRUE(scene && table);
  EXPECT_EQ(table->VisibleCellRange().from, 0);
  // Nine calls of one figure at 110 and the rest at 140.
  EXPECT_EQ(table->TableContentWidth(), 9 * 110 + 66 * 140);
  ASSERT_TRUE(table->GetCellAtIndex(0));
  EXPECT_EQ(table->GetCellAtIndex(0)->GetComponentInChildren<TextBlock>()->GetText(), "B 1");
  const int madeAtFirst = scene->CellsMade();
  EXPECT_LT(madeAtFirst, 12) << "only those in view";
  player.Screenshot("columns_" + size);

  // A drag to the left brings later calls in.
  const Vector2 middle = player.PositionOf("Board/Strip");
  player.DragAt(middle + Vector2(250, 0), middle + Vector2(-250, 0), 0.4);
  player.Wait(0.8);
  EXPECT_GT(table->VisibleCellRange().from, 0);
  EXPECT_GT(table->ScrollX(), 0);

  player.Tap("Board/Fortieth");
  player.Wait(0.5);
  const Range shown = table->VisibleCellRange();
  EXPECT_TRUE(RangeExtensions::Contains(shown, 39)) << shown.from << " +" << shown.count;
  EXPECT_EQ(table->ScrollX(), table->GetScrollXForIndex(39, false));
  EXPECT_EQ(table->GetCellAtIndex(39)->GetComponentInChildren<TextBlock>()->GetText(), "N 40");
  EXPECT_TRUE(player.Read("Board/Caption").starts_with(Format("Calls {0} to", shown.from + 1)));
  player.Screenshot("columns_fortieth_" + size);

  player.Tap("Board/First");
  player.Wait(0.5);
  EXPECT_EQ(table->VisibleCellRange().from, 0);
  EXPECT_LE(scene->CellsMade(), madeAtFirst + 3) << "the columns scrolled out are used again";
}

INSTANTIATE_TEST_SUITE_P(Screens, ColumnsJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768)));

}  // namespace
}  // namespace Tarnix::UI
