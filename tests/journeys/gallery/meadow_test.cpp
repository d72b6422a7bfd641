// The meadow's scene: a drag of the grass moves the view with the finger inside its volume; past
// the edge the view hardly gives, and let go it glides back in.

#include "base/format.h"
#include "engine/graphics/camera.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/rect_conversions.h"
#include "input/camera/camera_bounds.h"
#include "tests/support/engine/scene_at_size_test.h"
#include "ui/cameras/camera_utils.h"

namespace Tarnix::Core {
namespace {

using namespace Testing;

class MeadowJourney : public SceneAtSizeTest {};

TEST_P(MeadowJourney, TheViewFollowsADragInsideItsVolumeAndGlidesBackFromPastTheEdge) {
  const std::string size = Format("{0}x{1}", GetParam().x, GetParam().y);
  Scenes::Load("meadow");
  player.Wait(0.3);
  const Ref<CameraStateLocomotionPlane> view = Scenes::FindComponent<CameraStateLocomotionPlane>();
  ASSERT_TRUE(view);
  const SceneObject& eye = view->Owner();
  const Vector3 start = eye.Position();
  const Vector2 middle = Vector2(GetParam()) / 2.0f;

  // A short drag to the left looks to the right.
  player.DragAt(middle, middle - Vector2(150, 0), 0.3);
  player.Wait(1);
  EXPECT_GT(eye.Position().x, start.x + 0.5f);
  EXPECT_NEAR(eye.Position().y, start.y, 1e-3f) << "it keeps its height";
  EXPECT_FALSE(view->CameraOutOfBounds());
  player.Screenshot("meadow_" + size);

  // A long one leaves the volume, which holds the view close to its edge (5 from its middle).
  player.PressAt(middle);
  player.MoveTo(middle - Vector2(GetParam().x * 0.45f, 0), 0.5);
  player.Wait(0.8);
  EXPECT_TRUE(view->CameraOutOfBounds());
  EXPECT_LT(eye.Position().x, 2.5f + 5 + 0.5f);
  player.Release();
  player.Wait(2);
  EXPECT_FALSE(view->CameraOutOfBounds()) << "back inside";
  EXPECT_LT(eye.Position().x, 2.5f + 5 + 0.2f) << "as far as the camera's own collider reaches";
}

// Each sign keeps to its point of the meadow as the view moves: it stands where the camera shows
// that point, before a drag and after it.
TEST_P(MeadowJourney, TheSignsKeepToTheirPointsOfTheMeadowAsTheViewMoves) {
  Scenes::Load("meadow");
  player.Wait(0.3);
  const std::pair<const char*, Vector3> signs[] = {
      {"RoseSign", {0.5f, 0, -0.9f}}, {"ShedSign", {4, 0, 2.3f}}, {"BarnSign", {4.5f, 0, -1.1f}}};
  const auto expectOverItsPoint = [&](std::string_view when) {
    for (const auto& [sign, point] : signs) {
      const Vector2 shown = WorldToScreenPoint(Camera::Main().Get(), point);
      const Vector2 at = player.PositionOf(sign);
      EXPECT_NEAR(at.x, shown.x, 2) << sign << " " << when;
      EXPECT_NEAR(at.y, shown.y, 2) << sign << " " << when;
    }
  };
  expectOverItsPoint("at the start");
  const Vector2 before = player.PositionOf("BarnSign");

  const Vector2 middle = Vector2(GetParam()) / 2.0f;
  player.DragAt(middle, middle - Vector2(150, 0), 0.3);
  player.Wait(1);
  EXPECT_LT(player.PositionOf("BarnSign").x, before.x - 50)
      << "the view moved, and the sign with it";
  expectOverItsPoint("after a drag");
}

// The line under the meadow says which houses the camera has in sight: the pantry, off to the left,
// comes into sight as the view is dragged towards it, and goes again as the view glides back.
TEST_P(MeadowJourney, ThePantryComesIntoSightAsTheViewIsDraggedTowardsIt) {
  const std::string size = Format("{0}x{1}", GetParam().x, GetParam().y);
  Scenes::Load("meadow");
  player.Wait(0.3);
  constexpr char kSights[] = "Help/Sights";
  EXPECT_EQ(player.Read(kSights), "In sight: Rose, Shed, Barn. Out of sight: Pantry");

  const Vector2 middle = Vector2(GetParam()) / 2.0f;
  player.PressAt(middle - Vector2(GetParam().x * 0.2f, 0));
  player.MoveTo(middle + Vector2(GetParam().x * 0.25f, 0), 0.5);
  player.Wait(0.5);
  // On a narrower screen the barn, at the other side, goes out of sight as the pantry comes in.
  const std::string seen = player.Read(kSights);
  const std::string inSight = seen.substr(0, seen.find(". Out of sight"));
  EXPECT_NE(inSight.find("Pantry"), std::string::npos) << seen;
  EXPECT_NE(inSight.find("Rose"), std::string::npos) << seen;
  player.Screenshot("meadow_pantry_" + size);
  player.Release();
}

// While the note shows, the meadow's camera stands still behind the main canvas's softened picture
// of it; closing the note lets it go on.
TEST_P(MeadowJourney, TheNoteFreezesTheViewBehindItWhileItShows) {
  const std::string size = Format("{0}x{1}", GetParam().x, GetParam().y);
  Scenes::Load("meadow");
  player.Wait(0.3);
  const Ref<Camera> camera =
      Scenes::FindComponent<CameraStateLocomotionPlane>()->GetComponent<Camera>();
  ASSERT_TRUE(camera);
  EXPECT_FALSE(UI::CameraExtensions::IsPaused(camera));

  player.Tap("About");
  player.WaitFor("Notes/Panel/Close");
  player.Wait(0.5);
  EXPECT_TRUE(UI::CameraExtensions::IsPaused(camera));
  EXPECT_TRUE(player.Sees("Snapshotter"));
  player.Screenshot("meadow_notes_" + size);

  player.Tap("Notes/Panel/Close");
  player.WaitUntilGone("Notes/Panel/Close");
  EXPECT_FALSE(UI::CameraExtensions::IsPaused(camera));
  EXPECT_TRUE(player.SeesNo("Snapshotter"));
}

// The first ball follows the finger at its own depth and height, and the view pans under it as
// under any drag; the second slides over the lawn where the finger points and keeps the view still
// while it is dragged. Each tells its listener the drag's start, its steps and its end, and the
// sliding one tells each step twice, once as it slides and once as the step ends.
TEST_P(MeadowJourney, TheBallsMoveUnderTheFingerAndTellWhatTheyHeard) {
  const std::string size = Format("{0}x{1}", GetParam().x, GetParam().y);
  Scenes::Load("meadow");
  player.Wait(0.3);
  const SceneObject& eye = Scenes::FindComponent<CameraStateLocomotionPlane>()->Owner();
  const Ref<SceneObject> sliding = SceneObject::Find("PlaneBall");
  const Ref<SceneObject> following = SceneObject::Find("FreeBall");

  const Vector3 view = eye.Position();
  const Vector3 slidFrom = sliding->Position();
  const Vector2 at = player.PositionOf("PlaneBall");
  player.DragAt(at, at + Vector2(0, 120), 0.4);
  player.Wait(0.5);
  EXPECT_GT(sliding->Position().z, slidFrom.z + 0.3f) << "up the screen is away over the lawn";
  EXPECT_NEAR(sliding->Position().y, slidFrom.y, 1e-4f) << "it keeps its height";
  EXPECT_NEAR(glm::distance(eye.Position(), view), 0, 1e-3f) << "the view stays still";
  const std::string slid = player.Read("Drags/Plane");
  EXPECT_TRUE(slid.starts_with("Slides on the lawn: 1 begun, ")) << slid;
  EXPECT_TRUE(slid.ends_with(" steps heard, 1 ended")) << slid;
  player.Screenshot("meadow_balls_" + size);

  const Vector3 followedFrom = following->Position();
  const Vector2 from = player.PositionOf("FreeBall");
  player.DragAt(from, from + Vector2(-200, 0), 0.4);
  player.Wait(0.5);
  EXPECT_LT(following->Position().x, followedFrom.x - 0.1f)
      << "the view pans with it, as with any drag";
  EXPECT_NEAR(following->Position().y, followedFrom.y, 1e-4f) << "it keeps its height";
  const std::string followed = player.Read("Drags/Free");
  EXPECT_TRUE(followed.starts_with("Follows the finger: 1 begun, ")) << followed;
  EXPECT_TRUE(followed.ends_with(" steps heard, 1 ended")) << followed;
}

INSTANTIATE_TEST_SUITE_P(Screens, MeadowJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768)));

}  // namespace
}  // namespace Tarnix::Core
