#include <algorithm>

#include "base/format.h"
#include "client/context/game_context_controller.h"
#include "client/context/login_controller.h"
#include "client/i_change_event_controller.h"
#include "engine/animation/animator.h"
#include "engine/scene/scene.h"
#include "engine/ui/text_graphic.h"
#include "game/bingo/room/bingo_room_controller.h"
#include "game/bingo/room/waiting_countdown_view.h"
#include "game/bingo/round/bingo_game.h"
#include "game/bingo/round/game_data.h"
#include "game/shell/navigation/application_controller.h"
#include "game_data/events/bingo_room_events.h"
#include "game_data/user/app_user_info.h"
#include "platform/performance/performance_tracker.h"
#include "protocol/messages/bingo/setup/game_type.gen.h"
#include "protocol/messages/bingo/setup/start_round.gen.h"
#include "protocol/messages/core/api/login.gen.h"
#include "protocol/messages/core/game_context.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/engine/sight.h"
#include "tests/support/game/journey_test.h"
#include "tests/support/ui/broken_template.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;

/// From the lobby into the first room, and four cards for 8 tickets.
class RoundStartJourney : public JourneyTest {
 protected:
  RoundStartJourney() = default;
  explicit RoundStartJourney(EngineOptions options) : JourneyTest(std::move(options)) {}

  void PickFourCards(bool expectCountdown = true) {
    Boot();
    player.EnterRoom("Moonlit Garden");
    player.WaitFor("card_picker_dialog");
    ticketsBefore = Balance(Currencies::Tickets);
    player.ChooseCards(4);
    if (expectCountdown) player.WaitFor("waiting_countdown_dialog");
  }

  bool Dealt() const {
    const auto& deal = Bingo::BingoGameData::Instance()->GetGameData();
    return deal && deal->Cards().size() == 4;
  }

  static std::optional<Rect> AreaOf(std::string_view target) {
    const auto found = Sight::Named(target);
    return found.empty() ? std::nullopt : Sight::OwnArea(*found.front());
  }

  int64_t ticketsBefore = 0;
};

// The picker's "+" opens the store's tickets, whatever the balance: it doesn't tell a player with
// plenty that they are short.
TEST_F(RoundStartJourney, ThePickersPlusOpensTheTicketsOfTheStore) {
  SetStoredBalance(Currencies::Tickets, 625);
  Boot();
  player.EnterRoom("Moonlit Garden");
  player.WaitFor("card_picker_dialog/Panel/Balance/Add");
  player.Wait(0.5);
  player.Tap("card_picker_dialog/Panel/Balance/Add");
  player.WaitFor("currency_store_dialog/Pages/Tickets");
  player.Wait(0.6);
  player.Screenshot("card_picker_plus");
  EXPECT_FALSE(player.SeesText("Not enough"));
  EXPECT_FALSE(player.SeesText("You need more"));
  EXPECT_EQ(Balance(Currencies::Tickets), 625);
}

TEST_F(RoundStartJourney, TheCountdownLastsAtLeastSevenSecondsAndDealsTheCards) {
  PickFourCards();
  player.Wait(1);
  player.Screenshot("round_countdown");
  EXPECT_EQ(Balance(Currencies::Tickets), ticketsBefore - 8);
  // Over the middle of the cards.
  const auto panel = AreaOf("waiting_countdown_dialog/Panel");
  const auto cards = AreaOf("game_hud_root_view/Cards");
  ASSERT_TRUE(panel && cards);
  EXPECT_NEAR(panel->Center().x, cards->Center().x, 2);
  player.Wait(5.5);
  EXPECT_TRUE(player.Sees("waiting_countdown_dialog")) << "It lasts at least 7 s.";
  player.Screenshot("round_countdown_host");
  // The host has come in beside it for the last seconds, and on the screen.
  const auto host = AreaOf("waiting_countdown_dialog/Character/Host/Face");
  ASSERT_TRUE(host);
  EXPECT_FALSE(host->Overlaps(*panel));
  EXPECT_GE(host->x, 0);
  player.WaitUntilGone("waiting_countdown_dialog", 6);
  EXPECT_TRUE(Dealt());
  EXPECT_EQ(server.CountCalls<GenerateAndStartBingoGameMessage>(), 1);
  ExpectServerAgrees();
}

