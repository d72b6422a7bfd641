#include <algorithm>
#include <string>
#include <vector>

#include "assets/templates/prefab_loader.h"
#include "base/format.h"
#include "engine/animation/animator.h"
#include "engine/input/pointer_event.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/controls/button.h"
#include "game/bingo/balls/ball_train.h"
#include "game/bingo/clock/simulated_time.h"
#include "game/bingo/extra_balls/end_of_game_upsell_view.h"
#include "game/bingo/room/bingo_room_controller.h"
#include "game/bingo/round/bingo_game.h"
#include "tests/support/engine/sight.h"
#include "tests/support/game/journey_test.h"
#include "tests/support/ui/broken_template.h"
#include "ui/views/view_owner.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;

/// Aurora Peaks deals forty balls, three a release; a purchase of more brings two releases, for
/// 10 gems, and 5 more for each offer after the first in a round.
class ExtraBallsJourney : public JourneyTest {
 protected:
  ExtraBallsJourney() : JourneyTest(DrawnJourneyOptions()) {}

  void PlayAuroraPeaksWithOneCard(int64_t gems = 100) {
    SetStoredLevel(9);
    SetStoredBalance(Currencies::Gems, gems);
    SetStoredBalance(Currencies::Tickets, 100);
    Boot();
    // From level 5 the lobby first tells of the collections' second level.
    player.CloseCollectionLevelsIntro();
    player.EnterRoom("Aurora Peaks");
    player.StartRound({.cards = 1});
    player.WaitFor("Card (0)", 30);
  }

  /// Through the post-game, back to the card picker.
  void FinishRound() {
    player.CollectRewards();
    player.WaitFor("card_picker_dialog", 30);
  }

  /// The balls called so far in the room's round.
  static int CalledBalls() {
    const Ref<SceneObject> room = SceneObject::Find("BingoRoom");
    if (!room) return 0;
    const auto controller = room->GetComponent<Bingo::BingoRoomController>();
    const auto game = controller ? As<Bingo::BingoGame>(controller->BingoGame()) : nullptr;
    if (!game || !game->GetBallTrain()) return 0;
    return static_cast<int>(game->GetBallTrain()->GetAllCalledBallNumbers().size());
  }

  /// Waits for the offer, checks its price, and buys it. Returns the balls called before it.
  int BuyOffer(int price, bool screenshot = false) {
    player.WaitFor("end_of_game_upsell_dialog/Panel/Body/Buttons/Buy", 120);
    player.Wait(0.8);
    EXPECT_EQ(player.Read("end_of_game_upsell_dialog/Panel/Body/Offer/Count"), "6");
    EXPECT_EQ(player.Read("end_of_game_upsell_dialog/Panel/Body/Buttons/Buy/Price/Amount"),
              Format("{0}", price));
    const int called = CalledBalls();
    if (screenshot) player.Screenshot("journey_extra_balls_offer");
    const int64_t gems = Balance(Currencies::Gems);
    player.Tap("end_of_game_upsell_dialog/Panel/Body/Buttons/Buy");
    player.WaitUntilGone("end_of_game_upsell_dialog/Panel/Body/Buttons/Buy");
    EXPECT_EQ(Balance(Currencies::Gems), gems - price);
    return called;
  }
};

TEST_F(ExtraBallsJourney, EachOfferIsDearerAndAddsTwoReleasesOfBalls) {
  PlayAuroraPeaksWithOneCard();
  // The last release of the forty calls three balls, as every release does.
  const int first = BuyOffer(10, true);
  EXPECT_EQ(first, 42);
  EXPECT_EQ(BuyOffer(15), first + 6);
  EXPECT_EQ(BuyOffer(20), first + 12);
  // A fourth offer follows the third purchase's balls; it is dearer still, and is turned down.
  player.WaitFor("end_of_game_upsell_dialog/Panel/Body/Buttons/Skip", 120);
  player.Wait(0.8);
  EXPECT_EQ(CalledBalls(), first + 18);
  EXPECT_EQ(player.Read("end_of_game_upsell_dialog/Panel/Body/Buttons/Buy/Price/Amount"), "25");
  player.Tap("end_of_game_upsell_dialog/Panel/Body/Buttons/Skip");
  FinishRound();
  ExpectServerAgrees();
  EXPECT_EQ(StoredBalance(Currencies::Gems), 100 - 10 - 15 - 20);
}

