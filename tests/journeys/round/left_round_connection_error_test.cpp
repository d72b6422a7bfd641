#include "client/context/login_controller.h"
#include "client/context/user_info.h"
#include "core/events/event_manager.h"
#include "game_data/connection/app_connection_error_handler.h"
#include "game_data/events/round_events.h"
#include "protocol/messages/bingo/app_constants.gen.h"
#include "protocol/messages/core/api/login.gen.h"
#include "tests/support/game/journey_test.h"
#include "tests/support/ui/broken_template.h"
#include "ui/presentation/view_presentation_manager.h"

namespace Tarnix::Game::Bingo {
namespace {

using namespace Testing;
using ConnectionError::AppConnectionErrorHandler;

/// A connection lost during a round is held back for the round's end; a player who goes home
/// before that is told on the way out, and the game starts again from its login.
class LeftRoundConnectionErrorJourney : public JourneyTest {
 protected:
  /// A round of one card under way, and a login in the background, such as one after coming back
  /// to the app, that finds no server: the error is held for the round's end.
  void LoseTheConnectionInARound() {
    server.GameModel<AppConstantsMessage>("AppConstants").delayedConnectionErrorEnabled = true;
    Boot();
    player.EnterRoom("Moonlit Garden");
    player.StartRound({.cards = 1});
    player.WaitForTheRace();
    server.FailNext<LoginMessage>(Fault::Unreachable);
    Core::LoginController::Instance()->Login(false);
    player.Wait(1);
    ASSERT_TRUE(AppConnectionErrorHandler::DidGetConnectionErrorInGame());
  }

