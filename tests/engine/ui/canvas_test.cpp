/*
 * Draws small scenes described in text and checks the pixels, the draw calls and the amount of
 * work a canvas does for them. Tests that look at colours show their scene offscreen and read
 * single pixels relative to the middle of the screen. The others count how often geometry is
 * filled or how many objects are walked, so that an unchanged or switched-off part of the tree is
 * seen to cost nothing.
 */
#include "engine/graphics/camera.h"
#include "engine/graphics/frame_renderer.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "tests/engine/ui/ui_test.h"

namespace Tarnix {
namespace {

using namespace Testing;

class CanvasTest : public UiTest {
 protected:
  /// The colour at an offset from the middle of the screen, with one hex digit to a channel.
  static std::string Pixel(int x, int y) {
    // Each call captures the screen anew, so it sees changes made just before it. Dividing by 16
    // leaves one digit: red at an alpha of 0.6 is 153, and 153 / 16 gives 9.
    const Color32 color = FrameRenderer::Instance().CaptureScreen().At(640 + x, 360 + y);
    return Format("{0:X}{1:X}{2:X}", color.r / 16, color.g / 16, color.b / 16);
  }
};

// Leaves the mesh as it is and counts how often its graphic's geometry is filled.
class CountingEffect final : public MeshEffect {
 public:
  void ModifyMesh(Geometry&) override { ++fills; }

  int fills = 0;
};

TEST_F(CanvasTest, DrawsGroupsMasksFillsAndEffects) {
  Show(R"(
Faded: {pos: [-400, 0], CanvasGroup: {alpha: 0.6}, children: {Red: {Image: {color: "#F00"}}}}
Window:
  pos: [-200, 0]
  RectMask: {}
  children:
    Cut: {size: [50, 400], Image: {color: "#0F0"}}
    Escapes: {size: 20, pos: [0, 250], Canvas: {overrideSorting: true}, Image: {}}
Pie:
  Image: {fill: radial, fillAmount: 0.375}
  Mask: {showGraphic: false}
  children: {Blue: {size: 150, Image: {color: "#00F"}}}
Shaded: {pos: [200, 0], Image: {color: "#F00"}, Shadow: {color: "#0F0", distance: [20, 0]}})",
       DisplayMode::Offscreen);
  EXPECT_EQ(Pixel(-400, 0), "900");
  // The window reaches 50 from its middle, so the strip of 400 shows at 40 and is cut off at 60.
  EXPECT_EQ(Pixel(-200, 40), "0F0");
  EXPECT_EQ(Pixel(-200, 60), "000");
  // A canvas with its own sorting is not cut by the mask above it.
  EXPECT_EQ(Pixel(-200, 250), "FFF");
  // The pie covers 0.375 of a turn, 135 degrees clockwise from the top. This point lies at about
  // 117 degrees, the next at about 153, outside it.
  EXPECT_EQ(Pixel(40, -20), "00F");
  EXPECT_EQ(Pixel(20, -40), "000");
  EXPECT_EQ(Pixel(200, 0), "F00");
  // 60 from the middle is past the image's edge at 50 but within the shadow, which reaches 70.
  EXPECT_EQ(Pixel(260, 0), "0F0");
}

TEST_F(CanvasTest, AButtonDipsAtOnceYetStillClicksAtItsEdge) {
  Show("\nGo: {size: 200, Image: {}, Button: {}}", DisplayMode::Offscreen);
  int clicks = 0;
  Get<Button>("Go").onClick += Closure([&] { ++clicks; });

  // The button's edge is at 740, so this is 2 pixels inside it. Pressing shrinks the picture away
  // from the pointer, but the click must still go by the full size, or a press at the edge would
  // be lost.
  player.PressAt({738, 360});
  EXPECT_EQ(Pixel(98, 0), "000");
  EXPECT_EQ(Pixel(0, 0), "DDD");
  player.Release();
  EXPECT_EQ(clicks, 1);
  player.Wait(0.3);
  EXPECT_EQ(Pixel(98, 0), "FFF");
}

TEST_F(CanvasTest, ACameraSeesEachNestedCanvasByItsLayer) {
  Show(R"(
Plain: {pos: [-200, 0], Image: {}}
Spot: {pos: [200, 0], layer: UI, Canvas: {}, Image: {}})",
       DisplayMode::Offscreen);
  const Ref<Camera> camera = Spawn<Camera>();
  camera->SetOrthographic(false);
  camera->Owner().SetEulerAngles({20, 30, 0});
  root->GetComponent<Canvas>()->SetRenderMode(RenderMode::Camera);
  root->GetComponent<Canvas>()->SetWorldCamera(camera);
  // Only 5 pixels from the corner: the canvas has to stay square to the turned camera for this to
  // be white.
  EXPECT_EQ(Pixel(-245, 45), "FFF");
  EXPECT_TRUE(player.CanTap("Spot"));
  const uint32_t version = root->TreeVersion();
  // Following a camera at rest must not mark the tree as changed in each frame.
  RunFrames(3);
  EXPECT_EQ(root->TreeVersion(), version);