// The card won with bought balls still to call: the banner said "Out of balls!", as though the
// round had run out of them.
TEST_F(ExtraBallsJourney, ACardWonWithBoughtBallsDoesNotSayTheyRanOut) {
  PlayAuroraPeaksWithOneCard();
  player.WaitForTheRace();
  // Every ball is daubed, and the card is claimed only once balls have been bought.
  player.PlayItOut(false);
  for (const int price : {10, 15, 20}) {
    if (player.TrueClaims() > 0) break;
    BuyOffer(price);
    player.WaitUntil(
        "the card's bingo or the bought balls' end",
        [&] {
          player.DaubWhatWasCalled();
          if (player.CanClaim(0)) player.ClaimBingo(0);
          return player.TrueClaims() > 0 || GamePlayer::RoomState() != "Base Layer.ExtraBalls";
        },
        120);
  }
  ASSERT_EQ(player.TrueClaims(), 1)
      << "no line with the bought balls, in " << GamePlayer::RoomState();
  player.WaitFor("post_bingo_message/Panel/Ribbon/Label", 10);
  player.Screenshot("extra_balls_card_won_banner");
  EXPECT_EQ(player.Read("post_bingo_message/Panel/Ribbon/Label"), "No more bingos!");
  FinishRound();
}

TEST_F(ExtraBallsJourney, ThreeBallsAReleaseStandInAColumnOfTheirOwn) {
  PlayAuroraPeaksWithOneCard();
  player.WaitUntil("two releases", [] { return CalledBalls() >= 6; }, 60);
  player.Wait(0.6);
  player.Screenshot("journey_aurora_peaks_train");
  // The latest release fills the column's first three places, one ball on each.
  const auto train = SceneObject::Find("game_hud_root_view/Left/Train");
  ASSERT_TRUE(train);
  const auto balls = train->FindChild("Balls");
  ASSERT_TRUE(balls);
  for (const char* place : {"Multi1", "Multi2", "Multi3"}) {
    const Vector3 anchor = train->FindChild(place)->Position();
    EXPECT_TRUE(std::ranges::any_of(
        balls->Children(),
        [&](const SceneObject* ball) { return glm::distance(ball->Position(), anchor) < 0.01f; }))
        << "no ball on " << place;
  }
}

TEST_F(ExtraBallsJourney, DecliningEndsTheRoundWithoutCharge) {
  PlayAuroraPeaksWithOneCard();
  player.WaitFor("end_of_game_upsell_dialog/Panel/Body/Buttons/Skip", 120);
  EXPECT_EQ(CalledBalls(), 42);
  // A minute away from the game, longer than the offer lasts, leaves it the seconds it had.
  const auto secondsLeft = [&] {
    return std::stoi(player.Read("end_of_game_upsell_dialog/Panel/Body/Countdown/Seconds"));
  };
  const int before = secondsLeft();
  engine->SetPaused(true);
  engine->RunFrame(60);
  engine->SetPaused(false);
  player.Wait(0.3);
  ASSERT_TRUE(player.Sees("end_of_game_upsell_dialog/Panel/Body/Buttons/Skip"));
  EXPECT_GE(secondsLeft(), before - 1);
  player.Tap("end_of_game_upsell_dialog/Panel/Body/Buttons/Skip");
  FinishRound();
  ExpectServerAgrees();
  EXPECT_EQ(StoredBalance(Currencies::Gems), 100);
}

// An offer that can't be made is one not taken: the round ends as it would after Skip.
TEST_F(ExtraBallsJourney, AnOfferThatCantShowEndsTheRoundAsDecliningWould) {
  PlayAuroraPeaksWithOneCard();
  BreakTemplateOnce("end_of_game_upsell_dialog");
  FinishRound();
  ExpectServerAgrees();
  EXPECT_EQ(StoredBalance(Currencies::Gems), 100);
}

// An offer whose template comes with its view but without the offer has nothing to tap: it is
// taken down at once, and the round ends as it would after Skip rather than waiting on it.
TEST_F(ExtraBallsJourney, AnOfferWithoutItsViewEndsTheRoundAsDecliningWould) {
  PlayAuroraPeaksWithOneCard();
  Tarnix::Testing::StripTemplateOnce<UI::ReusableView>("end_of_game_upsell_dialog");
  FinishRound();
  ExpectServerAgrees();
  EXPECT_EQ(StoredBalance(Currencies::Gems), 100);
}

