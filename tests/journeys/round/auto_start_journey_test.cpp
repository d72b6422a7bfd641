#include <chrono>
#include <string>
#include <vector>

#include "assets/templates/prefab_loader.h"
#include "core/time/time_utils.h"
#include "engine/animation/animator.h"
#include "engine/input/pointer_event.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/controls/button.h"
#include "features/economy/currency/currency_inventory_label.h"
#include "game/bingo/post_game/auto_start_confirmation.h"
#include "game/shell/navigation/application_controller.h"
#include "game_data/currency/currency_cost.h"
#include "game_data/round/bingo_room_interfaces.h"
#include "protocol/messages/bingo/app_constants.gen.h"
#include "protocol/messages/bingo/lobby/room.gen.h"
#include "protocol/messages/bingo/setup/start_round.gen.h"
#include "protocol/messages/core/currency.gen.h"
#include "server/features/player.h"
#include "tests/support/base/work_clock.h"
#include "tests/support/engine/sight.h"
#include "tests/support/game/journey_test.h"
#include "tests/support/ui/broken_template.h"
#include "ui/presentation/view_presentation_manager.h"
#include "ui/views/view_owner.h"

namespace Tarnix::Game::Bingo {
namespace {

using namespace Testing;

constexpr char kSwitch[] = "auto_start_hud_view/Panel/Switch";
constexpr char kDialog[] = "auto_start_dialog";

/// Sunny Harbour plays its next round by itself while the HUD's auto-play switch is on: a short
/// countdown after each round's rewards, with the same cards, until the player stops it. The
/// room's options (extra balls ready for 5 gems, boosts twice as fast for 3) can still be switched
/// on in the countdown.
class AutoStartJourney : public JourneyTest {
 protected:
  void EnterSunnyHarbour() {
    Boot();
    player.EnterRoom("Sunny Harbour");
    player.WaitFor("card_picker_dialog");
    player.Wait(0.5);
  }

  /// Picks a count, and plays it without the room's options.
  void Pick(int cards) {
    player.ChooseCards(cards);
    player.WaitFor("game_options_view/Panel/Play", 10);
    player.Wait(0.5);
    player.Tap("game_options_view/Panel/Play");
  }

  void WaitForTheRace() {
    player.WaitUntil("the race", [] { return GamePlayer::RoomState() == "Base Layer.Race"; }, 60);
    player.WaitFor(kSwitch, 10);
  }

  /// The banner, the reward dialog and its buttons, as a player closes them.
  void CloseTheRewards() {
    player.WaitForTheRoundToEnd(400);
    player.CollectRewards();
    // A new level is announced over whatever comes next.
    player.Wait(1);
    if (player.Sees("level_up_dialog/Panel/Close")) {
      player.Tap("level_up_dialog/Panel/Close");
      player.WaitUntilGone("level_up_dialog");
    }
  }

  /// Plays a round of `cards` with the switch on, up to the confirmation that follows its rewards,
  /// once its buttons take taps.
  void PlayARoundToTheConfirmation(int cards) {
    EnterSunnyHarbour();
    Pick(cards);
    WaitForTheRace();
    player.Tap(kSwitch);
    CloseTheRewards();
    player.WaitFor(kDialog, 10);
    player.Wait(0.5);
  }

  /// Plays a round of one card with the switch on and three tickets, so that the next can't be
  /// paid.
  void PlayARoundThatLeavesTooFewTickets() {
    SetStoredBalance(Currencies::Tickets, 3);
    EnterSunnyHarbour();
    Pick(1);  // 2 tickets
    WaitForTheRace();
    player.Tap(kSwitch);
    CloseTheRewards();
  }