  camera->SetCullingMask(LayerMask::Only(Layers::kUi));
  // Plain is drawn with the root canvas, whose layer is now masked out; Spot has a canvas of its
  // own on the UI layer.
  EXPECT_EQ(Pixel(-200, 0), "000");
  EXPECT_EQ(Pixel(200, 0), "FFF");
}

TEST_F(CanvasTest, GeometryIsFilledOnlyWhenItsShapeChanges) {
  Show("\nTile$i: {repeat: 50, size: 20, step: [22, 0], Image: {}}");
  const Ref<CountingEffect> effect = Named("Tile0").AddComponent<CountingEffect>();
  EXPECT_EQ(FrameRenderer::Instance().DrawFrame().drawCalls, 1);
  Get<RectTransform>("Tile0").SetAnchoredPosition({0, 50});
  FrameRenderer::Instance().DrawFrame();
  // Filled once by the first frame; the move was drawn without another fill.
  EXPECT_EQ(effect->fills, 1);
  Get<RectTransform>("Tile0").SetSize({30, 30});
  FrameRenderer::Instance().DrawFrame();
  EXPECT_EQ(effect->fills, 2);
}

TEST_F(CanvasTest, SwitchedOffChildrenAreNotWalkedYetShowInOrderWhenSwitchedOn) {
  Show(R"(
Row:
  children:
    Off$i: {repeat: 1000, size: 4, Image: {}, active: false}
    Tag: {size: 10, Image: {}})");
  Canvas& canvas = *root->GetComponent<Canvas>();
  const auto drawn = [&] {
    std::vector<std::string> names;
    for (const CanvasContents::Item& item : canvas.Contents().Items()) {
      if (item.GetGraphic()) names.push_back(item.source->Owner().Name());
    }
    return names;
  };
  const size_t walked = canvas.Contents().Walked();
  EXPECT_LE(walked, 3u);  // the screen, the row and the tag

  // The tag moving makes the canvas collect again, and still the switched-off copies cost nothing.
  Get<RectTransform>("Tag").SetAnchoredPosition({0, 30});
  EXPECT_EQ(drawn(), std::vector<std::string>{"Tag"});
  EXPECT_EQ(canvas.Contents().Walked(), walked);

  SceneObject& row = Named("Row");
  // Switched on in the reverse of their order, to show that siblings are drawn by place and not by
  // time.
  Named("Off500").SetActive(true);
  Named("Off7").SetActive(true);
  EXPECT_EQ(drawn(), (std::vector<std::string>{"Off7", "Off500", "Tag"}));
  Named("Off7").SetAsLastSibling();
  EXPECT_EQ(drawn(), (std::vector<std::string>{"Off500", "Tag", "Off7"}));
  Named("Off500").SetParent(root.Get());
  Named("Off3").SetParent(root.Get());  // switched off, so still not drawn
  Named("Off7").SetActive(false);
  EXPECT_EQ(drawn(), (std::vector<std::string>{"Tag", "Off500"}));
  Destroy(Named("Tag"));
  RunFrames();
  EXPECT_EQ(drawn(), std::vector<std::string>{"Off500"});
  EXPECT_EQ(row.ActiveChildren().size(), 0u);
  // Of 1001 children, Off500 and Off3 moved away and Tag was destroyed.
  EXPECT_EQ(row.ChildCount(), 998);
  EXPECT_LE(canvas.Contents().Walked(), 3u);
}

}  // namespace
}  // namespace Tarnix