TEST_F(RoundStartJourney, ASlowServerHoldsTheCountdownAtFiveBehindASpinner) {
  server.SetLatency(12);
  PickFourCards();
  player.Wait(4);
  EXPECT_EQ(player.Read("waiting_countdown_dialog/Panel/Time"), "00:05");
  EXPECT_TRUE(player.Sees("processing_view_dialog"));
  player.Wait(5);
  EXPECT_EQ(player.Read("waiting_countdown_dialog/Panel/Time"), "00:05");
  player.Screenshot("round_countdown_held");
  player.WaitUntilGone("processing_view_dialog", 10);
  player.WaitUntilGone("waiting_countdown_dialog", 7);
  EXPECT_TRUE(Dealt());
}

// A login on its way as the round is paid for, whose answer comes before the start's charge: it
// says the tickets that the server held before the start, which the player no longer has. The
// counter keeps the spent figure through the countdown. The login's answer queues events after
// the start has left, so the start's answer comes behind them and the game logs in again; the
// round is dealt all the same and plays out, and the tickets end as the server keeps them.
TEST_F(RoundStartJourney, AnAnswerThatLeftBeforeTheStartKeepsItsTicketsSpent) {
  Boot();
  player.EnterRoom("Moonlit Garden");
  player.WaitFor("card_picker_dialog");
  ticketsBefore = Balance(Currencies::Tickets);
  const int logins = server.CountCalls<LoginMessage>();
  server.SetLatency(2);
  Core::LoginController::Instance()->forceTimedOutLogin = true;
  player.Wait(0.5);
  ASSERT_EQ(server.CountCalls<LoginMessage>(), logins + 1);
  player.ChooseCards(4);
  player.WaitFor("waiting_countdown_dialog");
  EXPECT_EQ(Balance(Currencies::Tickets), ticketsBefore - 8);
  // The login's answer is in, and the start's is on its way.
  player.Wait(2.5);
  EXPECT_EQ(server.CountCalls<GenerateAndStartBingoGameMessage>(), 1);
  EXPECT_EQ(Balance(Currencies::Tickets), ticketsBefore - 8);
  player.WaitForTheRace();
  EXPECT_TRUE(Dealt());
  server.SetLatency(0);
  Settle();
  EXPECT_EQ(Balance(Currencies::Tickets), ticketsBefore - 8);
  EXPECT_EQ(StoredBalance(Currencies::Tickets), ticketsBefore - 8);
  player.PlayItOut();
  player.CollectRewards();
  ExpectServerAgrees();
}

TEST_F(RoundStartJourney, AStartLostAfterTheChargeEndsInTheErrorAndRetryKeepsTheBalance) {
  server.FailNext<GenerateAndStartBingoGameMessage>(Fault::DropReply);
  PickFourCards(false);
  player.WaitForConnectionError();
  player.Screenshot("round_start_lost");
  player.Retry();
  EXPECT_TRUE(player.IsInLobby());
  Settle();
  EXPECT_EQ(Balance(Currencies::Tickets), ticketsBefore);
  ExpectServerAgrees();
  EXPECT_EQ(server.CountCalls<GenerateAndStartBingoGameMessage>(), 1)
      << "A start is never sent again by itself.";
}

TEST_F(RoundStartJourney, AStoppedServerEndsInTheErrorAndRetryKeepsTheBalance) {
  Boot();
  player.EnterRoom("Moonlit Garden");
  player.WaitFor("card_picker_dialog");
  ticketsBefore = Balance(Currencies::Tickets);
  server.SetFault(Fault::Unreachable);
  player.ChooseCards(4);
  player.WaitForConnectionError();
  server.SetFault(Fault::None);
  player.Retry();
  EXPECT_TRUE(player.IsInLobby());
  Settle();
  EXPECT_EQ(Balance(Currencies::Tickets), ticketsBefore);
  ExpectServerAgrees();
}