  /// Plays a round with the switch on, the confirmation's next load coming bare or, `withOwner`,
  /// with its view but without the countdown; and expects no second round.
  void ExpectAConfirmationThatCantShowToEndAutoPlay(bool withOwner) {
    EnterSunnyHarbour();
    Pick(1);
    WaitForTheRace();
    player.Tap(kSwitch);
    if (withOwner) {
      const auto bare = SceneObject::Create("Bare");
      bare->AddComponent<RectTransform>();
      bare->AddComponent<UI::ReusableView>();
      Core::PrefabLoader::DestroyObject(bare, kDialog, 1, "");
    } else {
      BreakTemplateOnce(kDialog);
    }
    CloseTheRewards();
    player.WaitFor("card_picker_dialog", 10);
    player.Wait(6);
    EXPECT_EQ(server.CountCalls<GenerateAndStartBingoGameMessage>(), 1);
    ExpectServerAgrees();
  }
};

// A balance of the countdown that can't be made is left out of it, not drawn bare there, and the
// countdown still starts the next round.
TEST_F(AutoStartJourney, ABalanceThatCannotBeMadeIsLeftOutOfTheCountdown) {
  using Currency::CurrencyInventoryLabelViewController;
  EnterSunnyHarbour();
  Pick(1);
  WaitForTheRace();
  player.Tap(kSwitch);
  player.Wait(0.3);
  const auto bare = SceneObject::Create("Bare");
  bare->AddComponent<RectTransform>();
  Core::PrefabLoader::DestroyObject(bare, CurrencyInventoryLabelViewController::kPrefabName,
                                    CurrencyInventoryLabelViewController::kPrefabPoolingLimit, "");
  CloseTheRewards();
  player.WaitFor(kDialog, 10);
  player.Wait(0.5);
  EXPECT_TRUE(Sight::Named("Bare").empty());
  player.Screenshot("auto_start_dialog_balance_left_out");
  player.WaitUntil(
      "the second start",
      [this] { return server.CountCalls<GenerateAndStartBingoGameMessage>() == 2; }, 10);
}

// The server's order of currencies names each once: one that names them again and again still
// gives each currency of the round one balance on the countdown, the tickets of its cards and the
// gems of its options, rather than a balance for every time it is named.
TEST_F(AutoStartJourney, ACurrencyNamedAgainInTheServersOrderShowsOneBalance) {
  auto& order = server.GameModel<AppConstantsMessage>("AppConstants").currencyIdPriorityList;
  const std::vector<int> once = order;
  for (int i = 1; i < 500; ++i) order.insert(order.end(), once.begin(), once.end());
  PlayARoundToTheConfirmation(1);
  EXPECT_EQ(player.FindAll("auto_start_dialog/Panel/Balances/currency_inventory_label_view").size(),
            2u);
  player.WaitUntil(
      "the second start",
      [this] { return server.CountCalls<GenerateAndStartBingoGameMessage>() == 2; }, 10);
}

// The countdown reads the server's order against the round's cost once each: an order of thirty
// thousand currencies that the round doesn't pay and a cost of as many lines of nothing bring it at
// once with the same two balances, where reading the cost again for each currency of the order held
// its frame for seconds.
TEST_F(AutoStartJourney, ALongOrderAndALongCostBringTheCountdownAtOnce) {
  constexpr int kLines = 30000;
  auto& order = server.GameModel<AppConstantsMessage>("AppConstants").currencyIdPriorityList;
  std::vector<int> longer;
  for (int id = 1000; id < 1000 + kLines; ++id) longer.push_back(id);
  longer.insert(longer.end(), order.begin(), order.end());
  order = longer;
  for (const auto& room : server.GameModel<RoomListMessage>("RoomList").values) {
    if (room->roomId != 2) continue;
    for (const auto& row : room->cardCostMessages) {
      for (int line = 0; line < kLines; ++line)
        row->currencyCostGroup->currencyAmounts.push_back(New<GameCurrencyAmountMessage>(3, 0));
    }
  }
  EnterSunnyHarbour();
  Pick(1);
  WaitForTheRace();
  player.Tap(kSwitch);
  const auto start = Tarnix::Testing::WorkClock::now();
  CloseTheRewards();
  player.WaitFor(kDialog, 10);
  // About a second and a half from the race's end; reading the cost for each currency, a minute.
  EXPECT_LT(Tarnix::Testing::WorkClock::now() - start, std::chrono::seconds(20));
  player.Wait(0.5);
  EXPECT_EQ(player.FindAll("auto_start_dialog/Panel/Balances/currency_inventory_label_view").size(),
            2u);
}

// The countdown comes while a finger is down, and waits for it to lift: the room's settings,
// opened in the frame the finger lifts, come over the countdown before it has shown, and the
// countdown waits under them as it does under a dialog that comes once it shows. No round starts
// behind the settings.
TEST_F(AutoStartJourney, SettingsOpenedAsTheCountdownComesHoldIt) {
  EnterSunnyHarbour();
  Pick(1);
  WaitForTheRace();
  player.Tap(kSwitch);
  player.WaitForTheRoundToEnd(400);
  player.WaitFor("post_bingo_reward_dialog/Buttons/Continue", 60);
  player.Wait(1.5);
  // The finger rests on the rewards, which the test closes through their buttons.
  player.PressAt(player.PositionOf("post_bingo_reward_dialog/Buttons/Continue"));
  int frames = 0;
  player.WaitUntil(
      "the countdown waiting for the finger",
      [&] {
        if (player.Sees("post_bingo_reward_dialog") && ++frames % 30 == 0) {
          for (const char* name : {"Buttons/Skip", "Buttons/Continue"}) {
            const Ref<SceneObject> button = player.Find(name);
            if (!button || !button->IsActiveInHierarchy()) continue;
            button->GetComponent<Button>()->onClick.Invoke();
            break;
          }
        }
        return GamePlayer::RoomState() == "Base Layer.AutoStartConfirmation" &&
               UI::ViewPresentationManager::Instance()->IsPresenting();
      },
      30);
  ASSERT_FALSE(player.Sees(kDialog)) << "it came under the finger";
  player.Release();
  player.ClickInOneFrame({"game_hud_root_view/Top/Settings"});
  player.WaitFor("settings_dialog", 10);
  player.WaitFor(kDialog, 10);
  player.Wait(8);  // past the end of the countdown
  EXPECT_EQ(server.CountCalls<GenerateAndStartBingoGameMessage>(), 1);
  player.PressBack();
  player.WaitUntilGone("settings_dialog", 5);
  player.Wait(1.5);
  EXPECT_EQ(server.CountCalls<GenerateAndStartBingoGameMessage>(), 1);
  player.WaitUntil(
      "the second start",
      [this] { return server.CountCalls<GenerateAndStartBingoGameMessage>() == 2; }, 10);
  ExpectServerAgrees();
}

TEST_F(AutoStartJourney, RoundsStartBySelfUntilThePlayerStops) {
  EnterSunnyHarbour();
  const int64_t tickets = Balance(Currencies::Tickets);
  Pick(3);  // 6 tickets
  WaitForTheRace();
  EXPECT_EQ(Balance(Currencies::Tickets), tickets - 6);
  EXPECT_EQ(player.Read("auto_start_hud_view/Panel/Label"), "Auto-start")
      << "The switch starts the next round by itself; it daubs nothing, so it is no auto-play.";
  player.Tap(kSwitch);
  player.Wait(0.3);
  player.Screenshot("auto_start_hud_on");
  EXPECT_EQ(LastStart()->autoStartGameCount, 0) << "The first round was picked by hand.";
  CloseTheRewards();

  // The confirmation counts down and starts the same round without a tap.
  player.WaitFor(kDialog, 10);
  player.Wait(0.5);
  player.Screenshot("auto_start_dialog");
  EXPECT_EQ(player.Read("auto_start_dialog/Panel/Cards/Price"), "6");
  // Every round is dealt new cards: what stays is how many.
  EXPECT_EQ(player.Read("auto_start_dialog/Panel/Cards/Caption"), "Same card count");
  EXPECT_TRUE(player.Sees("auto_start_dialog/Panel/Balances/currency_inventory_label_view"))
      << "The tickets it will take are shown.";
  EXPECT_TRUE(player.SeesNo("card_picker_dialog"));
  const int64_t beforeSecond = Balance(Currencies::Tickets);
  player.WaitUntil(
      "the second start",
      [this] { return server.CountCalls<GenerateAndStartBingoGameMessage>() == 2; }, 10);
  EXPECT_EQ(Balance(Currencies::Tickets), beforeSecond - 6)
      << "Charged once for the same three cards.";
  EXPECT_EQ(server.CountCalls<GenerateAndStartBingoGameMessage>(), 2);
  EXPECT_EQ(LastStart()->cardCount, 3);
  EXPECT_EQ(LastStart()->autoStartGameCount, 1);
  const int64_t runStart = LastStart()->autoStartStartTime;
  EXPECT_GT(runStart, 0);

  // The switch stays on in the next round, so a third one follows.
  WaitForTheRace();
  player.Screenshot("auto_start_hud_second_round");
  CloseTheRewards();
  player.WaitFor(kDialog, 10);
  player.Wait(0.5);
  // This time with the boosts that charge twice as fast, switched on in the countdown.
  const int64_t beforeThird = Balance(Currencies::Tickets);
  const int64_t gems = Balance(Currencies::Gems);
  player.Tap("auto_start_dialog/Panel/Details/Option2/Switch");
  player.Wait(0.3);
  player.Screenshot("auto_start_dialog_with_option");
  player.Tap("auto_start_dialog/Panel/Start");
  player.WaitUntil(
      "the third start",
      [this] { return server.CountCalls<GenerateAndStartBingoGameMessage>() == 3; }, 5);
  EXPECT_EQ(Balance(Currencies::Tickets), beforeThird - 6);
  EXPECT_EQ(Balance(Currencies::Gems), gems - 3);
  EXPECT_EQ(LastStart()->selectedGameOptions, std::vector<int32_t>{2});
  EXPECT_EQ(LastStart()->autoStartGameCount, 2);
  EXPECT_EQ(LastStart()->autoStartStartTime, runStart) << "One run shares its first start time.";

  // Stop ends it: back to the picker, nothing more asked for or charged.
  WaitForTheRace();
  CloseTheRewards();
  player.WaitFor(kDialog, 10);
  player.Wait(0.5);  // its buttons take taps once it has come in
  player.Tap("auto_start_dialog/Panel/Stop");
  player.WaitFor("card_picker_dialog", 10);
  player.Wait(6);
  EXPECT_EQ(server.CountCalls<GenerateAndStartBingoGameMessage>(), 3);
  EXPECT_TRUE(player.Sees("card_picker_dialog"));
  ExpectServerAgrees();
}

// A countdown that can't be shown starts no round unseen: auto-play ends in the picker, as Stop.
// So does one whose template comes with its view but without the countdown, which nothing would
// otherwise take down.
TEST_F(AutoStartJourney, AConfirmationThatCantShowEndsAutoPlayInThePicker) {
  ExpectAConfirmationThatCantShowToEndAutoPlay(false);
}

TEST_F(AutoStartJourney, AConfirmationWithoutItsCountdownEndsAutoPlayInThePicker) {
  ExpectLoggedError("came without what it shows");
  ExpectAConfirmationThatCantShowToEndAutoPlay(true);
}

TEST_F(AutoStartJourney, TheSwitchLeftOffEndsInThePicker) {
  EnterSunnyHarbour();
  Pick(1);
  WaitForTheRace();
  player.Tap(kSwitch);
  player.Tap(kSwitch);  // on and off again: only the state at the end counts
  CloseTheRewards();
  player.WaitFor("card_picker_dialog", 10);
  EXPECT_TRUE(player.SeesNo(kDialog));
  EXPECT_EQ(server.CountCalls<GenerateAndStartBingoGameMessage>(), 1);
  ExpectServerAgrees();
}

TEST_F(AutoStartJourney, APlayerShortOfTicketsGetsTheStoreAndNoRound) {
  PlayARoundThatLeavesTooFewTickets();
  ASSERT_LT(Balance(Currencies::Tickets), 2);
  const int64_t tickets = Balance(Currencies::Tickets);
  player.WaitFor(kDialog, 10);
  // The countdown runs out: the store opens on what is missing, and the confirmation waits under
  // it.
  player.WaitFor("currency_store_dialog/Pages/Tickets", 10);
  player.Wait(0.6);
  player.Screenshot("auto_start_short_of_tickets");
  EXPECT_TRUE(player.Sees(kDialog));
  EXPECT_EQ(server.CountCalls<GenerateAndStartBingoGameMessage>(), 1);
  EXPECT_EQ(Balance(Currencies::Tickets), tickets);
  ExpectServerAgrees();
}

// Leaving the room during the countdown takes the confirmation with it: a countdown that runs out
// while the dialog is still on its way out asks for nothing, and no round waits half-confirmed for
// the next visit.
TEST_F(AutoStartJourney, AConfirmationOnItsWayOutStartsNothingForTheRoomItLeft) {
  PlayARoundToTheConfirmation(1);
  const auto room = As<Behaviour>(ApplicationController::Instance()->GetBingoRoomController());
  const Ref<Animator> graph = room->GetComponent<Animator>();
  graph->SetTrigger("RoomIsInactive");
  player.WaitUntil(
      "the room at rest", [] { return GamePlayer::RoomState() == "Base Layer.Rest"; }, 5);
  // The dialog's fade is held, and the clock runs past the end of its countdown meanwhile.
  const Ref<Animator> fade = Sight::Named(kDialog).front()->GetComponent<Animator>();
  fade->SetEnabled(false);
  Core::TimeUtils::SetTimeSkew(Core::TimeUtils::TimeSkew() + 10);
  player.Wait(1.5);
  fade->SetEnabled(true);
  player.WaitUntilGone(kDialog, 5);
  EXPECT_FALSE(graph->GetBool("AutoStartConfirmationComplete"));
  EXPECT_FALSE(Currency::IsValid(As<IBingoRoomStateDataSource>(room)->TotalGameStartCost()))
      << "Nothing is added to a start that no one asked for.";
  EXPECT_EQ(server.CountCalls<GenerateAndStartBingoGameMessage>(), 1);
}

// A dialog that waits in a queue something holds back, as a tutorial may, shows nothing while it
// waits: the countdown comes all the same, and the next round starts.
TEST_F(AutoStartJourney, ADialogHeldBackInTheQueueDoesNotKeepTheCountdownAway) {
  using namespace UI;
  EnterSunnyHarbour();
  Pick(1);
  WaitForTheRace();
  player.Tap(kSwitch);
  const auto manager = ViewPresentationManager::Instance();
  manager->PauseBackgroundViewPresentation();
  const auto heldBack = New<PresentViewAction>(Closure([] {}));
  manager->Push(heldBack, ViewPresentation::Background);
  CloseTheRewards();
  player.WaitFor(kDialog, 10);
  player.Wait(0.5);
  player.Screenshot("auto_start_dialog_queue_held_back");
  player.WaitUntil(
      "the second start",
      [this] { return server.CountCalls<GenerateAndStartBingoGameMessage>() == 2; }, 10);
  manager->Remove(heldBack);
  manager->ResumeBackgroundViewPresentation();
}

}  // namespace
}  // namespace Tarnix::Game::Bingo

