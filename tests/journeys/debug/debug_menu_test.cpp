#include "debug/debug_menu.h"

#include "base/format.h"
#include "base/strings.h"
#include "client/config/app_config.h"
#include "client/context/login_controller.h"
#include "client/context/user_info.h"
#include "client/models/user_level.h"
#include "debug/client_state_reports.h"
#include "debug/debug_settings.h"
#include "debug/performance_tests.h"
#include "debug/rendering_views.h"
#include "debug/visual_logger.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/screen.h"
#include "engine/graphics/shader.h"
#include "engine/runtime/engine.h"
#include "engine/scene/scene.h"
#include "engine/text/text_layout.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/text_graphic.h"
#include "game/bingo/power_ups/power_up_controller.h"
#include "game_data/currency/currency_manager.h"
#include "game_data/navigation/application_controller_locator.h"
#include "game_data/power_ups/power_up_manager.h"
#include "game_data/round/bingo_room_interfaces.h"
#include "platform/device/device_utils.h"
#include "protocol/messages/bingo/app_constants.gen.h"
#include "protocol/messages/change_events/debug_events.gen.h"
#include "protocol/messages/change_events/offer_events.gen.h"
#include "protocol/messages/change_events/performance_test.gen.h"
#include "protocol/messages/core/api/login.gen.h"
#include "protocol/messages/core/shared_constants.gen.h"
#include "protocol/messages/core/user/user_info.gen.h"
#include "server/call.h"
#include "server/features/player.h"
#include "server/features/power_ups.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/game/journey_test.h"
#include "ui/presentation/view_presentation_manager.h"
#include "ui/snapshot/snapshotter.h"
#include "ui/visuals/screen/match_reference_resolution_manager.h"

namespace Tarnix::Game::Debug {
namespace {

using namespace Testing;

class DebugMenuJourney : public JourneyTest {
 protected:
  ~DebugMenuJourney() override { Core::DebugTools::SetPlayerBuildForTests(false); }

  /// Performance runs take only the QA servers, the local one among them; the journeys' server
  /// counts as production until a test says otherwise, for this engine's run.
  static void OnAQAServer() {
    Core::Initialization::AppConfig::Instance()->GetAppConfigFieldsMessage().environment =
        Core::Initialization::BuildEnvironment::LOCAL;
  }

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