// An offer that the player can't pay opens the gems of the store, over the offer, and charges
// nothing.
TEST_F(ExtraBallsJourney, AnOfferThePlayerCantPayOpensTheGemsOfTheStore) {
  PlayAuroraPeaksWithOneCard(5);
  player.WaitFor("end_of_game_upsell_dialog/Panel/Body/Buttons/Buy", 120);
  player.Wait(0.8);
  player.Tap("end_of_game_upsell_dialog/Panel/Body/Buttons/Buy");
  player.WaitFor("currency_store_dialog/Pages/Gems", 10);
  player.Wait(0.6);
  player.Screenshot("extra_balls_short_of_gems");
  EXPECT_TRUE(player.SeesNo("currency_store_dialog/Pages/Coins"));
  EXPECT_TRUE(player.SeesNo("currency_store_dialog/Pages/Tickets"));
  EXPECT_EQ(Balance(Currencies::Gems), 5);
  player.Tap("currency_store_dialog/Panel/Close");
  player.WaitUntilGone("currency_store_dialog");
  ExpectServerAgrees();
}

// The wait after the last release of bought balls belongs to its stay with them. When the stay
// ends another way and the next purchase begins a new stay within that wait, the old wait decides
// nothing: every ball of the new purchase is called, and only its own wait brings the next offer.
TEST_F(ExtraBallsJourney, AWaitLeftFromTheLastPurchaseDoesNotEndTheNext) {
  PlayAuroraPeaksWithOneCard();
  const int first = BuyOffer(10);
  const auto graph = SceneObject::Find("/Application/BingoRoom")->GetComponent<Animator>();
  ASSERT_TRUE(graph);
  player.WaitUntil("the last bought release", [&] { return CalledBalls() == first + 6; }, 60);
  const float lastReleaseAt = Bingo::ScaledRealtimeManager::Time();
  ASSERT_EQ(graph->CurrentStatePath(), "Base Layer.ExtraBalls");
  // The stay ends at once, as a decision of its own would end it, with its wait still running.
  graph->SetTrigger("NoMoreExtraBalls");
  EXPECT_EQ(BuyOffer(15), first + 6);
  player.WaitUntil(
      "the next stay", [&] { return graph->CurrentStatePath() == "Base Layer.ExtraBalls"; }, 10);
  ASSERT_LT(Bingo::ScaledRealtimeManager::Time() - lastReleaseAt, 3.5f)
      << "The next stay begins within the last one's wait, a release of 3.5 s.";
  player.WaitUntil(
      "the stay's end", [&] { return graph->CurrentStatePath() != "Base Layer.ExtraBalls"; }, 60);
  EXPECT_EQ(CalledBalls(), first + 12) << "Every ball of the second purchase is called.";
  EXPECT_EQ(graph->CurrentStatePath(), "Base Layer.ExtraBallsEntrance");
  EXPECT_EQ(BuyOffer(20), first + 12);
}

// Buy twice in one frame, before the room has moved on, buys once: the offer answers once, where
// it charged twice, added the balls twice and sent a second purchase that the server refused.
TEST_F(ExtraBallsJourney, BuyTwiceInOneFrameBuysOnce) {
  PlayAuroraPeaksWithOneCard();
  player.WaitFor("end_of_game_upsell_dialog/Panel/Body/Buttons/Buy", 120);
  player.Wait(0.8);
  const int64_t gems = Balance(Currencies::Gems);
  const int called = CalledBalls();
  player.ClickInOneFrame({"end_of_game_upsell_dialog/Panel/Body/Buttons/Buy",
                          "end_of_game_upsell_dialog/Panel/Body/Buttons/Buy",
                          "end_of_game_upsell_dialog/Panel/Body/Buttons/Skip"});
  player.WaitUntilGone("end_of_game_upsell_dialog/Panel/Body/Buttons/Buy");
  EXPECT_EQ(Balance(Currencies::Gems), gems - 10);
  player.WaitFor("end_of_game_upsell_dialog/Panel/Body/Buttons/Skip", 120);
  player.Wait(0.8);
  EXPECT_EQ(CalledBalls(), called + 6) << "the balls of one purchase";
  player.Tap("end_of_game_upsell_dialog/Panel/Body/Buttons/Skip");
  FinishRound();
  ExpectServerAgrees();
  EXPECT_EQ(StoredBalance(Currencies::Gems), 100 - 10);
}

// Buy twice in one frame with too few gems opens one store and records one failed purchase.
TEST_F(ExtraBallsJourney, BuyTwiceInOneFrameWithTooFewGemsRecordsOneFailure) {
  PlayAuroraPeaksWithOneCard(5);
  player.WaitFor("end_of_game_upsell_dialog/Panel/Body/Buttons/Buy", 120);
  player.Wait(0.8);
  const auto press = player.PressWithTwoFingers("end_of_game_upsell_dialog/Panel/Body/Buttons/Buy");
  EXPECT_EQ(press.stores, 1u);
  EXPECT_EQ(press.failedPurchases, 1u);
  EXPECT_EQ(Balance(Currencies::Gems), 5);
}

}  // namespace
}  // namespace Tarnix::Game
