/*
 * Checks where layout groups, fitters and the canvas scaler put authored objects. The tests build
 * a screen with Show and read rectangles back through Box or sizes from the components; most then
 * change a size, a text, a parent or the display. A frame is run after a change of size, text or
 * display, since the layout is done again there. Positions are in canvas units, on a design of
 * 1280 by 720.
 */
#include "engine/graphics/screen.h"
#include "engine/ui/rect_conversions.h"
#include "engine/ui/text_graphic.h"
#include "tests/engine/ui/ui_test.h"

namespace Tarnix {
namespace {

using namespace Testing;

class LayoutTest : public UiTest {
 protected:
  /// "left,top widthxheight", from its parent's top-left corner.
  std::string Box(std::string_view name) const {
    const RectTransform& parent = *Named(name).Parent()->GetRectTransform();
    // In the parent's space y grows upwards, so the distance from the top is the parent's upper
    // edge less the box's. The object must have a parent.
    const Rect box = RelativeRect(parent, *Named(name).GetRectTransform());
    return Format("{0},{1} {2}x{3}", RoundToInt(box.x - parent.GetRect().x),
                  RoundToInt(parent.GetRect().YMax() - box.YMax()), RoundToInt(box.width),
                  RoundToInt(box.height));
  }
};

TEST_F(LayoutTest, ARowSharesItsRoom) {
  Show(R"(
Row:
  size: [500, 100]
  RowLayout: {spacing: 10, padding: [20, 0]}
  children:
    Own: {size: [100, 40]}
    Asks: {size: 60, LayoutElement: {minWidth: 50, width: 150}}
    Takes: {size: 60, LayoutElement: {flexibleWidth: 1}}
    Free: {size: 10, LayoutElement: {ignore: true}})");
  // Own ends at 120, spacing puts Asks at 130 to 280, and Takes fills the rest up to the padding,
  // 290 to 480. Free is outside the row and stays centred: (500 - 10) / 2 = 245.
  EXPECT_EQ(Box("Own"), "20,30 100x40");
  EXPECT_EQ(Box("Asks"), "130,20 150x60");
  EXPECT_EQ(Box("Takes"), "290,20 190x60");
  EXPECT_EQ(Box("Free"), "245,45 10x10");

  // Padding and spacing leave 260 - 40 - 20 = 200: Own keeps its 100 and Asks shrinks to the other
  // 100, still above its minimum of 50.
  Get<RectTransform>("Row").SetSize({260, 100});
  RunFrames();
  EXPECT_EQ(Box("Asks"), "130,20 100x60");
  Named("Own").SetActive(false);
  RunFrames();
  EXPECT_EQ(Box("Asks"), "20,20 150x60");
}

TEST_F(LayoutTest, NestedGroupsFollowATextWithinOneFrameAndThenRest) {
  Show(R"(
List:
  size: [300, 10]
  ColumnLayout: {padding: 10, stretchWidth: true, fitHeight: true}
  ContentSizeFitter: {height: preferred}
  children:
    Words: {SdfText: {text: Short, fontSize: 20}}
    Grid:
      GridLayout: {cellSize: 80, spacing: 20, align: top-left}
      children:
        Cell$i: {repeat: 4})");
  EXPECT_EQ(Box("Words"), "10,10 280x24");
  // Three columns fill the width, 3 * 80 + 2 * 20 = 280, so four cells take two rows, 2 * 80 + 20
  // = 180.
  EXPECT_EQ(Box("Grid"), "10,34 280x180");
  EXPECT_EQ(Box("Cell2"), "200,0 80x80");
  EXPECT_EQ(Box("Cell3"), "0,100 80x80");

  // The second line adds 24: the grid moves from 34 to 58 and the list becomes 10 + 48 + 180 + 10
  // = 248.
  Get<SdfText>("Words").SetText("Two\nlines");
  RunFrames();
  EXPECT_EQ(Box("Grid"), "10,58 280x180");
  EXPECT_EQ(Get<RectTransform>("List").Size().y, 248);

  // A layout that never settled would go on changing the tree's version in idle frames.
  const uint32_t version = root->TreeVersion();
  RunFrames(3);
  EXPECT_EQ(root->TreeVersion(), version);
}

// A row count as great as a template can write stacks the cells in one column.
TEST_F(LayoutTest, AGridOfAsManyRowsAsAnIntHoldsStacksItsCells) {
  Show(R"(
Grid:
  size: [300, 10]
  GridLayout: {cellSize: 80, spacing: 20, align: top-left, rows: 2147483647}
  children:
    Cell$i: {repeat: 4})");
  EXPECT_EQ(Box("Cell3"), "0,300 80x80");
}

TEST_F(LayoutTest, TheCanvasFollowsTheScreenAndShowsAllOfTheDesign) {
  Show("\nBackdrop: {AspectRatioFitter: {mode: cover-parent, ratio: 2}}");
  EXPECT_EQ(Box("Backdrop"), "-80,0 1440x720");
  // The smaller scale wins, 1024 / 1280 = 0.8, so the canvas becomes 768 / 0.8 = 960 high.
  Screen::SetDisplay({.width = 1024, .height = 768});
  RunFrames();
  EXPECT_EQ(root->GetRectTransform()->Size(), Vector2(1280, 960));
  EXPECT_EQ(Box("Backdrop"), "-320,0 1920x960");
}

// Where the canvas scales down, a text grows to stay 18 screen pixels, unless its box is too small
// for that; where the canvas doesn't, everything is as written.
TEST_F(LayoutTest, TextsStayEighteenPixelsHighWhereTheCanvasShrinks) {
  Show(R"(
Roomy: {size: [400, 60], SdfText: {text: Tickets, fontSize: 20}}
Large: {size: [400, 60], SdfText: {text: Tickets, fontSize: 40}}
Small: {size: [400, 60], SdfText: {text: Tickets, fontSize: 12}}
Tight: {size: [400, 60], SdfText: {text: Tickets, fontSize: 20, wrap: false}})");
  auto& tight = Get<SdfText>("Tight");
  // The box is made just as wide as the text at 20, so a larger size can't fit.
  Get<RectTransform>("Tight").SetSizeAlong(kHorizontal, tight.Measure(kHorizontal).preferred);
  const auto size = [&](std::string_view name) { return Get<SdfText>(name).GetLayout().fontSize; };
  RunFrames();
  for (const char* name : {"Roomy", "Tight"}) EXPECT_EQ(size(name), 20) << name;

  Screen::SetDisplay({.width = 1024, .height = 768});
  RunFrames();
  EXPECT_FLOAT_EQ(size("Roomy"), 18 / 0.8f);
  EXPECT_EQ(size("Large"), 40);
  EXPECT_FLOAT_EQ(size("Small"), 12 / 0.8f) << "as large as it was written, on the screen";
  EXPECT_NEAR(size("Tight"), 20, 0.1f) << "back to what its box holds";
  EXPECT_TRUE(tight.GetLayout().fits);

  Screen::SetDisplay({.width = 1280, .height = 720});
  RunFrames();
  for (const char* name : {"Roomy", "Tight"}) EXPECT_EQ(size(name), 20) << name;
  EXPECT_EQ(size("Small"), 12);
}

TEST_F(LayoutTest, ACanvasThatWasARootGetsItsOwnRectangleBack) {
  Show("\nDialog: {size: [400, 300], pos: [10, 0], Canvas: {}, Image: {}}");
  SceneObject& dialog = Named("Dialog");
  dialog.SetParent(nullptr, Keep::Local);
  EXPECT_EQ(dialog.GetRectTransform()->Size(), Screen::Size());
  EXPECT_TRUE(player.Sees("Dialog"));
  // Centred again and moved by pos: (1280 - 400) / 2 + 10 = 450.
  dialog.SetParent(root, Keep::Local);
  EXPECT_EQ(Box("Dialog"), "450,210 400x300");
  EXPECT_TRUE(player.Sees("Dialog"));
}

}  // namespace
}  // namespace Tarnix
