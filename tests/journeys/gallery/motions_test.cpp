// The motions scene: each button sets its ball off, and each motion comes to rest where it should;
// the last ball pulses while it is picked and fades back once a tap on the floor lets it go.

#include "base/format.h"
#include "engine/graphics/material.h"
#include "engine/graphics/renderer.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "tests/support/engine/scene_at_size_test.h"
#include "ui/behaviours/selection_pulsing_effect.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;

class MotionsJourney : public SceneAtSizeTest {
 protected:
  Vector3 PositionOf(std::string_view ball) { return player.Find(ball)->Position(); }
  Vector3 ScaleOf(std::string_view ball) { return player.Find(ball)->LocalScale(); }
};

TEST_P(MotionsJourney, EachBallMovesAsItsButtonAsksAndComesToRest) {
  const std::string size = Format("{0}x{1}", GetParam().x, GetParam().y);
  Scenes::Load("motions");
  player.Wait(0.3);

  // Across and up, growing as it rises; at rest on the other side, its own size again.
  const Vector3 home = PositionOf("Jump/Ball");
  player.Tap("Jump/Press");
  player.Wait(0.4);
  EXPECT_GT(PositionOf("Jump/Ball").y, home.y + 0.2f) << "halfway it is at its highest";
  EXPECT_GT(ScaleOf("Jump/Ball").x, 1.2f);
  player.Screenshot("motions_jumping_" + size);
  player.Wait(0.6);
  EXPECT_NEAR(PositionOf("Jump/Ball").x, home.x + 1.0f, 0.01f);
  EXPECT_NEAR(PositionOf("Jump/Ball").y, home.y, 0.01f);
  EXPECT_EQ(ScaleOf("Jump/Ball"), Vector3(1));
  player.Tap("Jump/Press");
  player.Wait(1.1);
  EXPECT_NEAR(PositionOf("Jump/Ball").x, home.x, 0.01f) << "and back the next time";

  // Up and down, less and less, and still where it began.
  const Vector3 still = PositionOf("Shake/Ball");
  player.Tap("Shake/Press");
  float furthest = 0;
  for (int step = 0; step < 16; ++step) {
    player.Wait(0.05);
    furthest = std::max(furthest, std::abs(PositionOf("Shake/Ball").y - still.y));
  }
  EXPECT_GT(furthest, 0.05f);
  player.Wait(0.5);
  EXPECT_EQ(PositionOf("Shake/Ball"), still);

  // Wider and lower, then narrower and taller, then its own shape.
  player.Tap("Squeeze/Press");
  float widest = 1;
  for (int step = 0; step < 14; ++step) {
    player.Wait(0.05);
    widest = std::max(widest, std::abs(ScaleOf("Squeeze/Ball").x));
    EXPECT_NEAR(ScaleOf("Squeeze/Ball").x + ScaleOf("Squeeze/Ball").y, 2, 0.001f);
  }
  EXPECT_GT(widest, 1.05f);
  player.Wait(0.3);
  EXPECT_EQ(ScaleOf("Squeeze/Ball"), Vector3(1));

  // Picked, it pulses; let go by a tap on the floor, it fades back to its own colours.
  const auto pulse = player.Find("Pulse/Ball")->GetComponent<SelectionPulsingEffect>();
  player.Tap("Pulse/Ball");
  player.Wait(0.6);
  EXPECT_TRUE(pulse->IsPulsing());
  player.Screenshot("motions_" + size);
  player.TapAt(player.PositionOf("Title") + Vector2(0, -40));
  player.Wait(0.5);
  EXPECT_FALSE(pulse->IsPulsing());
  const auto tint =
      player.Find("Pulse/Ball/Art")->GetComponent<Renderer>()->GetMaterial()->GetColor();
  EXPECT_EQ(tint, Color(1, 1, 1, 1)) << "back to the ball's own colours";

  // The back key lets it go as well.
  player.Tap("Pulse/Ball");
  player.Wait(0.3);
  ASSERT_TRUE(pulse->IsPulsing());
  player.PressBack();
  player.Wait(0.2);
  EXPECT_FALSE(pulse->IsPulsing());
}

INSTANTIATE_TEST_SUITE_P(Screens, MotionsJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768)));

}  // namespace
}  // namespace Tarnix::Game
