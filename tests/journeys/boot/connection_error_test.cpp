#include "client/change_events/change_event_controller.h"
#include "client/context/login_controller.h"
#include "core/lifecycle/managed_singleton.h"
#include "engine/graphics/screen.h"
#include "engine/runtime/engine.h"
#include "engine/scene/rect_transform.h"
#include "features/ads/interstitial_ads.h"
#include "features/ads/mediation.h"
#include "game_data/connection/app_connection_error_handler.h"
#include "game_data/round/bingo_room_interfaces.h"
#include "platform/tracking/diagnostic_rows.h"
#include "protocol/messages/bingo/app_constants.gen.h"
#include "protocol/messages/core/api/login.gen.h"
#include "tests/support/game/journey_test.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/layout/safe_area_utils.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;
using ConnectionError::AppConnectionErrorHandler;

/// Keeps the diagnostic rows that the game sends, which the local sink would drop.
class DiagnosticsRecorder final : public QzLog::QzLogger {
 public:
  struct Tracker final : QzLog::CategoryTracker<QzLog::QzLogDiagnosticTrackData> {
    QzLog::Columns SchemaKeyArray() const override { return {}; }
    QzLog::Columns Values(const QzLog::QzLogDiagnosticTrackData&) override { return {}; }
    void LogWithTrackData(const QzLog::QzLogTrackData& sent) override {
      const auto& row = *Cast<const QzLog::QzLogDiagnosticTrackData>(&sent);
      rows.push_back({row.LogType, row.Value1, row.Value2, row.Value3});
    }
    std::vector<std::vector<std::string>> rows;  // type and the first three values
  };

  Ref<QzLog::QzLogTracker> GetTrackerWithCategory(std::string_view category) override {
    return category == QzLog::QzLogDiagnosticTracker::CAT_DIAGNOSTICS ? tracker : nullptr;
  }

  Ref<Tracker> tracker = New<Tracker>();
};

class RoundConnectionJourney : public JourneyTest {
 protected:
  void SetUp() override {
    JourneyTest::SetUp();
    server.GameModel<AppConstantsMessage>("AppConstants").delayedConnectionErrorEnabled = true;
    Boot();
  }

  /// On a blocking flush, which only the error handler hears about.
  void LoseTheConnection() {
    server.FailNext(Fault::Unreachable);
    Core::ChangeEventControllerLocator::Get()->FlushChangeEvents(true);
    player.Wait(1);
  }
};

TEST_F(RoundConnectionJourney, ARoundHoldsItsFirstConnectionErrorBackUntilItIsAskedFor) {
  const auto recorder = New<DiagnosticsRecorder>();
  QzLog::QzLogger::SetInstance(recorder);
  Bingo::BingoRoomEvents::GameCreated()();
  LoseTheConnection();
  LoseTheConnection();
  player.Wait(0.5);
  EXPECT_TRUE(AppConnectionErrorHandler::DidGetConnectionErrorInGame());
  EXPECT_FALSE(player.SeesConnectionError());
  QzLog::QzLogger::SetInstance(nullptr);
  // One row for each, the second saying that one was already held.
  std::vector<std::string> held;
  for (const auto& row : recorder->tracker->rows) {
    if (row[0] != "ConnectionErrorInGame") continue;
    EXPECT_EQ(row[1], "True") << "the server allows holding it back";
    EXPECT_EQ(row[3], "Tarnix.Core.API.ApplyChangesMessage") << "the failed request's type";
    held.push_back(row[2]);
  }
  EXPECT_EQ(held, (std::vector<std::string>{"False", "True"}));

  EXPECT_TRUE(AppConnectionErrorHandler::HandleDelayedConnectionError());
  player.WaitForConnectionError();
  player.Retry();
  EXPECT_FALSE(AppConnectionErrorHandler::DidGetConnectionErrorInGame());
}

TEST_F(RoundConnectionJourney, ANewRoundDropsTheHeldErrorAndOutsideARoundTheDialogOpensAtOnce) {
  Bingo::BingoRoomEvents::GameCreated()();
  LoseTheConnection();
  Bingo::BingoRoomEvents::GameCreated()();
  EXPECT_FALSE(AppConnectionErrorHandler::DidGetConnectionErrorInGame());
  EXPECT_FALSE(AppConnectionErrorHandler::HandleDelayedConnectionError());

  Events::EventManager::Broadcast(Events::DelayedConnectionErrorHandledEvent());
  LoseTheConnection();
  player.WaitForConnectionError();
}

class ResumeJourney : public JourneyTest {
 protected:
  void GoAwayAndComeBack() {
    Engine::Current().SetPaused(true);
    player.Wait(5);
    Engine::Current().SetPaused(false);
  }

  /// On a login in the background, which only the error handler hears about.
  void LoseTheConnection() {
    server.FailNext<LoginMessage>(Fault::Unreachable);
    Core::LoginController::Instance()->Login(false);
  }
};

TEST_F(ResumeJourney, AConnectionLostSoonAfterComingBackBootsAgainWithoutAsking) {
  Boot();
  GoAwayAndComeBack();
  player.Wait(30);
  LoseTheConnection();
  const int logins = server.CountCalls<LoginMessage>();
  player.WaitUntil("a new login", [&] { return server.CountCalls<LoginMessage>() > logins; });
  player.WaitForLobby();
  EXPECT_FALSE(player.SeesConnectionError());
}

