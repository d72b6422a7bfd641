#include "base/lists.h"
#include "client/i_change_event_controller.h"
#include "engine/animation/animator.h"
#include "game/bingo/round/bingo_game.h"
#include "game/bingo/round/game_data.h"
#include "game/shell/navigation/application_controller.h"
#include "game_data/round/bingo_room_interfaces.h"
#include "protocol/messages/bingo/achievements.gen.h"
#include "protocol/messages/bingo/round/round_completion.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "tests/support/client/refusal_watch.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;

struct FaultCase {
  const char* name;
  Fault fault;
};

class NetworkFaultTrial : public JourneyTest, public ::testing::WithParamInterface<FaultCase> {
 protected:
  void PickFourCards() {
    player.Tap("Play");
    player.WaitForRoom();
    player.WaitFor("card_picker_dialog");
    player.Tap("card_picker_view_2/Button_2");
  }

  bool Dealt() const {
    const auto& deal = Bingo::BingoGameData::Instance()->GetGameData();
    return deal && deal->Cards().size() == 4;
  }

  /// A fault loses or repeats what the client sent, and never makes it dishonest.
  RefusalWatch refusals;
};

// While the server fails every call, a round can't start: the player hears so, the charge for the
// cards comes back, and once the server answers again the next round plays.
TEST_P(NetworkFaultTrial, ARoundStartedWhileTheServerFailsEndsInTheDialogAndTheNextOnePlays) {
  Boot();
  const int64_t tickets = Balance(Currencies::Tickets);
  server.SetFault(GetParam().fault);
  PickFourCards();
  player.WaitUntil("the connection error", [&] { return player.SeesConnectionError(); }, 300);
  player.Screenshot(Format("fault_{0}", GetParam().name));

  server.SetFault(Fault::None);
  player.Retry();
  EXPECT_EQ(Balance(Currencies::Tickets), tickets)
      << "The cards were not dealt, so they cost nothing.";
  ExpectServerAgrees();

  PickFourCards();
  player.WaitUntil("the deal", [&] { return Dealt(); }, 20);
  ExpectServerAgrees();
}

INSTANTIATE_TEST_SUITE_P(, NetworkFaultTrial,
                         ::testing::Values(FaultCase{"refused", Fault::Unreachable},
                                           FaultCase{"time_out", Fault::Silent},
                                           FaultCase{"server_error", Fault::ServerError},
                                           FaultCase{"cut_off", Fault::CutOff},
                                           FaultCase{"empty", Fault::EmptyReply},
                                           FaultCase{"lost_reply", Fault::DropReply}),
                         [](const auto& info) { return std::string(info.param.name); });

// The kill trial found it: the server went while the settings were open, and the connection error
// took the game down with the dialog still there.
TEST_F(NetworkFaultTrial, AConnectionLostWithTheSettingsOpenTakesTheGameDownQuietly) {
  Boot();
  player.Tap("lobby_hud_view/Settings");
  player.WaitFor("settings_dialog");
  server.FailNext(Fault::Unreachable);
  Core::ChangeEventControllerLocator::Get()->FlushChangeEvents(true);
  player.WaitForConnectionError();
  player.Retry();
  ExpectServerAgrees();
}

// A server that refuses the queue's events clears the local data: the game goes through the
// loading scene and back to the lobby with the server's state, and nothing on the way throws.
TEST_F(NetworkFaultTrial, ASyncErrorInTheLobbyReloadsItQuietly) {
  Boot();
  player.Tap("lobby_hud_view/Settings");
  player.WaitFor("settings_dialog");
  refusals.Allow();  // an event that no player could send
  Core::ChangeEventControllerLocator::Get()->DebugForceSyncError();
  player.Wait(3);
  player.WaitForLobby();
  ExpectServerAgrees();
}

// An answer that throws the state out and brings no game context, as a spoiled or cut one may:
// the loading scene still hands back to the game, which takes the state it has.
TEST_F(NetworkFaultTrial, ASyncErrorWhoseAnswerBringsNoGameContextStillReloads) {
  Boot();
  refusals.Allow();  // an event that no player could send
  server.alterReply = [](ResponseMessage& reply) {
    if (reply.callResult->clearLocalData) reply.gameContext.reset();
  };
  Core::ChangeEventControllerLocator::Get()->DebugForceSyncError();
  player.Wait(3);
  server.alterReply = nullptr;
  player.WaitForLobby();
  ExpectServerAgrees();
}

class ResultFaultTrial : public NetworkFaultTrial {
 protected:
  static std::string RoomState() {
    const auto room = As<Behaviour>(ApplicationController::Instance()->GetBingoRoomController());
    return room ? std::string(room->GetComponent<Animator>()->CurrentStatePath()) : "";
  }
};

// The round's result is granted at once and sent as a change event. While the server fails, it
// waits on the disk and in memory; once the server answers, it arrives and counts once, however
// often it was sent.
TEST_P(ResultFaultTrial, ARoundsResultSentIntoTheFaultArrivesOnceItClears) {
  Boot();
  player.Tap("Play");
  player.WaitForRoom();
  player.WaitFor("card_picker_dialog");
  player.Wait(0.5);
  player.Tap("card_picker_view_0/Button_0");
  player.WaitUntil("the round to end", [] { return RoomState() == "Base Layer.Banner"; }, 300);
  server.SetFault(GetParam().fault);
  // Either the post-game's own call meets the fault and the game says so at once, or the reward
  // dialog shows and the timed flushes after it fail.
  player.WaitUntil("the rewards or the connection error", [&] {
    return player.Sees("post_bingo_reward_dialog") || player.SeesConnectionError();
  });
  if (!player.SeesConnectionError()) {
    player.Wait(1.5);
    player.Tap("Buttons/Continue");
    player.Wait(60);
  }

  server.SetFault(Fault::None);
  if (player.SeesConnectionError()) player.Retry();
  ExpectServerAgrees();
  EXPECT_GE(Count(server.ReceivedEvents<CompleteBingoGameChangeEventMessage>()), 1);
  EXPECT_EQ(server.Stored<BingoUserAchievementsMessage>("BingoUserAchievements")->cardsPlayed, 1);
}

INSTANTIATE_TEST_SUITE_P(, ResultFaultTrial,
                         ::testing::Values(FaultCase{"refused", Fault::Unreachable},
                                           FaultCase{"cut_off", Fault::CutOff},
                                           FaultCase{"lost_reply", Fault::DropReply}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Tarnix::Game