TEST_F(RoundStartJourney, ARoundThatTheOpponentsEndGoesBackToCardSelection) {
  PickFourCards();
  player.WaitUntilGone("waiting_countdown_dialog", 12);
  player.Wait(20);
  player.Screenshot("round_running");
  const auto graph = SceneObject::Find("/Application/BingoRoom")->GetComponent<Animator>();
  EXPECT_EQ(graph->CurrentStatePath(), "Base Layer.Race");
  player.WaitUntil(
      "the round's end", [&] { return graph->CurrentStatePath() != "Base Layer.Race"; }, 300);
  player.WaitFor("post_bingo_reward_dialog", 30);
  player.Screenshot("round_result");
  player.CollectRewards();
  player.WaitUntil(
      "card selection again",
      [&] { return graph->CurrentStatePath() == "Base Layer.CardSelection"; }, 30);
  EXPECT_EQ(graph->GetInteger("CardCount"), 0) << "The next round waits for the player's cards.";
  EXPECT_EQ(server.CountCalls<GenerateAndStartBingoGameMessage>(), 1);
}

TEST_F(RoundStartJourney, FrameRateSamplesOfARoundNameItsRoomAndItsCards) {
  using PerformanceTracking::FPSBucketTracker;
  using enum FPSBucketTracker::ContextKey;
  Boot();
  const auto tracker = PerformanceTracking::PerformanceTracker::PerfTracker();
  ASSERT_TRUE(tracker) << "The boot scene brings it.";
  const FPSBucketTracker& samples = *tracker->GetFPSBucketTracker();
  EXPECT_EQ(samples.QueuedContext(ContextKey4), "");
  player.EnterRoom("Moonlit Garden");
  player.WaitFor("card_picker_dialog");
  player.ChooseCards(4);
  player.WaitUntilGone("waiting_countdown_dialog", 12);
  const auto graph = SceneObject::Find("/Application/BingoRoom")->GetComponent<Animator>();
  player.WaitUntil("the race", [&] { return graph->CurrentStatePath() == "Base Layer.Race"; }, 30);

  EXPECT_EQ(samples.QueuedContext(ContextKey2), "bingo_room");
  EXPECT_EQ(samples.QueuedContext(ContextKey3),
            ToText(ApplicationController::Instance()->GetCurrentRoomId()));
  EXPECT_EQ(samples.QueuedContext(ContextKey1), "race_for_bingo");
  EXPECT_EQ(samples.QueuedContext(ContextKey4), "4");
  EXPECT_EQ(samples.QueuedContext(ContextKey5),
            ToText(AppUserInfo::Instance()->CardsShownPerPage()));
}

TEST_F(RoundStartJourney, AStartTheServerRefusesLeadsToTheLobbyAndCostsNothing) {
  server.FailNext<GenerateAndStartBingoGameMessage>(Fault::Refuse);
  PickFourCards(false);
  player.WaitFor("message_dialog");
  player.Screenshot("round_start_refused");
  EXPECT_EQ(Balance(Currencies::Tickets), ticketsBefore);
  player.Tap("message_dialog/Positive");
  player.WaitForLobby();
  ExpectServerAgrees();
}

// An answer to the start whose game context takes the room's game type away deals a round that
// can't be played: the player hears that the game couldn't start and goes to the lobby, where the
// answer's handler failed and left the room waiting on a countdown that never came.
TEST_F(RoundStartJourney, AStartWhoseAnswerTakesTheGameTypeAwayLeadsToTheLobby) {
  Boot();
  player.EnterRoom("Moonlit Garden");
  player.WaitFor("card_picker_dialog");
  server.alterReply = [](ResponseMessage& reply) {
    reply.modelKeys.push_back("GameTypeList");
    reply.modelValues.push_back(
        New<SelfDescribingProtobufMessage>(GameTypeListMessage())->Serialize());
  };
  player.ChooseCards(4);
  player.WaitFor("message_dialog");
  server.alterReply = nullptr;
  EXPECT_TRUE(player.SeesText("We couldn't start your game. Please try again."));
  player.Wait(0.6);
  player.Screenshot("round_start_without_its_game_type");
  player.Tap("message_dialog/Positive");
  player.WaitForLobby();
}

