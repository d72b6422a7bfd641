#include <string>

#include "assets/templates/prefab_loader.h"
#include "engine/animation/animator.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/scene_object.h"
#include "protocol/messages/bingo/setup/start_round.gen.h"
#include "tests/journeys/round/pre_game_offer_journey.h"
#include "tests/support/ui/broken_template.h"
#include "ui/views/view_owner.h"

namespace Tarnix::Game::Bingo {
namespace {

using namespace Testing;

/// What a player with many cards meets before their rounds: one offer at most, which passes by
/// itself when they don't answer it, and after a round that had one, rounds that have none.
class OfferPacingJourney : public PreGameOfferJourney {
 protected:
  /// Waits for the race, noting every offer that showed on the way.
  std::vector<std::string> OffersUntilTheRace() {
    std::vector<std::string> seen;
    player.WaitUntil(
        "the race",
        [&] {
          for (const char* offer :
               {"pre_game_game_option_view", "auto_daub_dialog", "game_options_view"}) {
            if (player.Sees(offer) && (seen.empty() || seen.back() != offer)) seen.push_back(offer);
          }
          return GamePlayer::RoomState() == "Base Layer.Race";
        },
        40);
    return seen;
  }

  /// Plays the round out and comes back to the picker, where that many cards are chosen again.
  void NextRound(int cards) {
    player.PlayItOut();
    player.WaitFor("post_bingo_reward_dialog", 60);
    player.CollectRewards();
    WaitForThePicker();
    player.ChooseCards(cards);
  }
};

// Lantern Festival sells more balls, and with four cards auto-daub is on offer too: the first
// round asks about the balls alone; unanswered, the offer counts down on its way past and goes,
// costing nothing. The next two rounds ask nothing; the one after asks again.
TEST_F(OfferPacingJourney, ARoundHasOneOfferAtMostWhichPassesByItselfAndTheNextTwoHaveNone) {
  StoredAtLevel(5);
  ChooseCardsIn("Lantern Festival", 4);
  WaitForTheOffer("pre_game_game_option_view");
  EXPECT_NE(player.Read("pre_game_game_option_view/Panel/Skip/Label").find("("), std::string::npos)
      << "the way past counts the seconds down";
  player.Screenshot("offer_counting_down");
  player.WaitUntilGone("pre_game_game_option_view", 15);
  // A player who meant to take it, and tapped a moment late, is told that it passed, as for every
  // offer that passes by itself.
  player.WaitFor("waiting_countdown_dialog");
  player.Wait(0.5);
  player.Screenshot("extra_balls_lapsed");
  EXPECT_EQ(player.Read("waiting_countdown_dialog/Panel/Tip/Caption"), "No extra balls");
  EXPECT_TRUE(player.SeesText("The extra balls offer passed unanswered"));
  EXPECT_EQ(OffersUntilTheRace(), std::vector<std::string>{}) << "no second offer after the first";
  EXPECT_EQ(Balance(Currencies::Gems), gemsBefore);

  for (int round = 2; round <= 3; ++round) {
    NextRound(4);
    EXPECT_EQ(OffersUntilTheRace(), std::vector<std::string>{}) << "round " << round;
  }
  NextRound(4);
  EXPECT_EQ(OffersUntilTheRace(), std::vector<std::string>{"pre_game_game_option_view"});
}

// Where the room sells nothing ahead, auto-daub is the one offer, and it too passes by itself.
TEST_F(OfferPacingJourney, TheAutoDaubOfferPassesByItselfAndDaubsNothing) {
  StoredAtLevel(5);
  ChooseCardsIn("Moonlit Garden", 4);
  WaitForTheOffer("auto_daub_dialog");
  player.Screenshot("auto_daub_counting_down");
  player.WaitUntilGone("auto_daub_dialog", 15);
  // A player who meant to take it, and tapped a moment late, is told that it passed.
  player.WaitFor("waiting_countdown_dialog");
  player.Wait(0.5);
  player.Screenshot("auto_daub_lapsed");
  EXPECT_EQ(player.Read("waiting_countdown_dialog/Panel/Tip/Caption"), "No auto-daub");
  EXPECT_TRUE(player.SeesText("The auto-daub offer passed unanswered"));
  EXPECT_EQ(OffersUntilTheRace(), std::vector<std::string>{});
  EXPECT_EQ(Balance(Currencies::Gems), gemsBefore);
  EXPECT_EQ(LastStart()->autoDaubCardCount, 0);
}

// An offer that can't be shown is passed by as Skip would pass it, costing nothing: more balls
// ahead in Lantern Festival, auto-daub in Moonlit Garden. The round had no offer, so the next one
// is still owed its offer, rather than resting as though the player had been asked.
TEST_F(OfferPacingJourney, AnOfferThatCantShowIsPassedByAndCostsNothing) {
  StoredAtLevel(5);
  BreakTemplateOnce("pre_game_game_option_view");
  ChooseCardsIn("Lantern Festival", 1);
  EXPECT_EQ(OffersUntilTheRace(), std::vector<std::string>{});
  EXPECT_EQ(Balance(Currencies::Gems), gemsBefore);
  NextRound(1);
  EXPECT_EQ(OffersUntilTheRace(), std::vector<std::string>{"pre_game_game_option_view"});
}

TEST_F(OfferPacingJourney, AnAutoDaubOfferThatCantShowIsPassedByAndDaubsNothing) {
  StoredAtLevel(5);
  BreakTemplateOnce("auto_daub_dialog");
  ChooseCardsIn("Moonlit Garden", 4);
  EXPECT_EQ(OffersUntilTheRace(), std::vector<std::string>{});
  EXPECT_EQ(Balance(Currencies::Gems), gemsBefore);
  EXPECT_EQ(LastStart()->autoDaubCardCount, 0);
  NextRound(4);
  EXPECT_EQ(OffersUntilTheRace(), std::vector<std::string>{"auto_daub_dialog"});
}

TEST_F(OfferPacingJourney, RoomOptionsThatCantShowArePassedByWithNoneChosen) {
  BreakTemplateOnce("game_options_view");
  ChooseCardsIn("Sunny Harbour", 1);
  EXPECT_EQ(OffersUntilTheRace(), std::vector<std::string>{});
  EXPECT_EQ(Balance(Currencies::Gems), gemsBefore);
  EXPECT_TRUE(LastStart()->selectedGameOptions.empty());
}

// An offer whose template comes with its view but without the offer itself has no button and no
// countdown to end it: it is passed by as Skip would pass it, costing nothing, rather than held on
// the screen for good. Moonlit Garden offers auto-daub, Lantern Festival more balls ahead (to one
// card, so that auto-daub, tried next when no offer has shown, has none to offer), Sunny Harbour
// its options.
struct OfferWithoutItsView {
  const char* prefabName;
  const char* room;
  int cards;
  int level;
};

class OfferWithoutItsViewJourney : public OfferPacingJourney,
                                   public ::testing::WithParamInterface<OfferWithoutItsView> {};

TEST_P(OfferWithoutItsViewJourney, IsPassedByAndCostsNothing) {
  const OfferWithoutItsView offer = GetParam();
  StoredAtLevel(offer.level);
  Tarnix::Testing::StripTemplateOnce<UI::ReusableView>(offer.prefabName);
  ChooseCardsIn(offer.room, offer.cards);
  EXPECT_EQ(OffersUntilTheRace(), std::vector<std::string>{});
  EXPECT_EQ(Balance(Currencies::Gems), gemsBefore);
  EXPECT_EQ(LastStart()->autoDaubCardCount, 0);
  EXPECT_TRUE(LastStart()->selectedGameOptions.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Offers, OfferWithoutItsViewJourney,
    ::testing::Values(OfferWithoutItsView{"auto_daub_dialog", "Moonlit Garden", 4, 5},
                      OfferWithoutItsView{"pre_game_game_option_view", "Lantern Festival", 1, 5},
                      OfferWithoutItsView{"game_options_view", "Sunny Harbour", 1, 1}),
    [](const auto& info) {
      std::string name = info.param.prefabName;
      std::erase(name, '_');
      return name;
    });

// An offer whose room was left takes no answer from its count running out while it fades: the
// round it was for is gone, and a later visit finds nothing chosen for it.
TEST_F(OfferPacingJourney, AnOfferOnItsWayOutFromARoomLeftAnswersNothing) {
  struct Case {
    const char* room;
    int cards;
    const char* offer;
  };
  for (const Case& c : {Case{"Lantern Festival", 4, "pre_game_game_option_view"},
                        Case{"Moonlit Garden", 4, "auto_daub_dialog"},
                        Case{"Sunny Harbour", 1, "game_options_view"}}) {
    SCOPED_TRACE(c.offer);
    StoredAtLevel(c.offer == std::string("auto_daub_dialog") ? 2 : 5);
    ChooseCardsIn(c.room, c.cards);
    WaitForTheOffer(c.offer);
    const Ref<Animator> graph =
        SceneObject::Find("/Application/BingoRoom")->GetComponent<Animator>();
    graph->SetTrigger("RoomIsInactive");
    player.WaitUntil(
        "the room at rest", [] { return GamePlayer::RoomState() == "Base Layer.Rest"; }, 5);
    // Its fade is held past the end of its count.
    const Ref<Animator> fade = player.Find(c.offer)->GetComponent<Animator>();
    fade->SetEnabled(false);
    player.Wait(12);
    fade->SetEnabled(true);
    player.WaitUntilGone(c.offer, 5);
    EXPECT_EQ(graph->GetInteger("AutoDaubCount"), -1);
    for (const char* answer :
         {"PreGameExtraBallsPurchaseContinue", "PreGameExtraChestsPurchaseContinue",
          "PreGamePowerUpPurchaseContinue", "GameOptionsContinue"}) {
      EXPECT_FALSE(graph->GetBool(answer)) << answer;
    }
  }
}

// A finger that went down as the offer was coming holds it back until it lifts, so that the press
// falls on what the player saw. The offer's ten seconds begin when it shows: a player who held on
// meanwhile still has them all, where they ran out unseen and the offer "passed unanswered".
class HeldBackOfferJourney : public OfferPacingJourney,
                             public ::testing::WithParamInterface<const char*> {};

TEST_P(HeldBackOfferJourney, CountsItsSecondsOnceItShows) {
  const std::string offer = GetParam();
  StoredAtLevel(5);
  ChooseCardsIn(offer == "auto_daub_dialog" ? "Moonlit Garden" : "Lantern Festival", 4);
  player.WaitUntil(
      "the offer's state", [] { return GamePlayer::RoomState().ends_with("Purchase"); }, 10);
  player.PressAt({5, 5});
  player.Wait(11);
  EXPECT_FALSE(player.Sees(offer)) << "held back while the finger is down";
  player.Release();
  WaitForTheOffer(offer);
  const std::string label = player.Read(offer + "/Panel/Skip/Label");
  EXPECT_NE(label.find("(10)"), std::string::npos) << label;
  player.WaitUntilGone(offer, 15);
  player.WaitFor("waiting_countdown_dialog");
  player.Wait(0.5);
  EXPECT_TRUE(player.SeesText("passed unanswered"));
}

INSTANTIATE_TEST_SUITE_P(Offers, HeldBackOfferJourney,
                         ::testing::Values("auto_daub_dialog", "pre_game_game_option_view"),
                         [](const auto& info) {
                           std::string name = info.param;
                           std::erase(name, '_');
                           return name;
                         });

}  // namespace
}  // namespace Tarnix::Game::Bingo
