// The prefab preloading scene: a state of the machine preloads copies of templates into a pool,
// spread over its time budget, and sets the machine's flag when its count is reached, which moves
// the machine on; the preloader goes with the state, and the copies stay in the pool.

#include "base/format.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/controls/slider.h"
#include "tests/support/engine/scene_at_size_test.h"

namespace Tarnix {
namespace {

using namespace Testing;

class PrefabPreloadingJourney : public SceneAtSizeTest {
 protected:
  static float Filled() {
    return SceneObject::Find("/MainCanvas/Machine/Bar")->GetComponent<Slider>()->NormalizedValue();
  }
};

TEST_P(PrefabPreloadingJourney, TheStatePreloadsThePoolAndTheMachineMovesOnWhenItsCountIsReached) {
  const std::string size = Format("{0}x{1}", GetParam().x, GetParam().y);
  Scenes::Load("prefab_preloading");
  player.WaitFor("Preloading copies");
  player.Wait(0.3);
  EXPECT_EQ(player.Read("Machine/State"), "Idle");
  EXPECT_EQ(player.Read("Machine/Pool"), "The pool holds 0 balls, 0 dice and 0 stars");

  player.Tap("Preload");
  player.Wait(0.5);
  EXPECT_EQ(player.Read("Machine/State"), "Preloading");
  EXPECT_GT(Filled(), 0);
  EXPECT_LT(Filled(), 1) << "one request a second";
  EXPECT_EQ(player.Read("Machine/Caption"), "The state's preloader has counted 16 of 24 copies");
  player.Screenshot("prefab_preloading_" + size);

  player.WaitUntil(
      "the machine is done", [&] { return player.Read("Machine/State") == "Done"; }, 5);
  EXPECT_EQ(Filled(), 1);
  // Begun twice, it counted the first request's copies twice, and went before its last request.
  EXPECT_EQ(player.Read("Machine/Pool"), "The pool holds 8 balls, 8 dice and 0 stars");
  EXPECT_TRUE(SceneObject::Find("/MainCanvas/Machine")->FindChild("Lamp")->IsActiveSelf())
      << "the lamp of Done is lit";

  player.Tap("Again");
  player.Wait(0.3);
  EXPECT_EQ(player.Read("Machine/State"), "Idle");
  EXPECT_EQ(player.Read("Machine/Pool"), "The pool holds 0 balls, 0 dice and 0 stars");
}

INSTANTIATE_TEST_SUITE_P(Screens, PrefabPreloadingJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768)));

}  // namespace
}  // namespace Tarnix
