#include "base/format.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "tests/support/engine/scene_at_size_test.h"
#include "ui/text/font_controller.h"

namespace Tarnix {
namespace {

using namespace Testing;

class LoadStepsJourney : public SceneAtSizeTest {
 protected:
  std::string Step() { return player.Read("Panel/Bar/Step"); }
  /// The bar, shown or hidden.
  static Ref<SceneObject> Bar() { return SceneObject::Find("/MainCanvas/Panel")->FindChild("Bar"); }
  static std::string Text(std::string_view label) {
    return Bar()->FindChild(label)->GetComponent<UI::FontController>()->Text();
  }
  static float Filled() {
    return Bar()->FindChild("Track/Area/Fill")->GetRectTransform()->Size().x;
  }
};

// The step bar names the step that it is in and logs each loading component that finishes, creeps
// towards the step's share, and once three of its four steps are done fills and hides; the last
// step then says "Done". Starting over brings a bar back at its first step.
TEST_P(LoadStepsJourney, TheBarStepsThroughTheStartAndHidesWhenFull) {
  const std::string size = Format("{0}x{1}", GetParam().x, GetParam().y);
  Scenes::Load("load_steps");
  player.WaitFor("Loading steps");
  player.Wait(0.5);
  EXPECT_EQ(Step(), "Initializing Managers...");
  const float first = Filled();
  EXPECT_GT(first, 0);
  EXPECT_LT(first, 600 * 0.25f);

  player.Tap("Finish a step");
  player.Wait(1);
  EXPECT_EQ(Step(), "Loading Cache...");
  EXPECT_THAT(player.Read("Panel/Bar/Log"), testing::HasSubstr("InitializeManagersBeforeLogin"));
  EXPECT_GT(Filled(), first);
  player.Screenshot("load_steps_" + size);

  player.Tap("Finish a step");
  player.Tap("Finish a step");
  player.Wait(1);
  EXPECT_FALSE(Bar()->IsActiveSelf()) << "full, it hides";
  EXPECT_NEAR(Filled(), 600 - 2 * 4, 0.5) << "the track's width inside its margin";
  EXPECT_TRUE(player.SeesText("The bar is full"));
  player.Tap("Finish a step");
  EXPECT_EQ(Text("Step"), "Done") << "heard while hidden";

  player.Tap("Start over");
  player.Wait(0.5);
  EXPECT_EQ(Step(), "Initializing Managers...");
  EXPECT_EQ(Text("Log"), "");
  EXPECT_FALSE(player.SeesText("The bar is full"));
}

INSTANTIATE_TEST_SUITE_P(Screens, LoadStepsJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768)));

}  // namespace
}  // namespace Tarnix
