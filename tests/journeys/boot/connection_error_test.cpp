#include "client/api/login_controller.h"
#include "client/change_events/change_event_controller.h"
#include "engine/runtime/engine.h"
#include "game_data/connection/app_connection_error_handler.h"
#include "game_data/round/bingo_room_interfaces.h"
#include "protocol/messages/bingo/app_constants.gen.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;
using ConnectionError::AppConnectionErrorHandler;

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
  Bingo::BingoRoomEvents::GameCreated()();
  LoseTheConnection();
  LoseTheConnection();
  player.Wait(0.5);
  EXPECT_TRUE(AppConnectionErrorHandler::DidGetConnectionErrorInGame());
  EXPECT_FALSE(player.SeesConnectionError());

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
    server.FailNext(Fault::Unreachable, "login");
    Core::LoginController::Instance()->Login(false);
  }
};

TEST_F(ResumeJourney, AConnectionLostSoonAfterComingBackBootsAgainWithoutAsking) {
  Boot();
  GoAwayAndComeBack();
  player.Wait(30);
  LoseTheConnection();
  const int logins = server.CountCalls("login");
  player.WaitUntil("a new login", [&] { return server.CountCalls("login") > logins; });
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

}  // namespace
}  // namespace Tarnix::Game