// The room's backdrop only dresses it: a room whose backdrop comes without its view is entered and
// played all the same.
TEST_F(RoundStartJourney, ARoomWhoseBackdropCannotBeMadeIsPlayedWithoutIt) {
  Boot();
  const auto pool = Core::ObjectPoolFactory::GetObjectPool();
  while (const Ref<SceneObject> kept = pool->InstantiateObject("game_background")) Destroy(*kept);
  pool->AddObject(SceneObject::Create("game_background"), "game_background", 1);
  ExpectLoggedError("backdrop");
  player.EnterRoom("Moonlit Garden");
  player.StartRound({.cards = 1});
  player.WaitForTheRace();
  player.Wait(1);
  player.Screenshot("round_without_its_backdrop");
}

/// The pool's cards' area becomes one without its view, so that no cards can be laid out.
void SpoilTheCardsTemplate() {
  const auto pool = Core::ObjectPoolFactory::GetObjectPool();
  while (const Ref<SceneObject> kept = pool->InstantiateObject("multi_card_collection")) {
    Destroy(*kept);
  }
  pool->AddObject(SceneObject::Create("multi_card_collection"), "multi_card_collection", 1);
}

// The cards that slide in while the round is asked for only stand in for it: when they can't be
// laid out, the round is asked for all the same, where the room waited for them for good.
TEST_F(RoundStartJourney, PlaceholderCardsThatCannotBeLaidOutDontHoldTheRoundBack) {
  Boot();
  player.EnterRoom("Moonlit Garden");
  player.WaitFor("card_picker_dialog");
  SpoilTheCardsTemplate();
  ExpectLoggedError("missing component of type Tarnix.Game.Bingo.CardCollectionView");
  player.ChooseCards(4);
  player.WaitForTheRace();
  EXPECT_TRUE(player.Sees("Card (3)"));
}

// A dealt round whose cards can't be laid out (their area's template comes without its view) can't
// be played: the player hears that the game couldn't start and goes to the lobby, where the failure
// left the countdown held at five for good.
TEST_F(RoundStartJourney, ADealWhoseCardsCannotBeLaidOutLeadsToTheLobby) {
  Boot();
  player.EnterRoom("Moonlit Garden");
  player.WaitFor("card_picker_dialog");
  // Once the cards shown while the round is asked for have been laid out: with the deal.
  server.alterReply = [](ResponseMessage& reply) {
    if (std::ranges::find(reply.modelKeys, "BingoGameData") == reply.modelKeys.end()) return;
    SpoilTheCardsTemplate();
  };
  ExpectLoggedError("missing component of type Tarnix.Game.Bingo.CardCollectionView");
  player.ChooseCards(4);
  player.WaitFor("message_dialog", 15);
  server.alterReply = nullptr;
  EXPECT_TRUE(player.SeesText("We couldn't start your game. Please try again."));
  player.Tap("message_dialog/Positive");
  player.WaitForLobby();
}

// An answer that takes the room's game type away while the cards are picked (a login in the
// background, say) fails nothing while the picker is up, and the start that follows says the game
// couldn't start and leads to the lobby, with nothing logged.
TEST_F(RoundStartJourney, AnAnswerThatTakesTheGameTypeAwayWhileTheCardsArePickedLeadsToTheLobby) {
  Boot();
  player.EnterRoom("Moonlit Garden");
  player.WaitFor("card_picker_dialog");
  const auto context = Scenes::FindComponent<Core::GameContextController>();
  ASSERT_TRUE(context);
  const auto answer = New<ResponseMessage>();
  answer->gameContext = Bytes();
  answer->deserializedModelMessages["UserInfo"] = context->GetCachedMessage("UserInfo");
  answer->deserializedModelMessages["GameTypeList"] = New<GameTypeListMessage>();
  context->UpdateGameContext(*answer, false);
  player.Wait(0.5);
  player.ChooseCards(4);
  player.WaitFor("message_dialog");
  EXPECT_TRUE(player.SeesText("We couldn't start your game. Please try again."));
  player.Tap("message_dialog/Positive");
  player.WaitForLobby();
}