  /// A tile of the first card, not daubed, whose number hasn't been called; -1 for none.
  int UncalledTile() {
    const std::vector<int> called = GamePlayer::CalledNumbers();
    for (int tile = 0; tile < 25; ++tile) {
      const std::string number = Format("Card (0)/Tiles/Tile{0}/Number", tile);
      if (!player.Sees(number) || player.IsDaubed(0, tile)) continue;
      const auto value = ParseInt(player.Read(number));
      if (value && std::ranges::find(called, *value) == called.end()) return tile;
    }
    return -1;
  }
};

// A tester on a server that keeps no test accounts starts no run: nothing logs in or is posted, and
// the run's component goes at once.
TEST_F(DebugMenuJourney, ATesterOffTheQAServersStartsNoPerformanceRun) {
  BootAsTestingUser();
  OpenMenu();
  player.ScrollTo("Items/Performance Tests");
  player.Tap("Items/Performance Tests");
  const int loginsBefore = server.CountCalls<LoginMessage>();
  player.Tap("Run the tests");
  player.Wait(1);
  EXPECT_EQ(server.CountCalls<LoginMessage>(), loginsBefore);
  EXPECT_FALSE(player.SeesText("The test run is complete!"));
  EXPECT_FALSE(std::ranges::any_of(
      server.calls, [](const auto& call) { return call.method == "performanceTestResults"; }));
  EXPECT_TRUE(Scenes::FindComponents<Tarnix::Test::PerformanceTests>().empty());
}

TEST_F(DebugMenuJourney, ATesterAddsGemsSeesTheConsoleAndTheFiguresAndPostsAPerformanceRun) {
  BootAsTestingUser();
  EXPECT_TRUE(player.Sees("PerformanceOverlay"));
  OpenMenu();

  player.ScrollTo("Items/Currency");
  player.Tap("Items/Currency");
  player.Tap("DebugCurrencyView/Body/Currency");
  player.Tap("2 - Gems");
  player.Type("DebugCurrencyView/Body/Amount", "5000");
  player.Screenshot("debug_menu_currency");
  player.Tap("DebugCurrencyView/Body/Apply");
  EXPECT_EQ(player.Counter(Currencies::Gems), 5000);
  EXPECT_TRUE(player.SeesNo("DebugCurrencyView/Body/Refused"));
  Flush();
  ExpectServerAgrees();
  EXPECT_EQ(server.ReceivedEvents<DebugCurrencyChangeEventMessage>().size(), 1u);

  player.ScrollTo("Items/Device Info");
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
  // Whose level it is: the id of the user, written every frame.
  EXPECT_EQ(player.Read("DebugUserLevelView/Body/UserId"),
            std::to_string(Core::UserInfo::Instance()->Id()));
  player.Screenshot("debug_menu_level");
  player.ScrollTo("Items/CS Tools");
  player.Tap("Items/CS Tools");
  EXPECT_TRUE(player.SeesText("LOCAL") || player.SeesText("PROD"));
  player.Screenshot("debug_menu_cs_tools");

  OnAQAServer();
  player.ScrollTo("Items/Performance Tests");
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
  player.ScrollTo("InGameDebugMenu/Items/Console Log");
  player.Tap("InGameDebugMenu/Items/Console Log");
  player.WaitUntil("the run's lines", [&] { return player.SeesText("GameObject Stats"); });
  player.Screenshot("debug_menu_console");
}

// Two fingers on "Run the tests" in one frame start one run. A second run at once logged in again,
// replaced the first's results with its own in the one message that the runs share, timed the
// dialog twice into it, and ended with nothing to send.
TEST_F(DebugMenuJourney, TwoFingersOnRunTheTestsStartOneRun) {
  BootAsTestingUser();
  OpenMenu();
  OnAQAServer();
  player.ScrollTo("Items/Performance Tests");
  player.Tap("Items/Performance Tests");
  const int loginsBefore = server.CountCalls<LoginMessage>();
  player.ClickInOneFrame(
      {"DebugPerformanceTestsView(Clone)/Body/Run", "DebugPerformanceTestsView(Clone)/Body/Run"});
  player.WaitFor("The test run is complete!", 30);
  player.Wait(12);
  EXPECT_EQ(server.CountCalls<LoginMessage>(), loginsBefore + 1);
  std::vector<std::string> results;
  for (const auto& call : server.calls) {
    if (const auto run = As<PerformanceTestMessage>(call.request)) {
      for (const auto& result : run->testCaseResults) results.push_back(result->testCaseId);
    }
  }
  EXPECT_EQ(results,
            (std::vector<std::string>{"startup_time", "object_stats", "testQzNetworkDialog"}));
  int64_t runs = 0;
  server.WithPlayer(
      [&](Server::Call& call) { runs = Server::UserStat(call, "PerformanceTestRuns"); });
  EXPECT_EQ(runs, 1);

  // A run once ended leaves the way to the next.
  player.PressBack();
  player.WaitUntilGone("The test run is complete!");
  player.Tap("DebugPerformanceTestsView(Clone)/Body/Run");
  player.WaitFor("The test run is complete!", 30);
  EXPECT_EQ(server.CountCalls<PerformanceTestMessage>(), 2);

  // The object that each press loads goes when its run has ended, or at once when it starts none,
  // where each press left one in the scene for good.
  player.Wait(12);
  EXPECT_TRUE(Scenes::FindComponents<Tarnix::Test::PerformanceTests>().empty());
}

/// How a provider's test cases fail, as a provider's might.
enum class CasesFail { ToCome, ToBegin, ToTakeTheCollector };

class FailingTestCases final : public Test::IPerformanceTestCaseProvider {
 public:
  explicit FailingTestCases(CasesFail how) : _how(how) {}

  std::vector<Test::TestCaseFactory> GetTestCases() override {
    if (_how == CasesFail::ToCome) throw std::runtime_error("no cases today");
    return {[]() -> Routine { throw std::runtime_error("this case won't begin"); }};
  }
  bool HandleLoginSuccessResponse(const Test::TestDataMode&) override { return false; }
  Ref<Test::IPerformanceTestResultsCollector> ResultsCollector() const override {
    return _collector;
  }
  void SetResultsCollector(Ref<Test::IPerformanceTestResultsCollector> collector) override {
    if (_how == CasesFail::ToTakeTheCollector) throw std::runtime_error("no room for results");
    _collector = std::move(collector);
  }
  Ref<Test::IPerformanceTestConfigurator> TestConfigurator() const override {
    return _configurator.Lock();
  }
  void SetTestConfigurator(Ref<Test::IPerformanceTestConfigurator> configurator) override {
    _configurator = configurator;
  }
  std::optional<std::string> GetTestUserIdentifier(const Test::TestDataMode&) override {
    return std::nullopt;
  }

