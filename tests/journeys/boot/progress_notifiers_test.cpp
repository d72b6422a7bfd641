// The progress notifiers scene: a notifier completes once, at 100%, when the step on its target is
// done, and as well when that step fails; one without a step is complete from its creation.

#include "base/format.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/controls/slider.h"
#include "tests/support/engine/scene_at_size_test.h"

namespace Tarnix {
namespace {

using namespace Testing;

class ProgressNotifiersJourney : public SceneAtSizeTest {
 protected:
  static float Filled(std::string_view panel) {
    return SceneObject::Find(Format("/MainCanvas/{0}/Bar", panel))
        ->GetComponent<Slider>()
        ->NormalizedValue();
  }
};

TEST_P(ProgressNotifiersJourney, EachNotifierCompletesOnceWhenItsStepEndsWellOrNot) {
  const std::string size = Format("{0}x{1}", GetParam().x, GetParam().y);
  Scenes::Load("progress_notifiers");
  player.WaitFor("Progress notifiers");
  player.Wait(0.3);
  EXPECT_EQ(player.Read("Finished/Caption"), "Waiting for its step: 0%");
  EXPECT_EQ(player.Read("Failed/Caption"), "Waiting for its step: 0%");
  EXPECT_EQ(player.Read("Untargeted/Caption"),
            "Nothing to wait for: complete from its creation, at 100%");
  EXPECT_EQ(Filled("Finished"), 0);
  EXPECT_EQ(Filled("Untargeted"), 1);

  player.Tap("Finish the step");
  player.Wait(0.3);
  EXPECT_EQ(player.Read("Finished/Caption"), "The step is done: complete at 100%, heard 1 time");
  EXPECT_EQ(Filled("Finished"), 1);
  EXPECT_EQ(player.Read("Failed/Caption"), "Waiting for its step: 0%");

  player.Tap("Fail the step");
  player.Wait(0.3);
  EXPECT_EQ(player.Read("Failed/Caption"), "The step failed: complete at 100%, heard 1 time");
  EXPECT_EQ(Filled("Failed"), 1);
  player.Screenshot("progress_notifiers_" + size);

  // Once complete, a notifier says so no more, however often its step is ended again.
  player.Tap("Finish the step");
  player.Tap("Fail the step");
  player.Wait(0.3);
  EXPECT_EQ(player.Read("Finished/Caption"), "The step is done: complete at 100%, heard 1 time");
  EXPECT_EQ(player.Read("Failed/Caption"), "The step failed: complete at 100%, heard 1 time");
}

INSTANTIATE_TEST_SUITE_P(Screens, ProgressNotifiersJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768)));

}  // namespace
}  // namespace Tarnix
