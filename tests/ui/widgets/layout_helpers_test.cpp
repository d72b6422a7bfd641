/*
 * Checks the skewed image's mesh, the helpers that anchor, place and compare rectangles, and the
 * size type against exact numbers. The image test describes its objects in a text template, hands
 * it to Show and reads the finished vertices back by object name. The helper tests mostly build
 * bare rectangles in code and read the results straight after the calls, without running frames of
 * their own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/scene/rect_transform.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "tests/engine/ui/ui_test.h"
#include "ui/layout/rect_transform_extensions.h"
#include "ui/layout/size.h"
#include "ui/layout/skewed_image.h"

namespace Tarnix::UI {
namespace {

using namespace Testing;

/// The corners of a 100 by 50 image around its centre, as its mesh draws them.
class SkewedImageTest : public UiTest {
 protected:
  // Looks the object up as an Image, so a SkewedImage has to be found as one too, and drops z,
  // since the tests compare flat outlines.
  std::vector<Vector2> CornersOf(std::string_view name) {
    std::vector<Vector2> corners;
    for (const Vertex& vertex : Get<Image>(name).GetGeometry().vertices)
      corners.emplace_back(vertex.position.x, vertex.position.y);
    // Sorting from the bottom up, and from left to right within a row, lets the outlines be
    // compared whatever order the mesh lists its vertices in. Corners that coincide are kept, so a
    // collapsed edge still yields two entries.
    std::ranges::sort(corners,
                      [](Vector2 a, Vector2 b) { return a.y < b.y || (a.y == b.y && a.x < b.x); });
    return corners;
  }
};

TEST_F(SkewedImageTest, ItShearsAndTapersItsOwnMeshAndByDefaultDrawsAsAPlainImage) {
  Show(R"(
Plain: {size: [100, 50], Image: {}}
Default: {size: [100, 50], SkewedImage: {}}
Sheared: {size: [100, 50], SkewedImage: {skewAmount: [0.2, 0]}}
Tapered: {size: [100, 50], SkewedImage: {scaleStart: [0, -25], scaleEnd: [0, 25], scaleAmount: [0.5, 1]}}
Clamped: {size: [100, 50], SkewedImage: {scaleStart: [0, -25], scaleEnd: [0, 0], scaleAmount: [0.5, 1]}}
Unclamped: {size: [100, 50], SkewedImage: {scaleStart: [0, -25], scaleEnd: [0, 0], scaleAmount: [0.5, 1], scaleClamped: false}}
)");
  using Corners = std::vector<Vector2>;
  EXPECT_EQ(CornersOf("Plain"), (Corners{{-50, -25}, {50, -25}, {-50, 25}, {50, 25}}));
  // With no skew or scale given, the component's defaults have to leave each corner exactly where
  // the plain image has it.
  EXPECT_EQ(CornersOf("Default"), CornersOf("Plain"));
  // A parallelogram leaning right: x moves by a fifth of y.
  EXPECT_EQ(CornersOf("Sheared"), (Corners{{-55, -25}, {45, -25}, {-45, 25}, {55, 25}}));
  // A trapezoid: the bottom edge keeps its width, the top one is half as wide.
  EXPECT_EQ(CornersOf("Tapered"), (Corners{{-50, -25}, {50, -25}, {-25, 25}, {25, 25}}));
  // Past the end of its range the taper stays at its end amount, or goes on when not clamped.
  EXPECT_EQ(CornersOf("Clamped"), (Corners{{-50, -25}, {50, -25}, {-25, 25}, {25, 25}}));
  // The range from -25 to 0 ends halfway up, so the top edge lies at twice its length. The width
  // factor runs from 1 through 0.5 to 0, and both top corners meet at x 0.
  EXPECT_EQ(CornersOf("Unclamped"), (Corners{{-50, -25}, {50, -25}, {0, 25}, {0, 25}}));
}

// Makes a rectangle at the root, or under a parent when one is given. The position is set after
// the parent, so it counts in the parent's space.
Ref<RectTransform> Rectangle(Vector2 size, const Ref<SceneObject>& parent = nullptr,
                             Vector2 position = {}) {
  const auto object = SceneObject::Create("Rectangle");
  const auto rect = object->AddComponent<RectTransform>();
  rect->SetSize(size);
  if (parent) object->SetParent(parent, Keep::Local);
  object->SetLocalPosition({position, 0});
  return rect;
}

class LayoutHelpersTest : public UiTest {};

TEST_F(LayoutHelpersTest, AnchorsPivotsAndNeighboursFollowTheirPresets) {
  Show("\nEmpty: {size: [10, 10]}");
  using Core::Anchor;
  struct Case {
    Anchor anchor;
    Vector2 anchors, pivot;
  };
  // Set before each call and unlike any preset, so that the value 9, which the cases treat as no
  // preset, can be seen to leave the anchors alone while the pivot still goes to the middle.
  const Vector2 kept{0.2f, 0.3f};
  for (const Case& c :
       {Case{Anchor::TopCenter, {0.5f, 1}, {0.5f, 0.5f}},
        Case{Anchor::BottomCenter, {0.5f, 0}, {0.5f, 0}}, Case{Anchor::TopRight, {1, 1}, {1, 1}},
        Case{static_cast<Anchor>(9), kept, {0.5f, 0.5f}}}) {
    const auto rect = Rectangle({40, 20});
    rect->SetAnchors(kept, kept);
    // None of the expected pivots is the corner (0, 0), so a call that left the pivot alone would
    // fail in every case.
    rect->SetPivot({0, 0});
    RectTransformExtensions::SetAnchor(*rect, c.anchor, true);
    EXPECT_EQ(rect->AnchorMin(), c.anchors) << static_cast<int>(c.anchor);
    EXPECT_EQ(rect->AnchorMax(), c.anchors) << static_cast<int>(c.anchor);
    EXPECT_EQ(rect->Pivot(), c.pivot) << static_cast<int>(c.anchor);
  }

  // The offset is half of each size added up along the direction: 50 + 30 = 80 to the right and 20
  // + 10 = 30 downwards, where y is negative. A direction outside the known ones gives no offset.
  const auto wide = Rectangle({100, 40});
  const auto narrow = Rectangle({60, 20});
  using Core::Direction;
  EXPECT_EQ(
      RectTransformExtensions::GetAdjacentPositionInDirection(*wide, *narrow, Direction::Right),
      Vector2(80, 0));
  EXPECT_EQ(
      RectTransformExtensions::GetAdjacentPositionInDirection(*wide, *narrow, Direction::Down),
      Vector2(0, -30));
  EXPECT_EQ(RectTransformExtensions::GetAdjacentPositionInDirection(*wide, *narrow,
                                                                    static_cast<Direction>(7)),
            Vector2(0, 0));
}

TEST_F(LayoutHelpersTest, OnlyChildrenThatCoverSomeOfTheParentOverlapIt) {
  Show("\nEmpty: {size: [10, 10]}");
  // The parent reaches from -50 to 50 on both axes. The first child covers x 30 to 50, the second
  // x 50 to 70, which only touches the edge, and the third y 80 to 100, which is clear of it.
  const auto parent = Rectangle({100, 100});
  const auto inside = Rectangle({20, 20}, &parent->Owner(), {40, 0});
  const auto alongTheEdge = Rectangle({20, 20}, &parent->Owner(), {60, 0});
  const auto beyond = Rectangle({20, 20}, &parent->Owner(), {0, 90});
  EXPECT_TRUE(RectTransformExtensions::IsChildOverlapping(*parent, *inside));
  EXPECT_FALSE(RectTransformExtensions::IsChildOverlapping(*parent, *alongTheEdge));
  EXPECT_FALSE(RectTransformExtensions::IsChildOverlapping(*parent, *beyond));
  // First and last go by the order in which the children were attached, not by where they lie, and
  // a rectangle without children gives null.
  EXPECT_EQ(RectTransformExtensions::FirstChild(*parent), inside);
  EXPECT_EQ(RectTransformExtensions::LastChild(*parent), beyond);
  EXPECT_EQ(RectTransformExtensions::FirstChild(*inside), nullptr);

  // On an overlay the screen is the world: a rectangle's screen extent is its world one.
  const RectTransform& empty = *Named("Empty").GetRectTransform();
  const Rect world = RectTransformExtensions::GetWorldRect(empty);
  EXPECT_EQ(world.Size(), Vector2(10, 10));
  EXPECT_EQ(RectTransformExtensions::GetScreenRect(empty, nullptr), world);
}

TEST(LayoutSize, PrintsInBothFormsAndEqualsOnlyTheSameSize) {
  const Size size(1.5f, 2);
  EXPECT_EQ(size.ToString(), "(width:1.50, height:2.00)");
  EXPECT_EQ(size.ToString("F1"), " width:1.5, height:2.0)");
  EXPECT_EQ(Size(Vector2(1.5f, 2)), size);
  // A hundredth in one dimension is enough to make two sizes differ.
  EXPECT_NE(Size(1.5f, 2.01f), size);
  EXPECT_EQ(static_cast<Vector2>(size), Vector2(1.5f, 2));
}

}  // namespace
}  // namespace Tarnix::UI