  /// A round of one card under way, and then no server at all.
  void LoseTheServerInARound() {
    player.EnterRoom("Moonlit Garden");
    player.StartRound({.cards = 1});
    player.WaitForTheRace();
    server.SetFault(Fault::Unreachable);
  }
  void PlayToTheResults() {
    player.PlayItOut();
    player.WaitFor("post_bingo_reward_dialog", 60);
    player.Wait(1);
  }
  /// Continue, and Skip for the chests that may follow.
  void LeaveTheResults() {
    player.Tap("Buttons/Continue");
    player.Wait(0.6);
    if (player.Sees("Buttons/Skip")) player.Tap("Buttons/Skip");
  }
};

TEST_F(LeftRoundConnectionErrorJourney, LeavingTheRoundTellsOfTheHeldErrorAndStartsAgain) {
  ASSERT_NO_FATAL_FAILURE(LoseTheConnectionInARound());
  EXPECT_FALSE(player.SeesConnectionError()) << "held back while the round plays";

  player.Tap("game_hud_root_view/Top/Home");
  player.Tap("message_two_actions_dialog/Positive");
  player.WaitFor("message_dialog/Positive");
  player.Wait(0.5);
  player.Screenshot("left_round_connection_error");
  EXPECT_TRUE(player.SeesText("We lost touch with the parlour during your round."));
  EXPECT_TRUE(player.SeesNo("message_dialog/Negative")) << "one way on";
  EXPECT_FALSE(AppConnectionErrorHandler::DidGetConnectionErrorInGame());

  const int logins = server.CountCalls<LoginMessage>();
  player.Tap("message_dialog/Positive");
  player.WaitUntil("a new login", [&] { return server.CountCalls<LoginMessage>() > logins; }, 30);
  player.WaitForLobby();
  ExpectServerAgrees();
}

// The game starts again from its login even when the message that says so can't be shown.
TEST_F(LeftRoundConnectionErrorJourney, WithoutItsMessageTheHeldErrorStillStartsTheGameAgain) {
  ASSERT_NO_FATAL_FAILURE(LoseTheConnectionInARound());

  const int logins = server.CountCalls<LoginMessage>();
  BreakTemplateOnce("message_dialog");
  player.Tap("game_hud_root_view/Top/Home");
  player.Tap("message_two_actions_dialog/Positive");
  player.WaitUntil("a new login", [&] { return server.CountCalls<LoginMessage>() > logins; }, 30);
  player.WaitForLobby();
  ExpectServerAgrees();
}

// A round left before its end with nothing held back leaves the lobby to hear of its own
// failures: the next connection lost there is shown at once, not held for a round that is gone.
TEST_F(LeftRoundConnectionErrorJourney, ARoundLeftWithNothingHeldLeavesTheLobbyItsOwnErrors) {
  server.GameModel<AppConstantsMessage>("AppConstants").delayedConnectionErrorEnabled = true;
  Boot();
  player.EnterRoom("Moonlit Garden");
  player.StartRound({.cards = 1});
  player.WaitForTheRace();
  player.Tap("game_hud_root_view/Top/Home");
  player.Tap("message_two_actions_dialog/Positive");
  player.WaitForLobby();

  server.FailNext<LoginMessage>(Fault::Unreachable);
  Core::LoginController::Instance()->Login(false);
  player.WaitForConnectionError();
  EXPECT_FALSE(AppConnectionErrorHandler::DidGetConnectionErrorInGame());
}

// The server goes away in mid-round: the round plays on, its results and the level it reaches are
// shown, and then the player hears of the lost connection and starts again, paid.
TEST_F(LeftRoundConnectionErrorJourney, AServerLostInARoundShowsItsResultsAndLevelFirst) {
  SetStoredJustShortOfLevel(2);
  Boot();
  LoseTheServerInARound();
  PlayToTheResults();
  player.Screenshot("server_lost_results");
  EXPECT_FALSE(player.SeesConnectionError()) << "not over the round's results";
  EXPECT_EQ(Core::UserInfo::Instance()->Level(), 2);
  LeaveTheResults();
  player.WaitUntil(
      "the level and the lost connection",
      [this] { return player.Sees("level_up_dialog") || player.SeesConnectionError(); }, 30);
  player.Screenshot("server_lost_next");
  EXPECT_TRUE(player.Sees("level_up_dialog")) << "the level comes before the bad news";
  player.Tap("level_up_dialog/Close");
  player.WaitForConnectionError();
  player.Screenshot("server_lost_error");

  server.SetFault(Fault::None);
  player.Retry();
  ExpectServerAgrees();  // the round was paid, level and all
  EXPECT_EQ(Core::UserInfo::Instance()->Level(), 2);
}

// A queue that something holds back, such as a tutorial that keeps background dialogs away,
// shows nothing while the room waits: the lost connection is told all the same, not waited on
// for good.
TEST_F(LeftRoundConnectionErrorJourney, AHeldBackQueueDoesNotKeepTheLostConnectionUntold) {
  SetStoredJustShortOfLevel(2);
  Boot();
  LoseTheServerInARound();
  UI::ViewPresentationManager::Instance()->PauseBackgroundViewPresentation();
  PlayToTheResults();
  LeaveTheResults();
  player.WaitForConnectionError();
  player.Screenshot("server_lost_queue_held_back");
  EXPECT_FALSE(player.Sees("level_up_dialog")) << "held back with the queue";

  server.SetFault(Fault::None);
  player.Retry();
  ExpectServerAgrees();
}

// The room waits for the round's own dialogs before it tells of the held error. An error that is
// forgotten meanwhile leaves nothing to tell: the room goes on to the next round, rather than stand
// for good in the state that was to tell it.
TEST_F(LeftRoundConnectionErrorJourney, AHeldErrorForgottenWhileTheLevelShowsLetsTheRoomGoOn) {
  SetStoredJustShortOfLevel(2);
  server.GameModel<AppConstantsMessage>("AppConstants").delayedConnectionErrorEnabled = true;
  Boot();
  LoseTheServerInARound();
  PlayToTheResults();
  LeaveTheResults();
  player.WaitFor("level_up_dialog", 30);
  ASSERT_EQ(GamePlayer::RoomState(), "Base Layer.DelayedConnectionError");
  ASSERT_TRUE(AppConnectionErrorHandler::DidGetConnectionErrorInGame());

  server.SetFault(Fault::None);
  Events::EventManager::Broadcast(Events::DelayedConnectionErrorHandledEvent{});
  player.Tap("level_up_dialog/Close");
  player.WaitUntil(
      "the room to go on",
      [] { return GamePlayer::RoomState() != "Base Layer.DelayedConnectionError"; }, 30);
  EXPECT_FALSE(player.SeesConnectionError());
}

}  // namespace
}  // namespace Tarnix::Game::Bingo