 private:
  CasesFail _how;
  Ref<Test::IPerformanceTestResultsCollector> _collector;
  Weak<Test::IPerformanceTestConfigurator> _configurator;
};

// A provider's cases that fail to come, or to begin, or a provider that fails as it is given the
// collector, are left out of the run, which goes on to its end: the trackers back as they were,
// the results sent, and the dialogs that it paused resumed, where the run stopped there and held
// every dialog of the game back for good.
TEST_F(DebugMenuJourney, APerformanceRunGoesOnPastTestCasesThatFail) {
  struct Uninstall {
    ~Uninstall() { Tarnix::Test::TestProviderLocator::SetTestProvider(nullptr); }
  } uninstall;
  const std::pair<CasesFail, const char*> cases[] = {
      {CasesFail::ToCome, "no cases today"},
      {CasesFail::ToBegin, "this case won't begin"},
      {CasesFail::ToTakeTheCollector, "no room for results"}};
  for (const auto& [how, error] : cases) {
    SCOPED_TRACE(error);
    if (!player.Sees("InGameDebugMenu")) {
      BootAsTestingUser();
      OpenMenu();
      OnAQAServer();
      player.ScrollTo("Items/Performance Tests");
      player.Tap("Items/Performance Tests");
    }
    // Installed once the game has started: a start forgets what was installed before it.
    Tarnix::Test::TestProviderLocator::SetTestProvider(New<FailingTestCases>(how));
    ExpectLoggedError(error);
    const int posts = server.CountCalls<PerformanceTestMessage>();
    player.Tap("DebugPerformanceTestsView(Clone)/Body/Run");
    player.WaitFor("The test run is complete!", 30);
    player.Wait(1);
    EXPECT_EQ(server.CountCalls<PerformanceTestMessage>(), posts + 1);
    EXPECT_FALSE(UI::ViewPresentationManager::Instance()->BackgroundIsPaused());
    player.PressBack();
    player.WaitUntilGone("The test run is complete!");
  }
}

// A new tester raised to a level where the lobby offers a bundle pack: the server takes the level
// before it hears of the pack that the level brought, so it keeps both and the level stays.
// Each amount applied tells the server the difference: the same amount as a gain of 0, a lower one
// as a cost of what it takes away, a negative one as down to 0; the server ends where the player
// does.
TEST_F(DebugMenuJourney, ATesterSetsAnAmountAndTheServerHearsTheDifference) {
  BootAsTestingUser();
  OpenMenu();
  player.ScrollTo("Items/Currency");
  player.Tap("Items/Currency");
  player.Tap("DebugCurrencyView/Body/Currency");
  player.Tap("2 - Gems");
  const struct {
    const char* typed;
    int64_t gems;
    int64_t told;
    bool isCost;
  } kSteps[] = {{"500", 500, -1, false},
                {"500", 500, 0, false},
                {"200", 200, 300, true},
                {"-40", 0, 200, true},
                {"12", 12, 12, false}};
  for (const auto& [typed, gems, told, isCost] : kSteps) {
    player.Type("DebugCurrencyView/Body/Amount", typed);
    player.Tap("DebugCurrencyView/Body/Apply");
    EXPECT_EQ(player.Counter(Currencies::Gems), gems) << typed;
    Flush();
    const auto heard = server.ReceivedEvents<DebugCurrencyChangeEventMessage>();
    ASSERT_FALSE(heard.empty()) << typed;
    const Ref<DebugCurrencyChangeEventMessage> event = heard.back();
    if (told >= 0) {
      ASSERT_EQ(event->currencyAmount->currencyAmounts.size(), 1u) << typed;
      EXPECT_EQ(event->currencyAmount->currencyAmounts[0]->amount, told) << typed;
      EXPECT_EQ(event->isCost, isCost) << typed;
    }
  }
  ExpectServerAgrees();

  // Every currency to the most, each told as its own change.
  const size_t told = server.ReceivedEvents<DebugCurrencyChangeEventMessage>().size();
  const auto currencies =
      Currency::CurrencyManagerFactory::GetCurrencyManager()->GetAvailableCurrencies();
  player.Tap("DebugCurrencyView/Body/GiveAll");
  Flush();
  for (const auto& currency : currencies) {
    EXPECT_EQ(Currency::CurrencyManagerFactory::GetCurrencyManager()
                  ->GetUserCurrency(currency->CurrencyId())
                  ->Amount(),
              2147483647)
        << currency->Name();
  }
  EXPECT_EQ(server.ReceivedEvents<DebugCurrencyChangeEventMessage>().size(),
            told + currencies.size());
  EXPECT_EQ(player.Read("DebugCurrencyView/Body/Amount"), "2147483647");
  ExpectServerAgrees();
}

// Two fingers on a cheat's button in one frame apply it once: the server hears one change for the
// amount, one for each currency given the most, and one level, not a second of each.
TEST_F(DebugMenuJourney, TwoFingersOnACurrencyCheatInOneFrameTellTheServerOnce) {
  BootAsTestingUser();
  OpenMenu();
  player.ScrollTo("Items/Currency");
  player.Tap("Items/Currency");
  player.Tap("DebugCurrencyView/Body/Currency");
  player.Tap("2 - Gems");
  Flush();
  const auto told = [&] { return server.ReceivedEvents<DebugCurrencyChangeEventMessage>().size(); };
  const size_t before = told();
  const size_t currencies =
      Currency::CurrencyManagerFactory::GetCurrencyManager()->GetAvailableCurrencies().size();
  player.ClickInOneFrame({"DebugCurrencyView/Body/GiveAll", "DebugCurrencyView/Body/GiveAll"});
  Flush();
  EXPECT_EQ(player.Read("DebugCurrencyView/Body/Amount"), "2147483647");
  EXPECT_EQ(told(), before + currencies);

  player.Type("DebugCurrencyView/Body/Amount", "700");
  player.ClickInOneFrame({"DebugCurrencyView/Body/Apply", "DebugCurrencyView/Body/Apply"});
  Flush();
  EXPECT_EQ(told(), before + currencies + 1);
  EXPECT_EQ(player.Counter(Currencies::Gems), 700);
  ExpectServerAgrees();
}

TEST_F(DebugMenuJourney, TwoFingersOnTheLevelCheatInOneFrameTellTheServerOnce) {
  BootAsTestingUser();
  OpenMenu();
  player.ScrollTo("Items/User Level");
  player.Tap("Items/User Level");
  player.Type("DebugUserLevelView/Body/Level", "7");
  player.ClickInOneFrame({"DebugUserLevelView/Body/Apply", "DebugUserLevelView/Body/Apply"});
  player.Wait(1);
  Flush();
  EXPECT_EQ(server.ReceivedEvents<DebugSetUserLevelChangeEventMessage>().size(), 1u);
  EXPECT_EQ(Core::UserInfo::Instance()->Level(), 7);
  ExpectServerAgrees();
}

TEST_F(DebugMenuJourney, ATesterRaisedToALevelWithAnOfferKeepsTheLevel) {
  BootAsTestingUser();
  ASSERT_EQ(Core::UserInfo::Instance()->Level(), 1);
  OpenMenu();
  player.ScrollTo("Items/User Level");
  player.Tap("Items/User Level");
  player.Type("DebugUserLevelView/Body/Level", "12");
  player.Tap("DebugUserLevelView/Body/Apply");
  player.Wait(1);
  Flush();
  EXPECT_EQ(Core::UserInfo::Instance()->Level(), 12);
  int level = 0;
  server.WithPlayer([&](Server::Call& call) { level = call.User().level; });
  EXPECT_EQ(level, 12);
  EXPECT_FALSE(server.ReceivedEvents<ShownPackChangeEventMessage>().empty())
      << "the level brings the lobby's bundle pack";
  ExpectServerAgrees();

  // Text that is no number changes nothing; a level below 1 is level 1, from its first point.
  player.Type("DebugUserLevelView/Body/Level", "twelve");
  player.Tap("DebugUserLevelView/Body/Apply");
  EXPECT_EQ(Core::UserInfo::Instance()->Level(), 12);
  player.Type("DebugUserLevelView/Body/Level", "-5");
  player.Tap("DebugUserLevelView/Body/Apply");
  player.Wait(1);
  Flush();
  EXPECT_EQ(Core::UserInfo::Instance()->Level(), 1);
  EXPECT_EQ(Core::UserInfo::Instance()->Experience(),
            Core::LevelScheduleManager::Instance()->GetExperienceForLevel(1));
  EXPECT_EQ(player.Read("DebugUserLevelView/Body/Level"), "1");
  server.WithPlayer([&](Server::Call& call) { level = call.User().level; });
  EXPECT_EQ(level, 1);
  ExpectServerAgrees();
}

// The level-up that a raised level brings shows under the menu, on a picture taken with the menu in
// it. Closing the menu draws that picture again, so the dialog doesn't stand on a menu that went.
TEST_F(DebugMenuJourney, ClosingTheMenuOverADialogDrawsItsBackdropWithoutTheMenu) {
  BootAsTestingUser();
  OpenMenu();
  player.ScrollTo("Items/User Level");
  player.Tap("Items/User Level");
  player.Type("DebugUserLevelView/Body/Level", "9");
  player.Tap("DebugUserLevelView/Body/Apply");
  const auto frozen = [] { return UI::Snapshotter::MainCanvasSnapshotter()->CamerasPaused(); };
  player.WaitUntil("a dialog under the menu", frozen);
  player.Wait(1);
  ASSERT_TRUE(SeesMenu());

  int pictures = 0;
  const Subscription pictured =
      UI::Snapshotter::SnapshotDidActivate().Subscribe(Closure([&] { ++pictures; }));
  player.Tap("InGameDebugMenu/Panel/Close");
  EXPECT_FALSE(SeesMenu());
  EXPECT_EQ(pictures, 1);
  EXPECT_TRUE(frozen());
  player.Screenshot("debug_menu_closed_over_a_dialog");

  // Opening and closing it again over the same dialog draws the picture once more, and no more.
  OpenMenu();
  EXPECT_EQ(pictures, 1);
  player.Tap("InGameDebugMenu/Panel/Close");
  EXPECT_EQ(pictures, 2);
}

// A developers' build against a server that marks no one as testing: the server would undo the
// level and the currencies with its own figures, so the views change nothing and say why.
TEST_F(DebugMenuJourney, ADeveloperWhomTheServerDoesntTrustIsToldAndKeepsTheLevelAndBalance) {
  SetStoredLevel(3);
  Boot();
  const int64_t gems = Balance(Currencies::Gems);
  OpenMenu();
  player.ScrollTo("Items/User Level");
  player.Tap("Items/User Level");
  EXPECT_TRUE(player.SeesNo("DebugUserLevelView/Body/Refused"));
  player.Type("DebugUserLevelView/Body/Level", "12");
  player.Tap("DebugUserLevelView/Body/Apply");
  EXPECT_EQ(Core::UserInfo::Instance()->Level(), 3);
  EXPECT_EQ(player.Read("DebugUserLevelView/Body/Level"), "3");
  EXPECT_TRUE(player.Sees("DebugUserLevelView/Body/Refused"));
  player.Screenshot("debug_menu_level_refused");

  player.ScrollTo("Items/Currency");
  player.Tap("Items/Currency");
  player.Tap("DebugCurrencyView/Body/Currency");
  player.Tap("2 - Gems");
  player.Type("DebugCurrencyView/Body/Amount", "5000");
  player.Tap("DebugCurrencyView/Body/Apply");
  EXPECT_TRUE(player.Sees("DebugCurrencyView/Body/Refused"));
  player.Tap("DebugCurrencyView/Body/GiveAll");
  EXPECT_EQ(Balance(Currencies::Gems), gems);
  // Nor experience from the developers' actions.
  player.ScrollTo("Items/Debug Actions");
  player.Tap("Items/Debug Actions");
  const int64_t experience = Core::UserInfo::Instance()->Experience();
  player.Tap("DebugActionsView/Body/Buttons/AddXp");
  EXPECT_EQ(Core::UserInfo::Instance()->Experience(), experience);
  EXPECT_TRUE(player.Sees("DebugActionsView/Body/Refused"));
  player.Screenshot("debug_menu_actions_refused");
  player.Tap("InGameDebugMenu/Panel/Close");

  // Nothing for the server to undo, and no level-up for a level the player had.
  Flush();
  player.Wait(2);
  EXPECT_TRUE(player.SeesNo("level_up_dialog"));
  EXPECT_EQ(Core::UserInfo::Instance()->Level(), 3);
  EXPECT_TRUE(server.ReceivedEvents<DebugSetUserLevelChangeEventMessage>().empty());
  ExpectServerAgrees();
}

// The round's cheats and the developers' actions: always-daub lets a number that no ball has
// called be daubed, experience added by a button reaches the server, and the time control
// switches the two-finger drag.
TEST_F(DebugMenuJourney, ADeveloperDaubsAnUncalledNumberAndAddsExperience) {
  SetStoredLevel(3);
  BootAsTestingUser();
  player.EnterRoom("Moonlit Garden");
  player.StartRound({.cards = 1});
  player.WaitForTheRace();
  OpenMenu();
  player.ScrollTo("Items/Bingo Cheats");
  player.Tap("Items/Bingo Cheats");
  player.Tap("DebugBingoGameView/Body/Daub/Switch");
  player.Screenshot("debug_menu_bingo_cheats");
  player.Tap("InGameDebugMenu/Panel/Close");

  // A number that hasn't been called is daubed at the first tap.
  const int uncalled = UncalledTile();
  ASSERT_GE(uncalled, 0);
  player.Tap(Format("Card (0)/Tiles/Tile{0}", uncalled));
  EXPECT_TRUE(player.IsDaubed(0, uncalled));

  OpenMenu();
  player.ScrollTo("Items/Time Control");
  player.Tap("Items/Time Control");
  player.Tap("DebugTime/Body/Scrubbing/Switch");
  EXPECT_TRUE(Core::DebugSettings::Instance()->TimeScaleScrubberEnabled());
  player.Screenshot("debug_menu_time");

  player.ScrollTo("Items/Debug Actions");
  player.Tap("Items/Debug Actions");
  EXPECT_TRUE(player.SeesText("User Id:"));
  EXPECT_TRUE(player.SeesText("MB"));
  player.Screenshot("debug_menu_actions");
  const int64_t experience = Core::UserInfo::Instance()->Experience();
  player.Tap("DebugActionsView/Body/Buttons/AddXp");
  EXPECT_EQ(Core::UserInfo::Instance()->Experience(), experience + 500);
  Flush();
  ExpectServerAgrees();

  // The art sheet comes up over everything, and goes at Close.
  player.Tap("DebugActionsView/Body/Buttons/ArtScene");
  player.WaitFor("ArtSheet/Panel/Close");
  EXPECT_TRUE(player.SeesText("Art sheet"));
  player.Wait(0.5);
  player.Screenshot("debug_menu_art_sheet");
  player.Tap("ArtSheet/Panel/Close");
  player.WaitUntilGone("ArtSheet/Panel");
}

// The round's cheats, switched on in the lobby, take the next round once its set-up ends, though
// the menu was closed before the round began.
TEST_F(DebugMenuJourney, ADaubCheatSwitchedOnInTheLobbyTakesTheNextRound) {
  SetStoredLevel(3);
  BootAsTestingUser();
  OpenMenu();
  player.ScrollTo("Items/Bingo Cheats");
  player.Tap("Items/Bingo Cheats");
  player.Tap("DebugBingoGameView/Body/Daub/Switch");
  player.Tap("InGameDebugMenu/Panel/Close");

  player.EnterRoom("Moonlit Garden");
  player.StartRound({.cards = 1});
  player.WaitForTheRace();
  const int uncalled = UncalledTile();
  ASSERT_GE(uncalled, 0);
  player.Tap(Format("Card (0)/Tiles/Tile{0}", uncalled));
  EXPECT_TRUE(player.IsDaubed(0, uncalled)) << "the cheat missed the round";

  OpenMenu();
  player.ScrollTo("Items/Bingo Cheats");
  player.Tap("Items/Bingo Cheats");
  EXPECT_TRUE(player.Find("DebugBingoGameView/Body/Daub/Switch")->GetComponent<Toggle>()->IsOn());
  player.Screenshot("debug_menu_bingo_cheats_kept");
}

// Choosing one power-up in the round's cheats makes it the only one the round offers, granting ten
// of it first when the player has none (once: chosen again, nothing more comes); "all" lets every
// one come again.
TEST_F(DebugMenuJourney, ADeveloperPicksTheOnlyPowerUpTheRoundOffers) {
  Boot();
  const Ref<Game::PowerUps::IPowerUp> first =
      Game::PowerUps::PowerUpManager::Instance()->GetPowerUpList().front();
  const int chosenId = first->PowerUpId();
  const std::string chosenName = first->Name();
  MakeTestingUser();
  server.WithPlayer([&](Server::Call& call) {
    Server::PowerUpStock::Spend(call, chosenId, Server::PowerUpStock::Held(call, chosenId));
  });
  Flush();
  Restart();
  const auto held = [](int powerUpId) {
    return Game::PowerUps::PowerUpManager::Instance()->GetUserPowerUpAmount(powerUpId)->amount;
  };
  ASSERT_EQ(held(chosenId), 0);
  player.EnterRoom("Moonlit Garden");
  player.StartRound({.cards = 1});
  player.WaitForTheRace();
  const auto controller =
      Game::ApplicationControllerLocator::Get()->GetBingoRoomController()->PowerUpController();
  ASSERT_TRUE(controller);
  ASSERT_NE(controller->ActivePowerUp()->PowerUpId(), chosenId) << "none held: another is offered";

  OpenMenu();
  player.ScrollTo("Items/Bingo Cheats");
  player.Tap("Items/Bingo Cheats");
  const auto choose = [&](const std::string& option) {
    player.Tap("DebugBingoGameView/Body/PowerUp");
    player.Tap(option);
  };
  choose(chosenName);
  EXPECT_EQ(held(chosenId), 10);
  EXPECT_EQ(controller->ActivePowerUp()->PowerUpId(), chosenId);
  player.Screenshot("debug_menu_power_up_choice");
  choose("-- All PowerUps --");
  choose(chosenName);
  EXPECT_EQ(held(chosenId), 10) << "held already: nothing more";
  EXPECT_EQ(controller->ActivePowerUp()->PowerUpId(), chosenId);
  choose("-- All PowerUps --");
  EXPECT_TRUE(player.SeesText("-- All PowerUps --"));
}

// Every item of a developers' build opens its own view; the rendering and service views are looked
// at here.
TEST_F(DebugMenuJourney, ADeveloperOpensEveryViewOfTheMenu) {
  Boot();
  OpenMenu();
  const std::pair<const char*, const char*> items[] = {
      {"Console Log", "VisualLogger"},
      {"Debug Actions", "DebugActionsView"},
      {"Ads", "DebugAdsView"},
      {"Apple Sign In", "DebugAppleSignInView"},
      {"Bingo Cheats", "DebugBingoGameView"},
      {"CS Tools", "DebugCsToolsView"},
      {"Currency", "DebugCurrencyView"},
      {"Debug Crash Reporter", "DebugCrashReporter"},
      {"Device Info", "DebugDeviceInfoView"},
      {"Match Resolution", "DebugMatchReferenceResolution"},
      {"Performance Tests", "DebugPerformanceTestsView"},
      {"Shaders", "DebugShadersView"},
      {"Switch Environments", "DebugEnvironmentSwitcher"},
      {"Task Chain", "DebugTaskChainView"},
      {"Time Control", "DebugTime"},
      {"Time Tracer", "DebugTimeTracerView"},
      {"UI", "DebugUI"},
      {"User Level", "DebugUserLevelView"},
      {"View Presentation", "DebugViewPresentationView"},
  };
  EXPECT_EQ(Core::InGameDebugMenu::MenuItems().size(), std::size(items));
  for (const auto& [name, view] : items) {
    const std::string item = Format("InGameDebugMenu/Items/{0}", name);
    player.ScrollTo(item);
    // Its name ends as far from the row's right end as it starts from the left, where the longest
    // ran against the right end.
    const std::string label = item + "/Name";
    const Rect row = player.AreaOf(item);
    const Rect box = player.AreaOf(label);
    const TextLayout& laid = player.Find(label)->GetComponent<SdfText>()->GetLayout();
    const float drawn = laid.size.x * box.width / player.Find(label)->GetRectTransform()->Size().x;
    EXPECT_TRUE(laid.fits) << name;
    EXPECT_GE(row.XMax() - (box.x + drawn), box.x - row.x - 0.01f) << name;
    player.Tap(item);
    EXPECT_TRUE(player.Sees(Format("{0}/Heading", view))) << name;
  }

  player.ScrollTo("InGameDebugMenu/Items/Ads");
  player.Tap("InGameDebugMenu/Items/Ads");
  EXPECT_TRUE(player.SeesText("Mediation: House"));
  EXPECT_TRUE(player.SeesText("RV Global Limiters"));
  player.Screenshot("debug_menu_ads");
  player.Tap("InGameDebugMenu/Items/Apple Sign In");
  EXPECT_FALSE(
      player.Find("DebugAppleSignInView/Body/SignOut/Switch")->GetComponent<Toggle>()->IsOn());
  player.Screenshot("debug_menu_sign_in");
  player.ScrollTo("InGameDebugMenu/Items/Match Resolution");
  player.Tap("InGameDebugMenu/Items/Match Resolution");
  EXPECT_TRUE(player.SeesText("Reference Resolution"));
  player.Screenshot("debug_menu_resolution");
  player.ScrollTo("InGameDebugMenu/Items/Shaders");
  player.Tap("InGameDebugMenu/Items/Shaders");
  player.Screenshot("debug_menu_shaders");
  player.ScrollTo("InGameDebugMenu/Items/UI");
  player.Tap("InGameDebugMenu/Items/UI");
  player.Tap("DebugUI/Body/Rebuilds/Switch");
  EXPECT_TRUE(Core::DebugUIRebuildVisualizer::Enabled());
  player.Wait(0.2);
  player.Screenshot("debug_menu_ui");
  player.Tap("DebugUI/Body/Rebuilds/Switch");
  EXPECT_FALSE(Core::DebugUIRebuildVisualizer::Enabled());
  player.ScrollTo("InGameDebugMenu/Items/Debug Crash Reporter");
  player.Tap("InGameDebugMenu/Items/Debug Crash Reporter");
  player.Tap("DebugCrashReporter/Body/Send");
  player.Screenshot("debug_menu_crash_reporter");
}

// The shaders view finds the game's own UI camera by its name and draws the menu and the lobby's
// screens with the overdraw shader until the same button is pressed again.
TEST_F(DebugMenuJourney, TheShadersViewDrawsTheGamesUICameraWithOverdrawAndBack) {
  Boot();
  OpenMenu();
  player.ScrollTo("InGameDebugMenu/Items/Shaders");
  player.Tap("InGameDebugMenu/Items/Shaders");
  Ref<Camera> uiCamera;
  for (const Ref<Camera>& camera : Camera::All()) {
    if (camera->Owner().Tag() == "UICamera") uiCamera = camera;
  }
  ASSERT_TRUE(uiCamera);
  const Shader* overdraw = Shader::Find(Core::DebugShadersView::_overdrawShaderPath);

  player.Tap("DebugShadersView/Body/OverdrawUI");
  EXPECT_EQ(uiCamera->ReplacementShader(), overdraw);
  player.Wait(0.2);
  player.Screenshot("debug_menu_shaders_ui_overdraw");
  player.Tap("DebugShadersView/Body/OverdrawUI");
  EXPECT_EQ(uiCamera->ReplacementShader(), nullptr);
}

// With the server's reference half the window's height, the switch draws the game at that height
// and stretches it over the window; the menu comes back whole, and switching off draws every pixel.
TEST_F(DebugMenuJourney, TheResolutionSwitchDrawsTheGameAtTheReferenceAndBack) {
  auto& shared = *server.GameModel<AppConstantsMessage>("AppConstants").sharedConstants;
  shared.matchToReferenceResolutionHeight = true;
  shared.referenceResolutionWidth = Screen::DisplayWidth() / 2;
  shared.referenceResolutionHeight = Screen::DisplayHeight() / 2;
  shared.minDownsizePercentage = 0.25f;
  Boot();
  const Vector2 window(Screen::DisplayWidth(), Screen::DisplayHeight());
  EXPECT_EQ(Screen::Size(), window);
  const float inches = Core::DeviceUtils::DeviceSizeInInches();
  OpenMenu();
  player.ScrollTo("InGameDebugMenu/Items/Match Resolution");
  player.Tap("InGameDebugMenu/Items/Match Resolution");

  player.Tap("DebugMatchReferenceResolution/Body/Match/Switch");
  EXPECT_TRUE(UI::MatchReferenceResolutionManager::MatchReferenceResolution());
  EXPECT_EQ(Engine::Current().TargetFrameRate(), 120) << "the switch lets the frames run free";
  EXPECT_EQ(Screen::Size(), window / 2.0f);
  EXPECT_FLOAT_EQ(Core::DeviceUtils::DeviceSizeInInches(), inches) << "the display is as large";
  player.Wait(0.2);
  EXPECT_TRUE(player.SeesText(Format("Current Resolution {0}x{1}", window.x / 2, window.y / 2)));
  EXPECT_TRUE(player.Sees("InGameDebugMenu/Panel/Close"));
  player.Screenshot("debug_menu_resolution_matched");

  player.Tap("DebugMatchReferenceResolution/Body/Match/Switch");
  EXPECT_EQ(Screen::Size(), window);
  player.Wait(0.2);
  EXPECT_TRUE(player.SeesText(Format("Current Resolution {0}x{1}", window.x, window.y)));
  player.Tap("InGameDebugMenu/Panel/Close");
  EXPECT_FALSE(SeesMenu());
}

// Two fingers on Close in one frame close the menu, as one does; the G key pressed in the frame of
// a Close closes it once too. Each had toggled it again, so the menu stayed up.
TEST_F(DebugMenuJourney, TwoFingersOnCloseInOneFrameCloseTheMenu) {
  Boot();
  OpenMenu();
  player.ClickInOneFrame({"InGameDebugMenu/Panel/Close", "InGameDebugMenu/Panel/Close"});
  player.Wait(0.2);
  EXPECT_FALSE(SeesMenu());

  OpenMenu();
  Input::PostKeyDown(KeyCode::G);
  player.ClickInOneFrame({"InGameDebugMenu/Panel/Close"});
  Input::PostKeyUp(KeyCode::G);
  player.Wait(0.2);
  EXPECT_FALSE(SeesMenu());
  OpenMenu();
  EXPECT_TRUE(SeesMenu()) << "a later frame opens it again";
}

TEST_F(DebugMenuJourney, InAPlayersBuildATesterGetsOnlyTheConsole) {
  Core::DebugTools::SetPlayerBuildForTests(true);
  BootAsTestingUser();
  OpenMenu();
  EXPECT_TRUE(player.Sees("InGameDebugMenu/Items/Console Log"));
  EXPECT_TRUE(player.SeesNo("InGameDebugMenu/Items/Currency"));
  EXPECT_TRUE(player.Sees("PerformanceOverlay"));
  player.Tap("Traces/Switch");
  EXPECT_TRUE(player.Sees("VisualLogger/Body/Log"));
  player.Screenshot("debug_menu_tester");
}

// A first start plays on the built-in record while the login is on its way, and that record marks
// nobody as testing: the tester's tools come when the login answers for the tester, where they
// came only at the next start. And a record kept from the last run that still says "testing" gives
// them up when the login says otherwise.
TEST_F(DebugMenuJourney, InAPlayersBuildTheToolsFollowTheLoginsAnswerNotTheStartsRecord) {
  Core::DebugTools::SetPlayerBuildForTests(true);
  const auto reports = [] {
    return Scenes::FindComponents<Core::SendClientCurrencyState>().size();
  };
  MakeTestingUser();
  server.SetLatency(3);
  Launch();
  player.WaitForLobby();
  ASSERT_FALSE(Core::LoginController::Instance()->isLoggedIn);
  ASSERT_TRUE(Core::UserInfo::Instance()->WasBootstrapped());
  EXPECT_FALSE(Core::InGameDebugMenuListener::Instance()->GetInGameDebugMenu());
  EXPECT_TRUE(player.SeesNo("PerformanceOverlay"));
  EXPECT_EQ(reports(), 1u) << "the reports wait for the login";

  player.WaitUntil("the login", [] { return Core::LoginController::Instance()->isLoggedIn; });
  EXPECT_TRUE(player.Sees("PerformanceOverlay"));
  EXPECT_EQ(reports(), 1u);
  OpenMenu();
  EXPECT_TRUE(player.Sees("InGameDebugMenu/Items/Console Log"));
  Log::Info("Heard by the console");
  EXPECT_TRUE(player.SeesText("Heard by the console"));
  player.Screenshot("debug_menu_tester_first_start");

  server.WithPlayer([](Server::Call& call) { call.User().isTestingUser = false; });
  RestartEngine();
  Launch();
  player.WaitForLobby();
  ASSERT_FALSE(Core::LoginController::Instance()->isLoggedIn);
  EXPECT_TRUE(player.Sees("PerformanceOverlay")) << "the kept record still says testing";
  player.WaitUntil("the login", [] { return Core::LoginController::Instance()->isLoggedIn; });
  player.Wait(0.2);
  EXPECT_TRUE(player.SeesNo("PerformanceOverlay"));
  EXPECT_FALSE(SeesMenu());
  EXPECT_FALSE(Core::InGameDebugMenuListener::Instance()->IsActivated());
  player.PressKey(KeyCode::G);
  player.Wait(0.5);
  EXPECT_FALSE(SeesMenu());
  EXPECT_EQ(reports(), 0u);
  Log::Info("Heard by nobody");
  EXPECT_EQ(Core::VisualLogger::Instance()->MakeConsoleLogString(), "");
}

TEST_F(DebugMenuJourney, InAPlayersBuildAnOrdinaryPlayerFindsNoneOfIt) {
  Core::DebugTools::SetPlayerBuildForTests(true);
  Boot();
  player.PressKey(KeyCode::G);
  player.Wait(1);
  EXPECT_FALSE(SeesMenu());
  EXPECT_TRUE(player.SeesNo("PerformanceOverlay"));
  EXPECT_FALSE(Core::InGameDebugMenuListener::Instance()->IsActivated());
}

}  // namespace
}  // namespace Tarnix::Game::Debug
