#include "base/build_config.h"
#include "base/format.h"
#include "client/config/app_config.h"
#include "client/config/app_config_fields.h"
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

// Two fingers on two servers in one frame make one switch: the first one's, told once and quit on
// once, where the second was kept over the first and the switch was told and the caches wiped
// twice.
TEST_P(EnvironmentSelectJourney, TwoServersChosenInOneFrameMakeOneSwitch) {
  if (!kDebugBuild) GTEST_SKIP() << "only a debug build switches";
  using namespace Core::Initialization;
  int told = 0;
  const Subscription telling =
      AppConfig::OnAppConfigFieldsChanged().Subscribe(Closure([&told] { ++told; }));
  Scenes::Load("EnvironmentSelectScene");
  player.WaitFor("Server environment");
  player.ClickInOneFrame(
      {"Selector/Choices/Testing/StagingQa", "Selector/Choices/Developer/Local"});
  EXPECT_EQ(told, 1);
  EXPECT_EQ(AppConfig::Instance()->Environment(), BuildEnvironment::STAGING_QA);
  AppConfigFieldsMessage stored;
  AppConfigFieldsMessageExtensions::InitializeWithDefaultsOrCustom(stored);
  EXPECT_EQ(stored.environment, BuildEnvironment::STAGING_QA);
}

// Two fingers on Start in one frame boot the game once, where the start-up scene was loaded twice
// over, and everything that wakes with it woke twice.
TEST_P(EnvironmentSelectJourney, StartPressedByTwoFingersInOneFrameBootsOnce) {
  int boots = 0;
  const Subscription counting = Scenes::Loaded().Subscribe(
      Closure([&boots](Scene& scene, LoadMode) { boots += scene.Name() == "boot"; }));
  Scenes::Load("EnvironmentSelectScene");
  player.WaitFor("Server environment");
  player.ClickInOneFrame({"Selector/Actions/Start", "Selector/Actions/Start"});
  player.Wait(0.1);
  EXPECT_EQ(boots, 1);
}

INSTANTIATE_TEST_SUITE_P(Screens, EnvironmentSelectJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768)));

}  // namespace
}  // namespace Tarnix