// The error that leads back to the lobby is the only way out of the room: when its dialog can't be
// made, the way out is taken all the same.
TEST_F(RoundStartJourney, ARefusedStartWhoseErrorCannotShowStillLeadsToTheLobby) {
  server.FailNext<GenerateAndStartBingoGameMessage>(Fault::Refuse);
  Boot();
  player.EnterRoom("Moonlit Garden");
  player.WaitFor("card_picker_dialog");
  ticketsBefore = Balance(Currencies::Tickets);
  BreakTemplateOnce("message_dialog");
  player.ChooseCards(4);
  player.WaitForLobby();
  EXPECT_EQ(Balance(Currencies::Tickets), ticketsBefore);
  ExpectServerAgrees();
}

TEST_F(RoundStartJourney, LeavingMidRoundAsksFirstAndLetsTheTimedEventsGoAgain) {
  PickFourCards();
  player.WaitUntilGone("waiting_countdown_dialog", 12);
  player.Wait(5);
  EXPECT_TRUE(Core::ChangeEventControllerLocator::Get()->CantSendOnTimer())
      << "Held from the countdown on.";
  player.Tap("game_hud_root_view/Top/Home");
  player.WaitFor("message_two_actions_dialog");
  player.Screenshot("round_leave_asks");
  EXPECT_FALSE(player.IsInLobby());
  player.Tap("message_two_actions_dialog/Positive");
  player.WaitForLobby();
  EXPECT_FALSE(Core::ChangeEventControllerLocator::Get()->CantSendOnTimer());
  ExpectServerAgrees();
}

// A listener of the room's entry, its round's making or its exit that throws is logged, and the
// room goes on: its rounds play, and the way back leads to the lobby.
TEST_F(RoundStartJourney, AListenerOfTheRoomThatThrowsLeavesItsRoundsToPlay) {
  const auto fail = [](const auto&...) { throw InvalidOperationError("A listener failed."); };
  const Subscription entered = Bingo::BingoRoomEvents::RoomEntered().Subscribe(Closure(fail));
  const Subscription created = Bingo::BingoRoomEvents::GameCreated().Subscribe(Closure(fail));
  const Subscription left = Bingo::BingoRoomEvents::RoomExit().Subscribe(Closure(fail));
  int exits = 0;
  const Subscription heard = Bingo::BingoRoomEvents::RoomExit().Subscribe(
      Closure([&exits](const Ref<IRoom>&) { ++exits; }));
  ExpectLoggedError("A listener failed.");
  Boot();
  player.EnterRoom("Moonlit Garden");
  player.PlayARound({.cards = 1});
  EXPECT_EQ(player.RoundsPlayed(), 1);
  player.Tap("game_hud_root_view/Top/Home");
  player.WaitForLobby();
  EXPECT_GT(exits, 0) << "The others heard of no exit.";
}

