#include "ui/collections/table_view.h"

#include <map>

#include "engine/content/resources.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/scroll_view.h"
#include "engine/ui/layout/layout_element.h"
#include "tests/support/engine/built_content.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::UI {
namespace {

using namespace Testing;
using RangeExtensions::Last;

/// Rows 50 high, each made or reused under its kind's name; rows from `tallFrom` on are "tall".
class Rows final : public ITableViewDataSource {
 public:
  int GetNumberOfCellsForTableView(TableViewBase&) override { return count; }
  Vector2 GetSizeForCellInTableView(TableViewBase&, int index) override {
    const auto size = sizes.find(index);
    return size == sizes.end() ? Vector2(300, 50) : size->second;
  }
  Ref<SceneObject> GetCellForIndexInTableView(TableViewBase& table, int index) override {
    if (index == failing) throw InvalidOperationError("no row");
    const std::string kind = index >= tallFrom ? "tall" : index >= otherFrom ? "other" : "row";
    if (index == withoutRectangle) {
      ++made;
      return SceneObject::Create(kind);
    }
    if (Ref<SceneObject> reused = table.GetReusableCell(kind)) {
      ++reuses;
      return reused;
    }
    ++made;
    const Ref<SceneObject> cell = SceneObject::Create(kind);
    cell->AddComponent<RectTransform>();
    return cell;
  }

