#include <cmath>

#include "assets/templates/prefab_loader.h"
#include "engine/animation/animator.h"
#include "engine/input/pointer_event.h"
#include "engine/scene/scene.h"
#include "engine/ui/controls/button.h"
#include "game/bingo/cards/card_collection.h"
#include "game/bingo/options/game_options_dialog.h"
#include "game/bingo/power_ups/power_up_controller.h"
#include "game/bingo/room/bingo_room_controller.h"
#include "game/bingo/round/bingo_game.h"
#include "game_data/app_constants.h"
#include "protocol/messages/bingo/setup/start_round.gen.h"
#include "tests/journeys/round/pre_game_offer_journey.h"
#include "tests/support/engine/sight.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;

constexpr char kDialog[] = "game_options_view";
constexpr char kExtraBalls[] = "game_options_view/Panel/Options/Option1/Switch";
constexpr char kFasterBoosts[] = "game_options_view/Panel/Options/Option2/Switch";

/// Sunny Harbour sells extra balls ahead for 5 gems and boosts that charge twice as fast for 3.
class GameOptionsJourney : public PreGameOfferJourney {
 protected:
  void PickTwoCards() {
    ChooseCardsIn("Sunny Harbour", 2);
    WaitForTheOffer(kDialog);
  }

  Ref<Bingo::BingoRoomController> Room() const {
    return SceneObject::Find("/Application/BingoRoom")->GetComponent<Bingo::BingoRoomController>();
  }

  /// Daubs by taps what the first balls call, and returns the boost meter's charge for each daub.
  int ChargePerDaub() {
    player.WaitForTheRace();
    player.WaitUntil("a called number on a card", [&] { return player.DaubWhatWasCalled(); }, 60);
    player.Wait(0.3);
    const auto cards = Room()->BingoGame()->CardCollection();
    int daubs = 0;
    for (const int index : cards->GetCardIndices()) {
      const auto card = cards->GetCardForIndex(index);
      for (int tile = 0; tile < card->TileCount(); ++tile) {
        if (tile != kFreeTile && card->IsTileDaubed(tile)) ++daubs;
      }
    }
    const auto meter = Room()->PowerUpController();
    const PowerUps::PowerUpMeter levels;  // the server's
    const int level = meter->PowerUpChargeLevel();
    const int floor = levels.GetChargeRequiredToReachLevel(level);
    const int charge =
        floor +
        static_cast<int>(std::lround(meter->GetMeterChargeRatioAtLevel(level) *
                                     (levels.GetPowerUpMeterCapacityAtLevel(level) - floor)));
    return daubs == 0 ? 0 : charge / daubs;
  }

  static constexpr int kFreeTile = 12;
};

TEST_F(GameOptionsJourney, BothOptionsAreChargedOnceWithTheCardsAndReachTheRound) {
  PickTwoCards();
  EXPECT_EQ(player.Read("game_options_view/Panel/Options/Option1/Cost"), "5");
  EXPECT_EQ(player.Read("game_options_view/Panel/Options/Option2/Cost"), "3");
  player.Tap(kExtraBalls);
  player.Tap(kFasterBoosts);
  player.Screenshot("game_options_dialog");
  EXPECT_EQ(Balance(Currencies::Gems), gemsBefore)
      << "Nothing is charged before the round is requested.";
  player.Tap("game_options_view/Panel/Play");
  player.WaitFor("waiting_countdown_dialog");
  EXPECT_EQ(Balance(Currencies::Gems), gemsBefore - 8);
  EXPECT_EQ(Balance(Currencies::Tickets), ticketsBefore - 4);
  player.WaitUntilGone("waiting_countdown_dialog", 15);
  player.WaitFor("Card (0)", 30);

  const auto graph = SceneObject::Find("/Application/BingoRoom")->GetComponent<Animator>();
  EXPECT_TRUE(graph->GetBool("DidPrePurchaseExtraBalls"));
  const auto& options = Room()->SelectedGameOptions();
  EXPECT_EQ(options.size(), 2u);
  EXPECT_EQ(ChargePerDaub(), 2 * AppConstants::Instance()->PowerUpChargeAmountPerDaub())
      << "the boosts charge twice as fast";
  EXPECT_EQ(server.CountCalls<GenerateAndStartBingoGameMessage>(), 1);
  ExpectServerAgrees();
}

// An option whose item comes without its view, as from a template saved broken, leaves nothing bare
// among the options, neither while they show nor in the dialog kept for the next round, and the
// round still goes on with the other.
TEST_F(GameOptionsJourney, AnOptionWhoseItemCannotShowLeavesNothingBareAmongTheOptions) {
  Boot();
  player.EnterRoom("Sunny Harbour");
  WaitForThePicker();
  Core::PrefabLoader::DestroyObject(SceneObject::Create("Bare"),
                                    Bingo::GameOptionItemViewController::kPrefabName,
                                    Bingo::GameOptionItemViewController::kPoolLimit, "");
  player.ChooseCards(2);
  WaitForTheOffer(kDialog);
  const Ref<SceneObject> options = player.Find("game_options_view/Panel/Options");
  ASSERT_TRUE(options);
  const auto items = [&](bool bare) {
    int count = 0;
    for (int i = 0; i < options->ChildCount(); ++i) {
      count += !options->Child(i).GetComponent<Bingo::GameOptionItemView>() == bare;
    }
    return count;
  };
  EXPECT_EQ(items(true), 0);
  EXPECT_EQ(items(false), 1) << "the other option";
  player.Screenshot("game_options_item_failed");
  player.Tap("game_options_view/Panel/Play");
  player.WaitFor("waiting_countdown_dialog");
  player.WaitUntilGone(kDialog);
  EXPECT_EQ(items(true), 0) << "in the dialog kept for the next round";
}