TEST_F(ResumeJourney, AfterAMinuteBackTheDialogAsksAgain) {
  Boot();
  GoAwayAndComeBack();
  player.Wait(61);
  LoseTheConnection();
  player.WaitForConnectionError();
}

// Going away again starts the minute afresh: the first return's minute no longer disarms it.
TEST_F(ResumeJourney, GoingAwayAgainStartsTheMinuteAfresh) {
  Boot();
  GoAwayAndComeBack();
  player.Wait(50);
  GoAwayAndComeBack();
  player.Wait(30);
  LoseTheConnection();
  const int logins = server.CountCalls<LoginMessage>();
  player.WaitUntil("a new login", [&] { return server.CountCalls<LoginMessage>() > logins; });
  player.WaitForLobby();
  EXPECT_FALSE(player.SeesConnectionError());
}

class NoConnectionJourney : public JourneyTest {
 protected:
  void ReachTheDialog() {
    Boot();
    server.FailNext(Fault::Unreachable);
    Core::ChangeEventControllerLocator::Get()->FlushChangeEvents(true);
    player.WaitForConnectionError();
    player.Wait(0.5);
    EXPECT_FALSE(Engine::Current().IsQuitRequested());
  }
};

TEST_F(NoConnectionJourney, QuitOnTheDialogLeavesTheGame) {
  ReachTheDialog();
  player.Screenshot("connection_error_quit");
  player.Tap("Quit");
  EXPECT_TRUE(Engine::Current().IsQuitRequested());
}

TEST_F(NoConnectionJourney, TheBackKeyPressesQuit) {
  ReachTheDialog();
  player.PressBack();
  player.Wait(0.1);
  EXPECT_TRUE(Engine::Current().IsQuitRequested());
}

// A retry starts the game afresh, and a manager of the earlier run that anything still held would
// go on hearing the server and the new run's events beside its successor.
TEST_F(NoConnectionJourney, ARetryLetsGoOfEveryManagerOfTheEarlierRun) {
  Boot();
  std::vector<std::pair<std::string, Weak<Object>>> earlier;
  for (const auto& [type, instance] : Core::ManagedSingletonDictionary::Instances()) {
    const Core::IDisposable& manager = *instance;
    earlier.emplace_back(TypeName(typeid(manager)), Ref<Object>(instance));
  }
  earlier.emplace_back(
      "the interstitial ads manager",
      Ref<Object>(
          Tarnix::RewardedVideoAds::InterstitialAdsManagerFactory::GetInterstitialAdsManager()));
  earlier.emplace_back(
      "the rewarded video manager",
      Ref<Object>(Tarnix::RewardedVideoAds::RewardedVideoAdsPlaybackManagerFactory::
                      GetRewardedVideoAdsPlaybackManager()));
  ASSERT_FALSE(earlier.empty());

  server.FailNext(Fault::Unreachable);
  Core::ChangeEventControllerLocator::Get()->FlushChangeEvents(true);
  player.WaitForConnectionError();
  player.Retry();
  player.WaitForLobby();
  for (const auto& [name, manager] : earlier) EXPECT_FALSE(manager) << name << " is still held";
}

// A retry's fresh run follows the device's safe area again: a dialog opened after it keeps clear
// of a notch that came after it.
TEST_F(NoConnectionJourney, AfterARetryADialogStillKeepsClearOfANotch) {
  Boot();
  server.FailNext(Fault::Unreachable);
  Core::ChangeEventControllerLocator::Get()->FlushChangeEvents(true);
  player.WaitForConnectionError();
  player.Retry();
  player.WaitForLobby();
  Screen::SetDisplay({.width = 1280, .height = 720, .safeArea = Rect{40, 0, 1200, 720}});
  player.Wait(0.2);
  UI::MessageViewController::Present({.header = "Notched", .message = "Clear of it."});
  player.WaitFor("message_dialog");
  const Ref<SceneObject> container = player.Find("message_dialog")->Parent();
  ASSERT_TRUE(container);
  ASSERT_EQ(container->Name(), UI::SafeAreaUtils::kSafeAreaContainerPrefabName);
  const RectTransform& area = *container->GetRectTransform();
  EXPECT_NEAR(area.AnchorMin().x, 40.0 / 1280, 1e-6);
  EXPECT_NEAR(area.AnchorMax().x, 1240.0 / 1280, 1e-6);
  EXPECT_EQ(area.AnchorMin().y, 0);
  EXPECT_EQ(area.AnchorMax().y, 1);
  Screen::SetDisplay({});
}

// What one run leaves behind, the next would leave again: a count that grows with every retry is
// something of each earlier run that is still held, and perhaps still hearing.
TEST_F(NoConnectionJourney, EveryRetryLeavesAsManyObjectsAsTheOneBefore) {
  Boot();
  const auto retry = [&] {
    server.FailNext(Fault::Unreachable);
    Core::ChangeEventControllerLocator::Get()->FlushChangeEvents(true);
    player.WaitForConnectionError();
    player.Retry();
    player.WaitForLobby();
    player.Wait(3);
    return LiveObjectCount();
  };
  retry();  // the first may make what a run makes only once
  const int64_t afterOne = retry();
  EXPECT_EQ(retry(), afterOne);
}

}  // namespace
}  // namespace Tarnix::Game