namespace Tarnix::Game::Bingo {
namespace {

// With auto-play on, the player may put the phone down: the results, the chests and whatever
// follows go on by themselves, and round after round starts without a single tap.
TEST_F(AutoStartJourney, AutoPlayGoesOnWithoutATap) {
  SetStoredLevel(6);
  server.WithPlayer([](Server::Call& call) {
    Server::UserStat(call, "Collections", "MultipleCollectionLevelsIntroViewSeen") = 1;
  });
  SetStoredBalance(Currencies::Keys, 3);
  EnterSunnyHarbour();
  Pick(2);
  WaitForTheRace();
  player.Tap(kSwitch);
  player.WaitUntil(
      "three rounds started with no tap",
      [&] { return server.CountCalls<GenerateAndStartBingoGameMessage>() == 3; }, 400);
  EXPECT_EQ(LastStart()->autoStartGameCount, 2);
  EXPECT_EQ(LastStart()->cardCount, 2);
}

// The confirmation answers once: a second start in the frame of the first, as the countdown's end
// and a tap may make, neither charges the round twice nor asks for another.
TEST_F(AutoStartJourney, ATapInTheFrameOfTheCountdownsEndStartsOneRoundChargedOnce) {
  PlayARoundToTheConfirmation(3);  // 6 tickets
  const int64_t tickets = Balance(Currencies::Tickets);
  player.ClickInOneFrame({"auto_start_dialog/Panel/Start", "auto_start_dialog/Panel/Start",
                          "auto_start_dialog/Panel/Stop"});
  player.WaitUntil(
      "the second start",
      [this] { return server.CountCalls<GenerateAndStartBingoGameMessage>() == 2; }, 10);
  player.Wait(2);
  EXPECT_EQ(server.CountCalls<GenerateAndStartBingoGameMessage>(), 2);
  EXPECT_EQ(Balance(Currencies::Tickets), tickets - 6) << "charged once for the same cards";
  EXPECT_EQ(LastStart()->cardCount, 3);
  ExpectServerAgrees();
}

// A countdown that the server gives no length still lets the player reach Stop when the round
// can't be paid: the store it opens doesn't open again the moment it is closed.
TEST_F(AutoStartJourney, ACountdownOfNoLengthShortOfTicketsStillLetsThePlayerStop) {
  server.GameModel<AppConstantsMessage>("AppConstants").autoStartCountdown = 0;
  PlayARoundThatLeavesTooFewTickets();
  ASSERT_LT(Balance(Currencies::Tickets), 2);
  player.WaitFor("currency_store_dialog/Panel/Close", 10);
  player.Wait(0.6);
  player.Tap("currency_store_dialog/Panel/Close");
  player.WaitUntilGone("currency_store_dialog", 5);
  player.Wait(0.3);
  player.Tap("auto_start_dialog/Panel/Stop");
  player.WaitFor("card_picker_dialog", 10);
  EXPECT_TRUE(player.SeesNo("currency_store_dialog"));
  EXPECT_EQ(server.CountCalls<GenerateAndStartBingoGameMessage>(), 1);
  ExpectServerAgrees();
}

// The countdown waits while the player is away from it, in the store of a balance tapped on it or
// away from the game, and comes back whole: a round starts only once the player has had its full
// length to stop it.
TEST_F(AutoStartJourney, TheCountdownStopsWhileThePlayerIsAwayAndStartsAfreshOnTheReturn) {
  constexpr char kSeconds[] = "auto_start_dialog/Panel/Details/Clock/Seconds";
  PlayARoundToTheConfirmation(1);
  player.Tap("auto_start_dialog/Panel/Balances/currency_inventory_label_view");
  player.WaitFor("currency_store_dialog/Panel/Close", 10);
  player.Wait(7);  // past the end of the countdown
  EXPECT_EQ(server.CountCalls<GenerateAndStartBingoGameMessage>(), 1);
  player.Tap("currency_store_dialog/Panel/Close");
  player.WaitUntilGone("currency_store_dialog", 5);
  player.Wait(1.5);
  EXPECT_EQ(player.Read(kSeconds), "4") << "The whole countdown again, a second and a half in.";

  engine->SetFocus(false);
  player.Wait(7);
  EXPECT_EQ(server.CountCalls<GenerateAndStartBingoGameMessage>(), 1);
  engine->SetFocus(true);
  player.Wait(1.5);
  EXPECT_EQ(player.Read(kSeconds), "4");
  EXPECT_EQ(server.CountCalls<GenerateAndStartBingoGameMessage>(), 1);
  player.WaitUntil(
      "the second start",
      [this] { return server.CountCalls<GenerateAndStartBingoGameMessage>() == 2; }, 6);
  ExpectServerAgrees();
}

// Two fingers on Start in one frame short of tickets open one store, and no second one waits
// behind it: closed, it leaves the confirmation counting down afresh.
TEST_F(AutoStartJourney, StartTwiceInOneFrameShortOfTicketsOpensOneStore) {
  PlayARoundThatLeavesTooFewTickets();
  player.WaitFor(kDialog, 10);
  player.Wait(0.5);
  const auto press = player.PressWithTwoFingers("auto_start_dialog/Panel/Start");
  player.ExpectOneStoreThenBackTo(press, kDialog);
  EXPECT_EQ(server.CountCalls<GenerateAndStartBingoGameMessage>(), 1);
}

// Two fingers on a balance of the countdown open one store, and the countdown waits under it.
TEST_F(AutoStartJourney, ABalanceTappedWithTwoFingersOpensOneStore) {
  PlayARoundToTheConfirmation(1);
  const auto press =
      player.PressWithTwoFingers("auto_start_dialog/Panel/Balances/currency_inventory_label_view");
  player.ExpectOneStoreThenBackTo(press, kDialog);
  EXPECT_EQ(server.CountCalls<GenerateAndStartBingoGameMessage>(), 1);
}

}  // namespace
}  // namespace Tarnix::Game::Bingo
