/*
 * Drives the auto-daub offer from card picker to round as a player would, by tapping scene paths
 * and reading labels. The fixture's helpers bring each test to the open offer, or back out of it
 * and on into a round. From there the tests buy, skip, go back or let the count run low, then
 * compare balances, the room animator's AutoDaubCount and the start requests the server received.
 * Tests that use both helpers must call BackOutToThePicker before OnIntoTheRound, since the second
 * expects the picker to be up already.
 */
#include "engine/animation/animator.h"
#include "engine/scene/scene.h"
#include "engine/ui/image.h"
#include "game/bingo/cards/bingo_card_controller.h"
#include "game/bingo/cards/card_collection_data.h"
#include "game/bingo/room/bingo_room_controller.h"
#include "game/bingo/round/bingo_game.h"
#include "game/bingo/round/game_data.h"
#include "protocol/messages/bingo/setup/start_round.gen.h"
#include "tests/journeys/round/pre_game_offer_journey.h"

namespace Tarnix::Game {
namespace {

constexpr char kPlus[] = "auto_daub_dialog/Panel/Choice/Stepper/Plus";

using namespace Testing;

constexpr char kDialog[] = "auto_daub_dialog";

/// A player past the first level picks four cards in the first room, which sells auto-daub for a
/// gem a card; one card always stays to be daubed by hand.
class AutoDaubJourney : public PreGameOfferJourney {
 protected:
  void PickFourCards() {
    SetStoredLevel(2);
    ChooseCardsIn("Moonlit Garden", 4);
    WaitForTheOffer(kDialog);
  }

  /// Four cards picked, and the offer's Back pressed: the picker is up again.
  void BackOutToThePicker() {
    // Going through PickFourCards first matters: the picker reached here is one reopened from the
    // offer, which is the state the leftover-panel tests examine.
    PickFourCards();
    player.Tap("auto_daub_dialog/Panel/Back");
    player.WaitFor("card_picker_dialog");
    // The extra half second lets the change of dialogs settle, so that a following FindAll counts
    // what stays on screen.
    player.Wait(0.5);
  }

  /// Four cards picked again, the offer skipped, and the round's countdown over.
  void OnIntoTheRound() {
    // Starts from an open picker and neither stores a level nor chooses a room, so it continues
    // the visit that PickFourCards began.
    player.ChooseCards(4);
    WaitForTheOffer(kDialog);
    player.Tap("auto_daub_dialog/Panel/Skip");
    player.WaitFor("waiting_countdown_dialog");
    player.WaitUntilGone("waiting_countdown_dialog", 15);
    player.Wait(1);
  }

  // Looks the room up afresh on each call and keeps no reference. BingoRoom must be in the scene,
  // because the component is fetched straight from the result of Find.
  Ref<Animator> Graph() const {
    return SceneObject::Find("/Application/BingoRoom")->GetComponent<Animator>();
  }