  std::map<int, Vector2> sizes;
  int count = 100;
  int otherFrom = 1000;
  int tallFrom = 1000;
  int withoutRectangle = -1;
  int failing = -1;  // throws when asked for
  int made = 0;
  int reuses = 0;
};

/// A list 200 high, which shows four rows at a time, and a fifth as it scrolls.
class TableViewTest : public EngineTest {
 protected:
  void SetUp() override {
    EXPECT_EQ(_content.Build({{"test/table.yaml", R"(
size: [300, 200]
ScrollView: {content: Content, viewport: Viewport}
VerticalTableView:
children:
  Viewport:
    anchor: fill
    RectMask:
    children:
      Content:
        anchor: fill-top
        ColumnLayout: {padding: 0, spacing: 0, stretchWidth: true}
)"},
                              {"test/columns.yaml", R"(
size: [300, 200]
ScrollView: {content: Content, viewport: Viewport, direction: Horizontal}
HorizontalTableView:
children:
  Viewport:
    anchor: fill
    RectMask:
    children:
      Content:
        anchor: fill-left
        RowLayout: {padding: 0, spacing: 0, stretchHeight: true}
)"}}),
              std::vector<std::string>());
    engine.emplace(_content.Options());
    canvas = &Spawn<Canvas>()->Owner();
    const Ref<SceneObject> list = Instantiate(*Resources::Load<SceneObject>("table"), canvas);
    table = list->GetComponent<VerticalTableView>();
  }

  void Show() {
    table->SetDataSource(rows);
    RunSeconds(0.1);
  }

  Ref<Rows> rows = New<Rows>();
  Ref<VerticalTableView> table;
  SceneObject* canvas = nullptr;

 private:
  BuiltContent _content;
};

TEST_F(TableViewTest, NoCellsLeaveAnEmptyRangeAndNothingPending) {
  EXPECT_FALSE(table->IsEmpty()) << "nothing has been reported yet";
  rows->count = 0;
  Show();
  EXPECT_TRUE(table->IsEmpty());
  EXPECT_EQ(table->VisibleCellRange(), (Range{0, 0}));
  EXPECT_EQ(rows->made, 0);
  table->SetScrollY(100);
  RunSeconds(0.1);
  EXPECT_EQ(table->ScrollY(), 0);
}

TEST_F(TableViewTest, ScrollingReusesRowsAndAJumpRebuildsThem) {
  Show();
  EXPECT_EQ(table->VisibleCellRange(), (Range{0, 4}));
  EXPECT_EQ(table->TableContentHeight(), 5000);

  table->SetScrollY(60);  // rows 1 to 5 in view
  RunSeconds(0.1);
  EXPECT_EQ(table->VisibleCellRange(), (Range{1, 5}));
  const int made = rows->made;
  const int reuses = rows->reuses;

  table->SetScrollY(80);  // less than a row further: nothing comes or goes
  RunSeconds(0.1);
  EXPECT_EQ(table->VisibleCellRange(), (Range{1, 5}));
  EXPECT_EQ(rows->made + rows->reuses, made + reuses);

  table->SetScrollY(160);  // rows 1 and 2 go, and come back as rows 6 and 7
  RunSeconds(0.1);
  EXPECT_EQ(table->VisibleCellRange(), (Range{3, 5}));
  EXPECT_EQ(rows->made, made);
  EXPECT_EQ(rows->reuses, reuses + 2);
  EXPECT_TRUE(table->GetCellAtIndex(7));
  EXPECT_FALSE(table->GetCellAtIndex(2));

  table->SetScrollY(3000);  // past the whole range
  RunSeconds(0.1);
  EXPECT_EQ(table->VisibleCellRange(), (Range{59, 5}));
  EXPECT_EQ(rows->made, made) << "a jump reuses the rows it leaves";
  EXPECT_EQ(rows->reuses, reuses + 7);
}

// Each direction adds up its own sizes, and leaves the content's size across it as it stands.
TEST_F(TableViewTest, EachDirectionAddsUpTheSizesAlongIt) {
  rows->sizes[1] = {120, 70};
  Show();
  const float width = table->TableContentWidth();
  EXPECT_EQ(table->CalculateContentHeightToIndex(0), 50);
  EXPECT_EQ(table->CalculateContentHeightToIndex(1), 120);
  EXPECT_EQ(table->CalculateContentHeightToIndex(99), 5020);
  EXPECT_EQ(table->CalculateContentHeightToIndex(100), 0) << "past the last row";
  EXPECT_EQ(table->CalculateContentWidthToIndex(99), width);

  const auto columns = Instantiate(*Resources::Load<SceneObject>("columns"), canvas)
                           ->GetComponent<HorizontalTableView>();
  columns->SetDataSource(rows);
  RunSeconds(0.1);
  EXPECT_EQ(columns->TableContentWidth(), 29820);
  EXPECT_EQ(columns->CalculateContentWidthToIndex(1), 420);
  EXPECT_EQ(columns->CalculateContentHeightToIndex(1), columns->TableContentHeight());
  EXPECT_EQ(columns->GetScrollXForIndex(1, false), 300) << "its left edge";
  EXPECT_EQ(columns->GetScrollXForIndex(1, true), 420) << "its right edge";
  EXPECT_EQ(columns->VisibleCellRange(), (Range{0, 1}));

  columns->SetScrollX(350);  // column 1 from 300 to 420, then column 2 from 420 to 720
  RunSeconds(0.1);
  EXPECT_EQ(columns->VisibleCellRange(), (Range{1, 2}));
  EXPECT_TRUE(columns->GetCellAtIndex(2));
}

TEST_F(TableViewTest, AThirdKindOfRowDropsTheKindStoredFirst) {
  rows->otherFrom = 4;
  rows->tallFrom = 8;
  Show();
  table->SetScrollY(250);  // rows 0 to 4 stored: four "row" and an "other"
  RunSeconds(0.1);
  table->SetScrollY(600);  // and now "other" and "tall" ones as well: "row" goes
  RunSeconds(0.1);
  EXPECT_FALSE(table->GetReusableCell("row"));
  EXPECT_TRUE(table->GetReusableCell("other"));
}

TEST_F(TableViewTest, AResizedRowMovesOnlyTheRowsAfterItAndLengthensTheList) {
  Show();
  EXPECT_EQ(table->GetScrollYForIndex(6, true), 300);
  const float width = table->TableContentWidth();

  rows->sizes[2] = {320, 80};
  table->NotifyCellDimensionsChanged(2);
  EXPECT_EQ(table->TableContentHeight(), 5030);
  EXPECT_EQ(table->TableContentWidth(), width) << "the column keeps its own width";
  EXPECT_EQ(table->GetScrollYForIndex(1, false), 100);
  EXPECT_EQ(table->GetScrollYForIndex(2, true), 100);
  EXPECT_EQ(table->GetScrollYForIndex(2, false), 180);
  EXPECT_EQ(table->GetScrollYForIndex(6, true), 330);
  const auto element = table->GetCellAtIndex(2)->GetComponent<LayoutElement>();
  ASSERT_TRUE(element);
  EXPECT_EQ(element->PreferredHeight(), 80);

  EXPECT_THROW(table->NotifyCellDimensionsChanged(100), IndexOutOfRangeError);
  table->SetScrollY(150);  // row 2 now ends at 180: rows 2 to 6 show
  RunSeconds(0.1);
  EXPECT_EQ(table->VisibleCellRange(), (Range{2, 5}));
}

TEST_F(TableViewTest, AListPulledPastAnEndIsHeldWithinItsElasticDistance) {
  table->MaxVerticalElasticDistance = 50;
  Show();
  ASSERT_EQ(table->ScrollableHeight(), 4800);
  const auto pull = [&](float offset) {
    table->ScrollRect()->onValueChanged.Invoke({0, 1 - offset / 4800});
  };
  struct Case {
    float pulled, held;
  };
  for (const auto [pulled, held] : {Case{-80, -50}, Case{4870, 4850}}) {
    pull(pulled);
    EXPECT_FLOAT_EQ(table->ScrollY(), held) << pulled;
    EXPECT_NEAR(table->ScrollRect()->NormalizedPosition().y, 1 - held / 4800, 1e-4) << pulled;
  }
  pull(-30);  // within the distance it goes where it is pulled
  EXPECT_NEAR(table->ScrollY(), -30, 1e-3);

  table->MaxVerticalElasticDistance = 0;  // no limit
  pull(-400);
  EXPECT_NEAR(table->ScrollY(), -400, 1e-2);
}

// Across a row of columns the same holds with the horizontal distance.
TEST_F(TableViewTest, ARowPulledPastAnEndIsHeldWithinItsElasticDistance) {
  const auto columns = Instantiate(*Resources::Load<SceneObject>("columns"), canvas)
                           ->GetComponent<HorizontalTableView>();
  columns->MaxHorizontalElasticDistance = 50;
  columns->SetDataSource(rows);
  RunSeconds(0.1);
  ASSERT_EQ(columns->ScrollableWidth(), 29700);
  struct Case {
    float pulled, held;
  };
  const auto pull = [&](float offset) {
    columns->ScrollRect()->onValueChanged.Invoke({offset / 29700, 1});
  };
  for (const auto [pulled, held] : {Case{-80, -50}, Case{29770, 29750}}) {
    pull(pulled);
    EXPECT_NEAR(columns->ScrollX(), held, 1e-2) << pulled;
    EXPECT_NEAR(columns->ScrollRect()->NormalizedPosition().x, held / 29700, 1e-4) << pulled;
  }
  pull(-30);  // within the distance it goes where it is pulled
  EXPECT_NEAR(columns->ScrollX(), -30, 1e-2);
  EXPECT_EQ(table->ScrollY(), 0) << "the other table is not moved";

  // Set from code, an offset stays within the table.
  columns->SetScrollX(-10);
  EXPECT_EQ(columns->ScrollX(), 0);
  table->SetScrollY(1e6);
  EXPECT_EQ(table->ScrollY(), 0) << "nothing to scroll before a reload";
  Show();
  table->SetScrollY(1e6);
  EXPECT_EQ(table->ScrollY(), 4950) << "the last row's top";
}

// The fillers before and after the cells in view take the length of the cells that aren't, so
// that the cells stand where they would in the whole list, in either direction.
TEST_F(TableViewTest, TheFillersStandForTheCellsOutOfViewInEitherDirection) {
  const auto columns = Instantiate(*Resources::Load<SceneObject>("columns"), canvas)
                           ->GetComponent<HorizontalTableView>();
  columns->SetDataSource(rows);
  Show();
  const auto lengths = [](const TableViewBase& list, const char* leading, const char* trailing,
                          int axis) {
    SceneObject& content = list.ScrollRect()->Content()->Owner();
    const auto length = [&](const char* name) {
      const auto filler = content.FindChild(name)->GetComponent<LayoutElement>();
      return axis == kVertical ? filler->PreferredHeight() : filler->PreferredWidth();
    };
    return std::pair{length(leading), length(trailing)};
  };
  const auto rowFillers = [&] {
    return lengths(*table, "TopScrollRectDynamicFiller", "BottomScrollRectDynamicFiller",
                   kVertical);
  };
  const auto columnFillers = [&] {
    return lengths(*columns, "LeftScrollRectDynamicFiller", "RightScrollRectDynamicFiller",
                   kHorizontal);
  };
  EXPECT_EQ(rowFillers(), std::pair(0.0f, 4800.0f));
  EXPECT_EQ(columnFillers(), std::pair(0.0f, 29700.0f));

  table->SetScrollY(160);    // rows 3 to 7
  columns->SetScrollX(350);  // columns 1 and 2
  RunSeconds(0.1);
  EXPECT_EQ(rowFillers(), std::pair(150.0f, 4600.0f));
  EXPECT_EQ(columnFillers(), std::pair(300.0f, 29100.0f));
  EXPECT_EQ(columns->VisibleCellRange(), (Range{1, 2}));

  // A row out of view grows: the rows after it are further on, and the trailing filler longer.
  rows->sizes[20] = {300, 130};
  table->NotifyCellDimensionsChanged(20);
  RunSeconds(0.1);
  EXPECT_EQ(rowFillers(), std::pair(150.0f, 4680.0f));
  EXPECT_EQ(table->VisibleCellRange(), (Range{3, 5}));

  // A reload starts the sums again from the new sizes, rows before the change among them.
  rows->sizes[0] = {300, 10};
  table->ReloadData();
  RunSeconds(0.1);
  EXPECT_EQ(table->GetScrollYForIndex(1, true), 10);
  EXPECT_EQ(table->TableContentHeight(), 5040);
  EXPECT_EQ(rowFillers().second,
            5040 - table->GetScrollYForIndex(Last(table->VisibleCellRange()), false));
}

// A cell made without a rectangle can't be laid out: it is left out, its place stays empty, and
// the rows around it show, where it stood in the list untracked and the list took none of its
// rows for shown.
TEST_F(TableViewTest, ACellWithoutARectangleIsLeftOutAndTheOthersShowOnce) {
  ExpectLoggedError("has no rectangle");
  rows->withoutRectangle = 1;
  Show();
  RunSeconds(0.2);
  SceneObject& content = table->ScrollRect()->Content()->Owner();
  int cells = 0;
  for (const SceneObject* child : content.Children()) {
    EXPECT_NE(child->GetRectTransform(), nullptr) << child->Name();
    if (child->Name() == "row") ++cells;
  }
  EXPECT_EQ(cells, table->VisibleCellRange().count - 1);
  EXPECT_EQ(rows->made, table->VisibleCellRange().count);
}

// Rows that come in above the view, across one left out for want of a rectangle, still stand in
// their order: the one after the gap follows the nearest shown before it, where it went to the top.
TEST_F(TableViewTest, RowsComingInAboveAGapStandInTheirOrder) {
  ExpectLoggedError("has no rectangle");
  rows->withoutRectangle = 10;
  Show();
  table->SetScrollY(610);  // rows 12 to 16
  RunSeconds(0.1);
  ASSERT_EQ(table->VisibleCellRange(), (Range{12, 5}));
  table->SetScrollY(460);  // rows 9 to 13 come in from above
  RunSeconds(0.1);
  ASSERT_EQ(table->VisibleCellRange(), (Range{9, 5}));
  EXPECT_EQ(table->GetCellAtIndex(10), nullptr);
  for (const auto& [above, below] : {std::pair{9, 11}, {11, 12}, {12, 13}}) {
    EXPECT_LT(table->GetCellAtIndex(above)->SiblingIndex(),
              table->GetCellAtIndex(below)->SiblingIndex())
        << above << " and " << below;
  }
}

// A data source given while the rows of the one before are still to be built is asked for its own
// number and sizes, where the rows were built from the old sizes out of the new source and never
// reloaded; and a table let go of its source builds nothing from none.
TEST_F(TableViewTest, ADataSourceGivenBeforeTheRowsAreBuiltShowsItsOwnRows) {
  table->SetDataSource(rows);
  table->ReloadData();  // the rows are built when the next frame ends
  const auto fewer = New<Rows>();
  fewer->count = 2;
  table->SetDataSource(fewer);
  RunSeconds(0.1);
  EXPECT_EQ(table->VisibleCellRange(), (Range{0, 2}));
  EXPECT_EQ(table->TableContentHeight(), 100);
  EXPECT_EQ(fewer->made, 2);
  EXPECT_EQ(rows->made, 0);

  table->ReloadData();
  table->SetDataSource(nullptr);
  EXPECT_NO_THROW(RunSeconds(0.1));
  EXPECT_EQ(table->VisibleCellRange(), (Range{0, 2})) << "the rows shown stay";
  EXPECT_EQ(fewer->made + fewer->reuses, 2);
}

// A table cleared while its rows are still to be built asks its source again, where the build went
// on with the number and sizes from before and took the reload that the clear asked for.
TEST_F(TableViewTest, ATableClearedBeforeItsRowsAreBuiltShowsTheRowsItHasThen) {
  table->SetDataSource(rows);
  table->ReloadData();  // the rows are built when the next frame ends
  rows->count = 2;
  table->ClearTable();
  RunSeconds(0.1);
  EXPECT_EQ(table->VisibleCellRange(), (Range{0, 2}));
  EXPECT_EQ(table->TableContentHeight(), 100);
  EXPECT_EQ(rows->made, 2);
}

// A source that fails as it is asked for a row leaves a gap there, and the rows made before it are
// the table's to take away again, where they stayed in the list untracked and the next build put
// its rows beside them.
TEST_F(TableViewTest, ARowThatFailsAsItIsMadeLeavesNoRowsBehindUntracked) {
  ExpectLoggedError("no row");
  SceneObject& content = table->ScrollRect()->Content()->Owner();
  const auto rowsInTheList = [&] {
    int cells = 0;
    for (const SceneObject* child : content.Children()) cells += child->Name() == "row";
    return cells;
  };
  rows->failing = 2;
  Show();
  EXPECT_EQ(rowsInTheList(), table->VisibleCellRange().count - 1);
  table->SetScrollY(160);  // rows 5 and 6 come and 2 goes, and then 1 and 2 come back
  RunSeconds(0.1);
  table->SetScrollY(60);
  RunSeconds(0.1);
  EXPECT_EQ(rowsInTheList(), table->VisibleCellRange().count - 1);

  rows->failing = -1;
  table->ReloadData();
  RunSeconds(0.1);
  EXPECT_EQ(rowsInTheList(), table->VisibleCellRange().count);
  EXPECT_EQ(table->VisibleCellRange(), (Range{1, 5}));
}

}  // namespace
}  // namespace Tarnix::UI
