#include "game/shell/sandbox/sandbox.h"

#include "app/launch_options.h"
#include "base/lists.h"
#include "client/api/tarn_api.h"
#include "client/context/user_info.h"
#include "client/i_change_event_controller.h"
#include "game/bingo/cards/bingo_card_controller.h"
#include "game/bingo/cards/card_collection_data.h"
#include "game/bingo/room/bingo_room_controller.h"
#include "game/bingo/round/bingo_game.h"
#include "game/bingo/round/game_data.h"
#include "game/bingo/setup/card_costs.h"
#include "game_data/navigation/application_controller_locator.h"
#include "protocol/messages/bingo/round/game_data.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/messages/core/self_describing.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/game/journey_test.h"
#include "ui/dialogs/processing_dialog.h"

namespace Tarnix::Game::Sandbox {
namespace {

using namespace Testing;

class SandboxJourney : public JourneyTest {
 protected:
  void TearDown() override {
    LaunchOptions::Current().scene = "boot";
    JourneyTest::TearDown();
  }

  /// A round dealt by the server in the real game, left at its first balls.
  void PlayARound(int cards = 1) {
    Boot();
    player.EnterRoom("Moonlit Garden");
    player.StartRound({.cards = cards});
    player.WaitFor("waiting_countdown_dialog", 5);
    player.WaitFor("Card (0)", 30);
  }

