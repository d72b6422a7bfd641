#include "debug/debug_menu.h"

#include "protocol/messages/change_events/debug_events.gen.h"
#include "protocol/messages/core/user/user_info.gen.h"
#include "server/call.h"
#include "server/features/player.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game::Debug {
namespace {

using namespace Testing;

class DebugMenuJourney : public JourneyTest {
 protected:
  ~DebugMenuJourney() override { Core::DebugTools::SetPlayerBuildForTests(false); }

  void MakeTestingUser() {
    server.WithPlayer([](Server::Call& call) { call.User().isTestingUser = true; });
  }

  /// The local server marks a player as testing once it knows them; the game learns it at its next
  /// start.
  void BootAsTestingUser() {
    Boot();
    MakeTestingUser();
    Flush();
    Restart();
  }

  void OpenMenu() {
    player.PressKey(KeyCode::G);
    player.WaitFor("InGameDebugMenu/Panel/Close");
  }

  bool SeesMenu() const { return player.Sees("InGameDebugMenu"); }
};

TEST_F(DebugMenuJourney, ATesterAddsGemsSeesTheConsoleAndTheFiguresAndPostsAPerformanceRun) {
  BootAsTestingUser();
  EXPECT_TRUE(player.Sees("PerformanceOverlay"));
  OpenMenu();

  player.Tap("Items/Currency");
  player.Tap("DebugCurrencyView/Body/Currency");
  player.Tap("2 - Gems");
  player.Type("DebugCurrencyView/Body/Amount", "5000");
  player.Screenshot("debug_menu_currency");
  player.Tap("DebugCurrencyView/Body/Apply");
  EXPECT_EQ(player.Counter(Currencies::Gems), 5000);
  Flush();
  ExpectServerAgrees();
  EXPECT_EQ(server.ReceivedEvents<DebugCurrencyChangeEventMessage>().size(), 1u);

  player.Tap("Items/Device Info");
  EXPECT_TRUE(player.SeesText("Safe Area Debug Info"));
  player.Screenshot("debug_menu_device");
  player.ScrollTo("Items/View Presentation");
  player.Tap("Items/View Presentation");
  player.Screenshot("debug_menu_presentation");
  player.ScrollTo("Items/Switch Environments");
  player.Tap("Items/Switch Environments");
  player.Screenshot("debug_menu_environments");
  player.ScrollTo("Items/User Level");
  player.Tap("Items/User Level");
  player.Screenshot("debug_menu_level");
  player.Tap("Items/CS Tools");
  EXPECT_TRUE(player.SeesText("LOCAL") || player.SeesText("PROD"));
  player.Screenshot("debug_menu_cs_tools");

  player.Tap("Items/Performance Tests");
  player.Screenshot("debug_menu_performance");
  player.Tap("Run the tests");
  player.WaitFor("The test run is complete!", 30);
  player.Screenshot("debug_menu_performance_done");
  EXPECT_TRUE(std::ranges::any_of(
      server.calls, [](const auto& call) { return call.method == "performanceTestResults"; }));
  int64_t runs = 0;
  server.WithPlayer(
      [&](Server::Call& call) { runs = Server::UserStat(call, "PerformanceTestRuns"); });
  EXPECT_EQ(runs, 1);

  // The run wrote its figures to the log, in colour.
  player.Tap("InGameDebugMenu/Panel/Close");
  player.Tap("Positive");
  OpenMenu();
  player.Tap("InGameDebugMenu/Items/Console Log");
  player.WaitUntil("the run's lines", [&] { return player.SeesText("GameObject Stats"); });
  player.Screenshot("debug_menu_console");
}

TEST_F(DebugMenuJourney, InAPlayersBuildATesterGetsOnlyTheConsole) {
  Core::DebugTools::SetPlayerBuildForTests(true);
  BootAsTestingUser();
  OpenMenu();
  EXPECT_TRUE(player.Sees("InGameDebugMenu/Items/Console Log"));
  EXPECT_FALSE(player.Sees("InGameDebugMenu/Items/Currency"));
  EXPECT_TRUE(player.Sees("PerformanceOverlay"));
  player.Tap("Traces/Switch");
  EXPECT_TRUE(player.Sees("VisualLogger/Body/Log"));
  player.Screenshot("debug_menu_tester");
}

TEST_F(DebugMenuJourney, InAPlayersBuildAnOrdinaryPlayerFindsNoneOfIt) {
  Core::DebugTools::SetPlayerBuildForTests(true);
  Boot();
  player.PressKey(KeyCode::G);
  player.Wait(1);
  EXPECT_FALSE(SeesMenu());
  EXPECT_FALSE(player.Sees("PerformanceOverlay"));
  EXPECT_FALSE(Core::InGameDebugMenuListener::IsActivated());
}

}  // namespace
}  // namespace Tarnix::Game::Debug
