// The templates scene: each loader that content uses without code loads what its card names, by
// name, as its moment comes, and the card's line says what it holds.

#include "base/format.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "tests/support/engine/scene_at_size_test.h"

namespace Tarnix::Core {
namespace {

using namespace Testing;

class TemplatesJourney : public SceneAtSizeTest {};

TEST_P(TemplatesJourney, EachLoaderLoadsWhatItNamesAtItsMoment) {
  const std::string size = Format("{0}x{1}", GetParam().x, GetParam().y);
  Scenes::Load("templates");
  player.Wait(0.3);
  // The star is loaded as its holder starts; the sleeper has woken for nothing yet.
  EXPECT_EQ(Line("Starts"), "Shown, 1 star under it");
  EXPECT_EQ(player.Find("Starts/Stage/Holder")->Child(0).Name(), "gallery_loaded_star(Clone)");
  EXPECT_EQ(Line("Wakes"), "Asleep, nothing under it");
  EXPECT_EQ(Line("State"), "Not entered yet");
  EXPECT_EQ(Line("Mesh"), "A flat square, no loader");
  EXPECT_EQ(Line("Shader"), "Not shown yet");
  EXPECT_EQ(Line("Sheet"), "Not asked yet");
  player.Screenshot("templates_before_" + size);

  // A load that ended is not made again when its object is shown again.
  player.Tap("Starts/Press");
  player.Wait(0.1);
  EXPECT_EQ(Line("Starts"), "Hidden, 1 star under it");
  player.Tap("Starts/Press");
  player.Wait(0.1);
  EXPECT_EQ(Line("Starts"), "Shown, 1 star under it");

  player.Tap("Wakes/Press");
  player.WaitUntil("the woken star", [&] { return Line("Wakes") == "Awake, 1 star under it"; });

  // Each entry of the state loads one more star, and puts the flag up once it has come.
  player.Tap("State/Press");
  player.WaitUntil("the state's star",
                   [&] { return Line("State") == "Entered 1x, 1 star, flag up"; });
  player.Tap("State/Press");
  player.WaitUntil("a second", [&] { return Line("State") == "Entered 2x, 2 stars, flag up"; });

  const Ref<MeshRenderer> model = player.Find("Mesh/Stage/Model")->GetComponent<MeshRenderer>();
  const Ref<Mesh> quad = model->SharedMesh();
  player.Tap("Mesh/Press");
  player.WaitUntil("the die's mesh", [&] { return Line("Mesh") == "The die's mesh; loader kept"; });
  EXPECT_NE(model->SharedMesh(), quad);

  player.Tap("Shader/Press");
  player.Wait(0.1);
  EXPECT_EQ(Line("Shader"), "Diffuse, relinked; fixer gone");

  // The sheet gives what it lists, and nothing for a name it lacks.
  player.Tap("Sheet/Press");
  player.Wait(0.1);
  EXPECT_EQ(Line("Sheet"), "icon_star: in the sheet");
  player.Tap("Sheet/Press");
  player.Wait(0.1);
  EXPECT_EQ(Line("Sheet"), "currency_gems: in the sheet");
  player.Screenshot("templates_after_" + size);
  player.Tap("Sheet/Press");
  player.Wait(0.1);
  EXPECT_EQ(Line("Sheet"), "ball_b: not in the sheet");
}

INSTANTIATE_TEST_SUITE_P(Screens, TemplatesJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768)));

}  // namespace
}  // namespace Tarnix::Core
