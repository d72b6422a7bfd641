// The free view's scene: a drag pans the view over the green, and the buttons zoom it as a pinch
// would, inside its two heights, the view looking down the more steeply the higher it stands.

#include <cmath>

#include "base/format.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "input/camera/camera_bounds.h"
#include "tests/support/engine/scene_at_size_test.h"

namespace Tarnix::Core {
namespace {

using namespace Testing;

class FreeViewJourney : public SceneAtSizeTest {};

TEST_P(FreeViewJourney, TheViewPansZoomsAndTiltsWithItsHeightInsideItsBounds) {
  const std::string size = Format("{0}x{1}", GetParam().x, GetParam().y);
  Scenes::Load("free_view");
  player.Wait(0.5);
  const Ref<CameraStateFreeMotion> view = Scenes::FindComponent<CameraStateFreeMotion>();
  const Ref<CameraBoundaryChecker> bounds = Scenes::FindComponent<CameraBoundaryChecker>();
  ASSERT_TRUE(view && bounds);
  const SceneObject& eye = view->Owner();
  // Its height is its distance to the green along its view.
  const auto readout = [&] {
    return Format("{0} high, looking down at {1} degrees", std::lround(bounds->CameraHeight()),
                  std::lround(eye.LocalEulerAngles().x));
  };
  EXPECT_EQ(player.Read("Readout/Label"), readout());
  const float height = bounds->CameraHeight();

  // A drag to the left looks to the right, at the same height.
  const Vector3 start = eye.Position();
  const Vector2 middle = Vector2(GetParam()) / 2.0f;
  player.DragAt(middle, middle - Vector2(120, 0), 0.3);
  player.Wait(1);
  EXPECT_GT(eye.Position().x, start.x + 0.3f) << eye.Position().x;
  EXPECT_NEAR(bounds->CameraHeight(), height, 0.1f);

  // Closer lowers it and it looks down less steeply; farther takes it back up.
  player.Tap("Closer");
  player.Wait(1.5);
  const float lower = bounds->CameraHeight();
  EXPECT_LT(lower, height - 1);
  EXPECT_EQ(player.Read("Readout/Label"), readout());
  EXPECT_NEAR(eye.LocalEulerAngles().x, view->CameraAngle(), 1e-3f);
  player.Screenshot("free_view_closer_" + size);
  player.Tap("Farther");
  player.Wait(1.5);
  EXPECT_GT(bounds->CameraHeight(), lower + 1);
  const float pitch = eye.LocalEulerAngles().x;

  // However far it is taken, it keeps below its highest place, looking down more steeply.
  for (int i = 0; i < 6; ++i) {
    player.Tap("Farther");
    player.Wait(0.6);
  }
  player.Wait(2);
  EXPECT_LE(bounds->CameraHeight(), 18.05f);
  EXPECT_GT(eye.LocalEulerAngles().x, pitch + 2);
  EXPECT_LE(eye.LocalEulerAngles().x, 70.01f) << "the steepest it looks";
  EXPECT_NEAR(eye.LocalEulerAngles().x, view->CameraAngle(), 1e-3f);
  player.Screenshot("free_view_" + size);
}

INSTANTIATE_TEST_SUITE_P(Screens, FreeViewJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768)));

}  // namespace
}  // namespace Tarnix::Core
