// The shapes scene: one picture drawn as it is, leaning, tapering and both, by images that bend
// their own mesh; and balls that a tap picks, which stand taller while picked and shrink back when
// another is picked or the panel around them is tapped.

#include <algorithm>

#include "base/format.h"
#include "engine/scene/scene.h"
#include "engine/ui/image.h"
#include "tests/support/engine/scene_at_size_test.h"

namespace Tarnix::UI {
namespace {

using namespace Testing;

class ShapesJourney : public SceneAtSizeTest {
 protected:
  /// The mesh's corners, lowest row first and each row from the left.
  std::vector<Vector2> CornersOf(std::string_view name) {
    std::vector<Vector2> corners;
    for (const Vertex& vertex : player.Find(name)->GetComponent<Image>()->GetGeometry().vertices)
      corners.emplace_back(vertex.position.x, vertex.position.y);
    std::ranges::sort(corners,
                      [](Vector2 a, Vector2 b) { return a.y < b.y || (a.y == b.y && a.x < b.x); });
    return corners;
  }

  void ExpectCorners(std::string_view name, const std::vector<Vector2>& expected) {
    const std::vector<Vector2> corners = CornersOf(name);
    ASSERT_EQ(corners.size(), expected.size()) << name;
    for (size_t i = 0; i < corners.size(); ++i) {
      EXPECT_NEAR(corners[i].x, expected[i].x, 1e-3f) << name << " corner " << i;
      EXPECT_NEAR(corners[i].y, expected[i].y, 1e-3f) << name << " corner " << i;
    }
  }

  Vector3 ScaleOf(std::string_view ball) {
    return player.Find(Format("Picks/Balls/{0}", ball))->LocalScale();
  }
};

TEST_P(ShapesJourney, ThePictureBendsFourWaysAndAPickedBallStandsTallerUntilLetGo) {
  const std::string size = Format("{0}x{1}", GetParam().x, GetParam().y);
  Scenes::Load("shapes");
  player.Wait(0.3);

  // 180 by 110 about its middle: as drawn, then leaning right by three tenths of the height, then
  // half as wide at the top, then tapered first and leaning after.
  ExpectCorners("Bends/AsDrawn", {{-90, -55}, {90, -55}, {-90, 55}, {90, 55}});
  ExpectCorners("Bends/Leaning", {{-106.5f, -55}, {73.5f, -55}, {-73.5f, 55}, {106.5f, 55}});
  ExpectCorners("Bends/Tapering", {{-90, -55}, {90, -55}, {-45, 55}, {45, 55}});
  ExpectCorners("Bends/Both", {{-106.5f, -55}, {73.5f, -55}, {-28.5f, 55}, {61.5f, 55}});

  // A tap picks a ball: it grows, in height by the whole amount and in width by a quarter of it.
  const Vector3 still = ScaleOf("Ballb");
  player.Tap("Picks/Balls/Ballb");
  player.Wait(0.4);
  EXPECT_NEAR(ScaleOf("Ballb").y, still.y + 0.55f, 1e-4f);
  EXPECT_NEAR(ScaleOf("Ballb").x, still.x + 0.1375f, 1e-4f);
  // The star hears it through the ball, which forwards its picking.
  const auto lamp = [&] { return player.Find("Picks/Lamp")->LocalScale(); };
  EXPECT_NEAR(lamp().y, 1.55f, 1e-4f);
  player.Screenshot("shapes_picked_" + size);

  // Picking another lets the first go back as it was.
  player.Tap("Picks/Balls/Balln");
  player.Wait(0.4);
  EXPECT_EQ(ScaleOf("Ballb"), still);
  EXPECT_NEAR(ScaleOf("Balln").y, still.y + 0.55f, 1e-4f);
  EXPECT_NEAR(lamp().y, 1.55f, 1e-4f) << "let go by the first, picked by the second";

  // And so does a tap on the panel around them.
  player.TapAt(player.PositionOf("Picks/Heading") + Vector2(0, -60));
  player.Wait(0.4);
  EXPECT_EQ(ScaleOf("Balln"), still);
  EXPECT_EQ(ScaleOf("Balli"), still);
  EXPECT_NEAR(lamp().y, 1, 1e-4f);
  player.Screenshot("shapes_" + size);
}

INSTANTIATE_TEST_SUITE_P(Screens, ShapesJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768)));

}  // namespace
}  // namespace Tarnix::UI