  /// The cards of the round that the sandbox plays from the cache in a start without the server.
  Ref<Bingo::ICardCollectionData> TheSandboxRoundsCards() {
    server.SetFault(Fault::Unreachable);
    RestartEngine(1);
    LaunchOptions::Current().scene = "sandbox";
    Boot();
    player.EnterRoom("Moonlit Garden");
    player.WaitFor("waiting_countdown_dialog", 5);
    player.WaitFor("Card (0)", 10);
    const auto room = As<Bingo::BingoRoomController>(
        ApplicationControllerLocator::Get()->GetBingoRoomController());
    return room ? room->BingoGame()->CardCollection() : nullptr;
  }
};

TEST_F(SandboxJourney, ARoomPlaysAgainTheRoundDealtLastWithoutTheServer) {
  PlayARound();
  const auto dealt = Bingo::BingoGameData::Instance()->GetGameData();
  ASSERT_TRUE(dealt);
  const int cards = Count(dealt->Cards());

  server.SetFault(Fault::Unreachable);  // no login and no start request
  RestartEngine(1);
  LaunchOptions::Current().scene = "sandbox";
  Boot();
  player.Screenshot("sandbox_lobby");
  player.EnterRoom("Moonlit Garden");
  EXPECT_TRUE(player.SeesNo("card_picker_dialog")) << "the deal decides the cards";
  player.WaitFor("waiting_countdown_dialog", 5);
  player.Screenshot("sandbox_countdown");
  player.WaitFor("Card (0)", 10);
  player.Wait(2);
  player.Screenshot("sandbox_round");
  const auto replayed = Bingo::BingoGameData::Instance()->GetGameData();
  ASSERT_TRUE(replayed);
  EXPECT_EQ(Count(replayed->Cards()), cards);
  EXPECT_FALSE(player.SeesConnectionError());
}

// The room's graph goes from the sandbox's card set-up straight to the cards: no offer or option
// on the way puts its own count of automatic cards in place of the sandbox's, which plays every
// card but one by itself.
TEST_F(SandboxJourney, ADealOfTwoCardsPlaysTheLastByItselfAndLeavesTheFirstToThePlayer) {
  PlayARound(2);
  const auto cards = TheSandboxRoundsCards();
  ASSERT_TRUE(cards);
  ASSERT_EQ(cards->CardCount(), 2);
  EXPECT_FALSE(cards->GetCardForIndex(0)->IsAutoDaubOn());
  EXPECT_TRUE(cards->GetCardForIndex(1)->IsAutoDaubOn());
}

// The cache keeps a deal as the server sent it, which a round of the real game trims to the cards
// it asked for: replayed, one of more cards than any round holds plays the most that one holds.
TEST_F(SandboxJourney, ACachedDealOfMoreCardsThanARoundHoldsPlaysTheMostThatOneHolds) {
  server.alterReply = [](ResponseMessage& reply) {
    for (size_t i = 0; i < reply.modelKeys.size(); ++i) {
      if (reply.modelKeys[i] != "BingoGameData") continue;
      const auto wrapped =
          ProtobufMessage::Deserialize<SelfDescribingProtobufMessage>(reply.modelValues[i]);
      const auto deal = ProtobufMessage::Deserialize<GameDataMessage>(wrapped->messageData.value());
      if (deal->cards.empty()) continue;
      while (deal->cards.size() < 200) deal->cards.push_back(deal->cards.back());
      reply.modelValues[i] = New<SelfDescribingProtobufMessage>(*deal)->Serialize();
    }
  };
  PlayARound();
  server.alterReply = nullptr;
  ASSERT_EQ(Bingo::BingoGameData::Instance()->GetGameData()->Cards().size(), 1u);
  const auto cards = TheSandboxRoundsCards();
  ASSERT_TRUE(cards);
  const int most = Bingo::MostCardsOfARound();
  ASSERT_LT(most, 200);
  EXPECT_EQ(cards->CardCount(), most);
}

// A cached deal that the room can't set up leaves the countdown, which holds the room's buttons,
// with a word to the player and the way back to the lobby.
TEST_F(SandboxJourney, ADealThatCantBeSetUpSaysSoAndLeadsBackToTheLobby) {
  class RefusingHook final
      : public Core::IHook<Bingo::IBingoGame, std::vector<Ref<Bingo::GameCard>>> {
   public:
    std::vector<Ref<Bingo::GameCard>> GetValue(const Bingo::IBingoGame&,
                                               std::vector<Ref<Bingo::GameCard>>) override {
      throw InvalidOperationError("a deal that this room can't set up");
    }
  };
  PlayARound();
  server.SetFault(Fault::Unreachable);
  RestartEngine(1);
  LaunchOptions::Current().scene = "sandbox";
  Boot();
  Bingo::BingoGame::PreGameSetupHooks().AddHook(New<RefusingHook>());
  ExpectLoggedError("the cached round couldn't be set up");
  player.EnterRoom("Moonlit Garden");
  player.WaitFor("waiting_countdown_dialog", 5);
  player.WaitFor("message_dialog", 10);
  player.Wait(0.5);
  player.Screenshot("sandbox_deal_refused");
  Bingo::BingoGame::PreGameSetupHooks().Clear();
  player.Tap("message_dialog/Positive");
  player.WaitUntil("the lobby", [&] { return player.IsInLobby(); }, 10);
}

// The sandbox's countdown asks nothing of the server, so it has no spinner of its own: its end
// leaves up one that another flow showed meanwhile, where it took down whichever was up.
TEST_F(SandboxJourney, TheCountdownsEndLeavesAnotherFlowsSpinnerUp) {
  PlayARound();
  server.SetFault(Fault::Unreachable);
  RestartEngine(1);
  LaunchOptions::Current().scene = "sandbox";
  Boot();
  player.EnterRoom("Moonlit Garden");
  player.WaitFor("waiting_countdown_dialog", 5);
  UI::ProcessingSpinner another;
  another.Show();
  player.Wait(5);  // past the countdown's three seconds, to the round, which the spinner covers
  EXPECT_TRUE(another.IsUp());
  EXPECT_TRUE(player.Sees("processing_view_dialog"));
  another.Hide();
}

TEST_F(SandboxJourney, WithNoRoundDealtYetARoomSaysSo) {
  Boot();  // a first start, which leaves the cache that the sandbox reads
  server.SetFault(Fault::Unreachable);
  RestartEngine(1);
  LaunchOptions::Current().scene = "sandbox";
  Boot();
  player.EnterRoom("Moonlit Garden");
  player.WaitFor("message_dialog", 5);
  EXPECT_TRUE(player.SeesText("hasn't been dealt a round yet"));
  player.Wait(0.5);
  player.Screenshot("sandbox_no_round");
}

// On a device that has never started the game the sandbox stands on the game's built-in data, as
// a first start does: the lobby comes up, with nothing logged, and a room says there is no round
// to play again.
TEST_F(SandboxJourney, OnAFreshDeviceTheLobbyComesUpAndARoomSaysThereIsNoRound) {
  server.SetFault(Fault::Unreachable);
  LaunchOptions::Current().scene = "sandbox";
  Boot();
  EXPECT_TRUE(player.IsInLobby());
  player.EnterRoom("Moonlit Garden");
  player.WaitFor("message_dialog", 5);
  EXPECT_TRUE(player.SeesText("hasn't been dealt a round yet"));
  player.Wait(0.5);
  player.Screenshot("sandbox_fresh_device");
  player.Tap("message_dialog/Positive");
  player.WaitUntil("the lobby", [&] { return player.IsInLobby(); }, 10);
}

// A sandbox start-up in a scene without a game context brings up the core services alone: it
// installs no queue and no server client of its own, and its end cleans up no models, so the game
// that runs meanwhile keeps its own.
TEST_F(SandboxJourney, AStartUpWithoutAGameContextLeavesTheRunningGameItsServices) {
  Boot();
  const auto changeEvents = Core::ChangeEventControllerLocator::Get();
  const auto api = Core::TarnAPILocator::GetAPI();
  ASSERT_TRUE(Core::UserInfo::Instance()->HasData());
  const Ref<SceneObject> stray = SceneObject::Create("StraySandbox");
  stray->AddComponent<SandboxInit>();
  player.Wait(0.2);
  EXPECT_EQ(Core::ChangeEventControllerLocator::Get(), changeEvents);
  EXPECT_EQ(Core::TarnAPILocator::GetAPI(), api);
  Destroy(*stray);
  player.Wait(0.2);
  EXPECT_TRUE(Core::UserInfo::Instance()->HasData()) << "the game's models were cleaned up";
  player.EnterRoom("Moonlit Garden");
  player.WaitFor("card_picker_dialog");
}

}  // namespace
}  // namespace Tarnix::Game::Sandbox
