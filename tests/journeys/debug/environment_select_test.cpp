#include "base/format.h"
#include "client/config/app_config.h"
#include "engine/scene/scene.h"
#include "tests/support/engine/scene_at_size_test.h"

namespace Tarnix {
namespace {

using namespace Testing;

class EnvironmentSelectJourney : public SceneAtSizeTest {};

// The developers' server choice names the server that this build talks to now, offers every
// environment, and goes away when closed.
TEST_P(EnvironmentSelectJourney, TheSelectorNamesTheCurrentServerAndCloses) {
  const std::string size = Format("{0}x{1}", GetParam().x, GetParam().y);
  Scenes::Load("EnvironmentSelectScene");
  player.WaitFor("Server environment");
  EXPECT_EQ(player.Read("Selector/Now/Current"),
            Core::Initialization::BuildEnvironmentUtils::GetCurrentEnvironmentString());
  for (const char* name : {"Local", "Dev QA", "Working QA", "Stable QA", "Staging", "External QA",
                           "Production", "Start"}) {
    EXPECT_TRUE(player.CanTap(name)) << name;
  }
  player.Wait(0.5);
  player.Screenshot("environment_select_" + size);

  player.Tap("Close");
  player.WaitUntilGone("Server environment");
}

INSTANTIATE_TEST_SUITE_P(Screens, EnvironmentSelectJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768)));

}  // namespace
}  // namespace Tarnix