  int AutoDaubedCards() const {
    return Bingo::BingoGameData::Instance()->GetGameData() ? Graph()->GetInteger("AutoDaubCount")
                                                           : -1;
  }
};

// Follows one purchase all the way: four cards picked, three offered at a gem each, so the price
// reads 3 and the gems drop by 3.
TEST_F(AutoDaubJourney, ThreeOfFourCardsAreAutoDaubedForThreeGemsAndOneStaysManual) {
  PickFourCards();
  player.Screenshot("auto_daub_dialog");
  EXPECT_EQ(player.Read("auto_daub_dialog/Panel/Choice/Stepper/Value"), "3 / 4");
  EXPECT_EQ(player.Read("auto_daub_dialog/Panel/Offers/Buy/Price"), "3");
  EXPECT_TRUE(player.SeesNo("waiting_countdown_dialog")) << "Nothing is bought or started yet.";
  // Picking cards leaves the tickets alone. The eight for four cards are taken only once the offer
  // is answered, whether by buying or by skipping.
  EXPECT_EQ(Balance(Currencies::Tickets), ticketsBefore);

  // The stepper stops at three: one card stays the player's.
  EXPECT_FALSE(player.CanTap("auto_daub_dialog/Panel/Choice/Stepper/Plus"));
  // ShownSprite is what is drawn now and GetSprite the image's own sprite, so a difference means
  // the button is drawn in another state. Checking CanTap alone would miss a dead button that
  // still looks live.
  const auto plus = player.Find(kPlus)->GetComponent<Image>();
  ASSERT_TRUE(plus);
  EXPECT_NE(plus->ShownSprite(), plus->GetSprite()) << "the + at its end looks as if it could add";
  EXPECT_EQ(player.Read("auto_daub_dialog/Panel/Choice/Stepper/Value"), "3 / 4");
  player.Tap("auto_daub_dialog/Panel/Offers/Buy");
  player.WaitFor("waiting_countdown_dialog");
  EXPECT_EQ(Balance(Currencies::Gems), gemsBefore - 3);
  EXPECT_EQ(Balance(Currencies::Tickets), ticketsBefore - 8);
  player.WaitUntilGone("waiting_countdown_dialog", 15);
  player.WaitFor("Card (0)", 30);
  player.Wait(2);

  const auto game = Bingo::BingoGameData::Instance()->GetGameData();
  ASSERT_TRUE(game);
  // The count is checked twice, here in the room's animator and below on the cards themselves, so
  // a number that never reached the cards would be caught.
  EXPECT_EQ(Graph()->GetInteger("AutoDaubCount"), 3);
  const auto room =
      SceneObject::Find("/Application/BingoRoom")->GetComponent<Bingo::BingoRoomController>();
  const auto cards = room->BingoGame()->CardCollection();
  ASSERT_EQ(cards->CardCount(), 4);
  int automatic = 0;
  for (const int index : cards->GetCardIndices()) {
    if (cards->GetCardForIndex(index)->IsAutoDaubOn()) ++automatic;
  }
  EXPECT_EQ(automatic, 3) << "One card stays the player's to daub.";
  // The round daubs the automatic cards by itself.
  player.WaitUntil(
      "an automatic daub",
      [&] {
        // Runs repeatedly until it returns true or 60 seconds pass. The test itself taps no tile,
        // so a daub found on an automatic card came from the round.
        for (const int index : cards->GetCardIndices()) {
          const auto card = cards->GetCardForIndex(index);
          if (!card->IsAutoDaubOn()) continue;
          for (int tile = 0; tile < card->TileCount(); ++tile) {
            // Tile 12 is no evidence: a card with only that tile daubed keeps the wait going.
            if (tile != 12 && card->IsTileDaubed(tile)) return true;
          }
        }
        return false;
      },
      60);
  player.Screenshot("auto_daub_round");
  EXPECT_EQ(server.CountCalls<GenerateAndStartBingoGameMessage>(), 1);
  ExpectServerAgrees();
}

// A player who taps the gems twice, as the offer goes, buys once, and the round daubs what was
// bought; one who taps just before the count runs out is still heard.
TEST_F(AutoDaubJourney, ADoubleTapOnTheGemsBuysOnceAndTheRoundDaubsWhatItBought) {
  PickFourCards();
  player.Tap("auto_daub_dialog/Panel/Offers/Buy");
  // The first tap may already have made the button untappable, so the second is sent only if it
  // can still land. Both outcomes must end in a single charge of 3 gems.
  if (player.CanTap("auto_daub_dialog/Panel/Offers/Buy"))
    player.Tap("auto_daub_dialog/Panel/Offers/Buy");
  player.WaitFor("waiting_countdown_dialog");
  EXPECT_EQ(Balance(Currencies::Gems), gemsBefore - 3);
  EXPECT_EQ(Graph()->GetInteger("AutoDaubCount"), 3);
  player.WaitUntilGone("waiting_countdown_dialog", 15);
  player.WaitFor("Card (0)", 30);
  EXPECT_EQ(server.CountCalls<GenerateAndStartBingoGameMessage>(), 1);
  // Reads the count from the start request itself, which shows that the server was told 3 and not
  // just the local animator.
  EXPECT_EQ(LastStart()->autoDaubCardCount, 3);
  ExpectServerAgrees();
}

TEST_F(AutoDaubJourney, ATapInTheCountsLastSecondBuys) {
  PickFourCards();
  // The Skip label carries the remaining count, so waiting for exactly 1 places the tap just
  // before the offer would lapse.
  player.WaitUntil(
      "the last second",
      [&] { return player.Read("auto_daub_dialog/Panel/Skip/Label") == "No thanks (1)"; }, 15);
  player.Tap("auto_daub_dialog/Panel/Offers/Buy");
  player.WaitFor("waiting_countdown_dialog");
  EXPECT_EQ(Balance(Currencies::Gems), gemsBefore - 3);
  EXPECT_EQ(Graph()->GetInteger("AutoDaubCount"), 3);
  ExpectServerAgrees();
}

TEST_F(AutoDaubJourney, FewerCardsCostLessAndSkippingCostsNothing) {
  PickFourCards();
  // The stepper opens at its upper end, 3 of 4, so one Minus gives 2 of 4 and a price of 2 gems.
  player.Tap("auto_daub_dialog/Panel/Choice/Stepper/Minus");
  EXPECT_EQ(player.Read("auto_daub_dialog/Panel/Choice/Stepper/Value"), "2 / 4");
  const auto plus = player.Find(kPlus)->GetComponent<Image>();
  ASSERT_TRUE(plus);
  // The reverse of the check at the upper end: below the maximum the button is drawn with its own
  // sprite again.
  EXPECT_EQ(plus->ShownSprite(), plus->GetSprite()) << "the + that can add again looks it";
  EXPECT_EQ(player.Read("auto_daub_dialog/Panel/Offers/Buy/Price"), "2");
  player.Tap("auto_daub_dialog/Panel/Skip");
  player.WaitFor("waiting_countdown_dialog");
  // Skipping and letting the count run out both lead on to the round, and this message tells them
  // apart. It must not appear after a tap on Skip.
  EXPECT_FALSE(player.SeesText("The auto-daub offer passed unanswered")) << "the player answered";
  EXPECT_EQ(Balance(Currencies::Gems), gemsBefore);
  // Skipping declines only the auto-daub; the round still starts and still costs its eight
  // tickets.
  EXPECT_EQ(Balance(Currencies::Tickets), ticketsBefore - 8);
  EXPECT_EQ(Graph()->GetInteger("AutoDaubCount"), 0);
  player.WaitUntilGone("waiting_countdown_dialog", 15);
  ExpectServerAgrees();
}

TEST_F(AutoDaubJourney, BackReturnsToThePickerWithoutCharging) {
  PickFourCards();
  player.Tap("auto_daub_dialog/Panel/Back");
  player.WaitFor("card_picker_dialog");
  // The picker can be up while the offer is still closing. Waiting for it to go ensures that the
  // later WaitForTheOffer finds a new offer and not the old one.
  player.WaitUntilGone(kDialog, 3);
  EXPECT_EQ(Balance(Currencies::Tickets), ticketsBefore);
  EXPECT_EQ(Balance(Currencies::Gems), gemsBefore);
  // A second choice starts from the picker again and is charged once.
  player.ChooseCards(4);
  WaitForTheOffer(kDialog);
  player.Tap("auto_daub_dialog/Panel/Offers/Buy");
  player.WaitFor("waiting_countdown_dialog");
  EXPECT_EQ(Balance(Currencies::Gems), gemsBefore - 3);
  // Measured from the balance before the first pick, so a charge left over from the abandoned
  // offer would show up here as more than 8 tickets.
  EXPECT_EQ(Balance(Currencies::Tickets), ticketsBefore - 8);
  player.WaitUntilGone("waiting_countdown_dialog", 15);
  ExpectServerAgrees();
}

TEST_F(AutoDaubJourney, TheBackKeyReturnsToThePickerAsTheBackButtonDoes) {
  PickFourCards();
  player.PressBack();
  player.WaitFor("card_picker_dialog");
  player.WaitUntilGone(kDialog, 3);
  EXPECT_EQ(Balance(Currencies::Tickets), ticketsBefore);
  EXPECT_EQ(Balance(Currencies::Gems), gemsBefore);
  // Unchanged balances alone would not show that the round stayed unstarted, so the start requests
  // are counted too.
  EXPECT_EQ(server.CountCalls<GenerateAndStartBingoGameMessage>(), 0);
}

TEST_F(AutoDaubJourney, BackToThePickerKeepsOneWinPatternPanelWhichTheRoundPutsAway) {
  constexpr char kPatterns[] = "bingo_win_patterns_small_view";
  BackOutToThePicker();
  EXPECT_EQ(player.FindAll(kPatterns).size(), 1u) << "the picker shows its patterns once";
  OnIntoTheRound();
  // The picker's panel must be gone entirely in the round, unlike the boost meter in the next
  // test, of which exactly one must remain.
  EXPECT_TRUE(player.SeesNo(kPatterns)) << "the patterns panel left over the round's own panel";
}

TEST_F(AutoDaubJourney, BackToThePickerKeepsOneBoostMeterWhichTheRoundShowsOnce) {
  constexpr char kMeter[] = "bingo_boost_meter_view";
  BackOutToThePicker();
  EXPECT_EQ(player.FindAll(kMeter).size(), 1u) << "the picker shows its meter once";
  OnIntoTheRound();
  EXPECT_EQ(player.FindAll(kMeter).size(), 1u) << "a meter left over the round's own";
  player.Screenshot("auto_daub_back_round_meter");
}

TEST_F(AutoDaubJourney, APlayerShortOfGemsKeepsTheDialogAndIsChargedNothing) {
  // Two gems is one short of the price of 3 for the default three cards. The later checks compare
  // with 2 and not gemsBefore, because the balance is set here.
  SetStoredBalance(Currencies::Gems, 2);
  PickFourCards();
  player.Tap("auto_daub_dialog/Panel/Offers/Buy");
  // A fixed wait, since the test must show that no countdown appears and there is no event to wait
  // for.
  player.Wait(1);
  player.Screenshot("auto_daub_short");
  EXPECT_TRUE(player.Sees("currency_store_dialog/Pages/Gems"))
      << "The store sells what is missing.";
  // The offer stays open along with the store, so the player's choice of cards is not lost.
  EXPECT_TRUE(player.Sees(kDialog));
  EXPECT_TRUE(player.SeesNo("waiting_countdown_dialog"));
  EXPECT_EQ(Balance(Currencies::Gems), 2);
  EXPECT_EQ(Balance(Currencies::Tickets), ticketsBefore);
  EXPECT_EQ(server.CountCalls<GenerateAndStartBingoGameMessage>(), 0);
}

}  // namespace
// Two fingers on Buy in one frame while short of gems open one store and record one failure.
TEST_F(AutoDaubJourney, BuyTwiceInOneFrameShortOfGemsRecordsOneFailure) {
  SetStoredBalance(Currencies::Gems, 2);
  PickFourCards();
  // The press reports how many stores it opened and how many failed purchases it recorded;
  // handling each finger separately would give 2 for either.
  const auto press = player.PressWithTwoFingers("auto_daub_dialog/Panel/Offers/Buy");
  EXPECT_EQ(press.stores, 1u);
  EXPECT_EQ(press.failedPurchases, 1u);
  EXPECT_EQ(Balance(Currencies::Gems), 2);
}

}  // namespace Tarnix::Game

namespace Tarnix::Game {
// Two fingers on Buy in one frame with the gems to pay buy once.
TEST_F(AutoDaubJourney, BuyTwiceInOneFrameBuysOnce) {
  PickFourCards();
  // Naming the same button twice delivers both clicks within one frame, so the second cannot rely
  // on a later frame having disabled the button, as it might in the double-tap test.
  player.ClickInOneFrame(
      {"auto_daub_dialog/Panel/Offers/Buy", "auto_daub_dialog/Panel/Offers/Buy"});
  player.WaitFor("waiting_countdown_dialog");
  EXPECT_EQ(Balance(Currencies::Gems), gemsBefore - 3);
  EXPECT_EQ(Graph()->GetInteger("AutoDaubCount"), 3);
  player.WaitUntilGone("waiting_countdown_dialog", 15);
  player.WaitFor("Card (0)", 30);
  EXPECT_EQ(LastStart()->autoDaubCardCount, 3);
  ExpectServerAgrees();
}
}  // namespace Tarnix::Game