TEST_F(GameOptionsJourney, PlayingWithoutAnyOptionCostsOnlyTheCards) {
  PickTwoCards();
  player.Tap(kExtraBalls);
  player.Tap(kExtraBalls);
  player.Tap("game_options_view/Panel/Play");
  player.WaitFor("waiting_countdown_dialog");
  EXPECT_EQ(Balance(Currencies::Gems), gemsBefore);
  EXPECT_EQ(Balance(Currencies::Tickets), ticketsBefore - 4);
  EXPECT_TRUE(Room()->SelectedGameOptions().empty());
  player.WaitUntilGone("waiting_countdown_dialog", 15);
  EXPECT_EQ(ChargePerDaub(), AppConstants::Instance()->PowerUpChargeAmountPerDaub());
  ExpectServerAgrees();
}

// Left unanswered with nothing switched on, the options pass by themselves, costing nothing, and
// the countdown says so; with one switched on the player has answered, and the round takes it.
TEST_F(GameOptionsJourney, OptionsLeftUnansweredPassAndTheCountdownSaysSo) {
  PickTwoCards();
  player.WaitUntilGone(kDialog, 15);
  player.WaitFor("waiting_countdown_dialog");
  player.Wait(0.5);
  player.Screenshot("game_options_lapsed");
  EXPECT_EQ(player.Read("waiting_countdown_dialog/Panel/Tip/Caption"), "No extras");
  EXPECT_TRUE(player.SeesText("The extras offer passed unanswered"));
  EXPECT_EQ(Balance(Currencies::Gems), gemsBefore);
  EXPECT_TRUE(Room()->SelectedGameOptions().empty());
}

TEST_F(GameOptionsJourney, AnOptionSwitchedOnAndLeftIsBoughtWithNoWordOfAPassedOffer) {
  PickTwoCards();
  player.Tap(kExtraBalls);
  player.WaitUntilGone(kDialog, 15);
  player.WaitFor("waiting_countdown_dialog");
  player.Wait(0.5);
  EXPECT_FALSE(player.SeesText("passed unanswered"));
  EXPECT_EQ(Balance(Currencies::Gems), gemsBefore - 5);
  EXPECT_EQ(Room()->SelectedGameOptions().size(), 1u);
}

TEST_F(GameOptionsJourney, APlayerShortOfGemsKeepsTheDialogAndPaysNothing) {
  SetStoredBalance(Currencies::Gems, 6);
  PickTwoCards();
  player.Tap(kExtraBalls);
  player.Tap(kFasterBoosts);
  player.Tap("game_options_view/Panel/Play");
  player.Wait(1);
  EXPECT_TRUE(player.Sees("currency_store_dialog/Pages/Gems"));
  EXPECT_TRUE(player.Sees(kDialog));
  EXPECT_EQ(Balance(Currencies::Gems), 6);
  EXPECT_EQ(Balance(Currencies::Tickets), ticketsBefore);
  EXPECT_EQ(server.CountCalls<GenerateAndStartBingoGameMessage>(), 0);
}

// The options answer once: Play twice in one frame, before the room has moved on, charges them
// once.
TEST_F(GameOptionsJourney, PlayTwiceInOneFrameChargesTheOptionsOnce) {
  PickTwoCards();
  player.Tap(kExtraBalls);
  player.ClickInOneFrame({"game_options_view/Panel/Play", "game_options_view/Panel/Play"});
  player.WaitFor("waiting_countdown_dialog");
  EXPECT_EQ(Balance(Currencies::Gems), gemsBefore - 5);
  EXPECT_EQ(Balance(Currencies::Tickets), ticketsBefore - 4);
  EXPECT_EQ(Room()->SelectedGameOptions().size(), 1u);
  EXPECT_EQ(server.CountCalls<GenerateAndStartBingoGameMessage>(), 1);
  ExpectServerAgrees();
}

// A card count chosen twice in one frame, before the room has moved on, as two fingers on the
// picker may, is charged once: the picker answers once.
TEST_F(GameOptionsJourney, CardsChosenTwiceInOneFrameAreChargedOnce) {
  Boot();
  player.EnterRoom("Sunny Harbour");
  WaitForThePicker();
  gemsBefore = Balance(Currencies::Gems);
  ticketsBefore = Balance(Currencies::Tickets);
  player.ClickInOneFrame({"card_picker_view_0/Button_0", "card_picker_view_0/Button_0"});
  WaitForTheOffer(kDialog);
  player.Tap("game_options_view/Panel/Play");
  player.WaitFor("waiting_countdown_dialog");
  EXPECT_EQ(Balance(Currencies::Gems), gemsBefore);
  EXPECT_EQ(Balance(Currencies::Tickets), ticketsBefore - 2) << "one card, charged once";
  EXPECT_EQ(server.CountCalls<GenerateAndStartBingoGameMessage>(), 1);
  ExpectServerAgrees();
}

// Two fingers on Play in one frame while short of gems open one store, and no second one waits
// behind it; a press that pays for nothing records no purchase.
TEST_F(GameOptionsJourney, PlayTwiceInOneFrameShortOfGemsOpensOneStore) {
  SetStoredBalance(Currencies::Gems, 6);
  PickTwoCards();
  player.Tap(kExtraBalls);
  player.Tap(kFasterBoosts);
  const auto press = player.PressWithTwoFingers("game_options_view/Panel/Play");
  player.ExpectOneStoreThenBackTo(press, kDialog);
  EXPECT_EQ(server.CountCalls<GenerateAndStartBingoGameMessage>(), 0);
}

}  // namespace
}  // namespace Tarnix::Game
