#include "base/format.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game::Bingo {
namespace {

using namespace Testing;

/// Round after round by taps: the picker, the countdown, daubs, a power-up, the banner that goes
/// by itself, the reward dialog, and the picker again; one card, then four.
class TwoRoundsJourney : public JourneyTest {
 protected:
  TwoRoundsJourney() : JourneyTest(DrawnJourneyOptions()) {}

  void PlayARound(int round, int cards) {
    player.WaitFor("card_picker_dialog");
    player.Wait(0.5);
    EXPECT_TRUE(player.SeesNo("post_bingo_message/Panel/Ribbon/Label"))
        << "the banner of the last round covers the picker";
    player.StartRound({.cards = cards});
    player.WaitForTheRace();
    EXPECT_EQ(player.CardCount(), cards);

    // Daub until the meter can fire, then fire it.
    int looks = 0;
    player.WaitUntil(
        "a charged power-up",
        [this, &looks] {
          // Looking at the whole screen is dear: after a daub, and now and then.
          if (!player.DaubWhatWasCalled() && ++looks % 10 != 0) return false;
          return player.CanTap("bingo_boost_meter_view/Panel/Fire/Level1");
        },
        120);
    player.Screenshot(Format("journey_two_rounds_charged_{0}", round));
    player.Tap("bingo_boost_meter_view/Panel/Fire/Level1");
    player.Wait(1);
    player.Screenshot(Format("journey_two_rounds_fired_{0}", round));
    EXPECT_FALSE(player.CanTap("bingo_boost_meter_view/Panel/Fire/Level1"));

    player.WaitForTheRoundToEnd();
    player.WaitFor("post_bingo_message/Panel/Ribbon/Label");
    player.Wait(0.5);
    player.Screenshot(Format("journey_two_rounds_banner_{0}", round));
    player.WaitUntilGone("post_bingo_message/Panel/Ribbon/Label", 6);
    player.CollectRewards();
  }
};

TEST_F(TwoRoundsJourney, ASecondRoundIsPickedAndPlayedAfterTheFirst) {
  Boot();
  player.EnterRoom("Moonlit Garden");
  PlayARound(1, 1);
  PlayARound(2, 4);

  player.WaitFor("card_picker_dialog");
  player.Wait(0.5);
  player.Screenshot("journey_two_rounds_third_picker");
  EXPECT_TRUE(player.SeesNo("post_bingo_message/Panel/Ribbon/Label"));
  EXPECT_TRUE(player.CanChooseCards(1));
}

}  // namespace
}  // namespace Tarnix::Game::Bingo