// A deal that carries more cards than the start asked for is played with the cards asked for, the
// ones paid for, where every card it carried was built and laid out in one frame.
TEST_F(RoundStartJourney, ADealOfMoreCardsThanAskedForPlaysTheCardsAskedFor) {
  Boot();
  player.EnterRoom("Moonlit Garden");
  player.WaitFor("card_picker_dialog");
  server.alterReply = [](ResponseMessage& reply) {
    for (size_t i = 0; i < reply.modelKeys.size(); ++i) {
      if (reply.modelKeys[i] != "BingoGameData") continue;
      const auto wrapped =
          ProtobufMessage::Deserialize<SelfDescribingProtobufMessage>(reply.modelValues[i]);
      const auto deal = ProtobufMessage::Deserialize<GameDataMessage>(wrapped->messageData.value());
      ASSERT_FALSE(deal->cards.empty());
      while (deal->cards.size() < 10000) deal->cards.push_back(deal->cards.back());
      reply.modelValues[i] = New<SelfDescribingProtobufMessage>(*deal)->Serialize();
    }
  };
  player.ChooseCards(2);
  player.WaitFor("waiting_countdown_dialog");
  server.alterReply = nullptr;
  player.WaitForTheRace();
  const auto room =
      SceneObject::Find("/Application/BingoRoom")->GetComponent<Bingo::BingoRoomController>();
  EXPECT_EQ(room->BingoGame()->CardCollection()->CardCount(), 2);
  EXPECT_TRUE(player.Sees("Card (1)"));
  EXPECT_FALSE(player.Sees("Card (2)"));
  EXPECT_EQ(CountLogged("dealt 10000 cards where 2 were asked for"), 1);
  // The round is the one the server dealt and charged: its result is taken.
  player.PlayItOut();
  player.CollectRewards();
  ExpectServerAgrees();
}

TEST_F(RoundStartJourney, ARoundOfFortyBallsEndsWhenTheyRunOut) {
  SetStoredLevel(9);
  Boot();
  // From level 5 the lobby first tells of the collections' second level.
  player.CloseCollectionLevelsIntro();
  player.EnterRoom("Aurora Peaks");
  player.StartRound({.cards = 1});
  player.WaitFor("waiting_countdown_dialog");
  player.WaitUntilGone("waiting_countdown_dialog", 12);
  const auto deal = Bingo::BingoGameData::Instance()->GetGameData();
  EXPECT_EQ(deal->FiniteBallCount(), 40);
  const auto graph = SceneObject::Find("/Application/BingoRoom")->GetComponent<Animator>();
  player.WaitUntil(
      "the round's end", [&] { return graph->CurrentStatePath() != "Base Layer.Race"; }, 300);
  // Out of balls, more are offered first.
  player.WaitFor("end_of_game_upsell_dialog", 30);
  player.Tap("end_of_game_upsell_dialog/Skip");
  player.CollectRewards();
  player.WaitUntil(
      "card selection again",
      [&] { return graph->CurrentStatePath() == "Base Layer.CardSelection"; }, 30);
}

/// The countdown at other shapes of screen.
class CountdownScreensJourney : public RoundStartJourney,
                                public ::testing::WithParamInterface<Vector2Int> {
 protected:
  CountdownScreensJourney() : RoundStartJourney(DrawnJourneyOptions(GetParam())) {}
};

// Every tip that wraps in the countdown's box ends on a line of two words or more.
TEST_P(CountdownScreensJourney, NoTipEndsOnAWordAlone) {
  PickFourCards();
  player.Wait(0.5);
  const auto view =
      player.Find("waiting_countdown_dialog")->GetComponent<Bingo::WaitingCountdownView>();
  const auto text =
      player.Find("waiting_countdown_dialog/Panel/Tip/Text")->GetComponent<TextGraphic>();
  ASSERT_TRUE(view && text);
  const auto& tips = Bingo::WaitingTipList::Instance()->Tips();
  ASSERT_FALSE(tips.empty());
  for (const Bingo::WaitingTip& tip : tips) {
    view->SetTipTextLocalizationKey(tip.LocalizationKey);
    const TextLayout& layout = text->GetLayout();
    EXPECT_TRUE(layout.fits) << tip.LocalizationKey;
    if (layout.lineCount > 1) EXPECT_GE(WordsOnTheLastLine(layout), 2) << tip.LocalizationKey;
  }
  // The one that a player saw end on "do!".
  view->SetTipTextLocalizationKey("TIP:BINGO");
  player.Wait(0.2);
  player.Screenshot(Format("round_countdown_tip_{0}x{1}", GetParam().x, GetParam().y));
}

INSTANTIATE_TEST_SUITE_P(Sizes, CountdownScreensJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768),
                                           Vector2Int(1600, 720)));

}  // namespace
}  // namespace Tarnix::Game
