// The preload scenes scene: the start's scene preloader waits for the asset manager's client
// manifest, and once the manager has read the manifests that ship with the game, loads its scene
// beside this one and is done; the notifier waiting for it then fills its bar.

#include "base/format.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/controls/slider.h"
#include "tests/support/engine/scene_at_size_test.h"

namespace Tarnix {
namespace {

using namespace Testing;

class PreloadScenesJourney : public SceneAtSizeTest {
 protected:
  static float Filled() {
    return SceneObject::Find("/MainCanvas/Preloader/Bar")
        ->GetComponent<Slider>()
        ->NormalizedValue();
  }
};

TEST_P(PreloadScenesJourney, ThePreloaderWaitsForTheManifestThenLoadsItsSceneBesideThisOne) {
  const std::string size = Format("{0}x{1}", GetParam().x, GetParam().y);
  Scenes::Load("preload_scenes");
  player.WaitFor("Preloading scenes");
  player.Wait(0.3);
  EXPECT_EQ(player.Read("Preloader/Caption"), "Not started");
  EXPECT_EQ(player.Read("Preloader/Loaded"), "\"preload_sample\" is not loaded");

  player.Tap("Start the preloader");
  player.Wait(0.5);
  EXPECT_EQ(player.Read("Preloader/Caption"), "Waiting for the asset manager's manifest");
  EXPECT_EQ(Filled(), 0);

  player.Tap("Start the asset manager");
  player.WaitUntil(
      "the preloader is done",
      [&] { return player.Read("Preloader/Caption") == "Done: its scenes are loaded"; }, 10);
  player.Wait(0.3);
  EXPECT_EQ(player.Read("Assets/Caption"), "Ready: its manifest is in");
  EXPECT_EQ(player.Read("Preloader/Loaded"), "\"preload_sample\" is loaded beside this scene");
  EXPECT_EQ(Filled(), 1);
  player.Screenshot("preload_scenes_" + size);
}

INSTANTIATE_TEST_SUITE_P(Screens, PreloadScenesJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768)));

}  // namespace
}  // namespace Tarnix
