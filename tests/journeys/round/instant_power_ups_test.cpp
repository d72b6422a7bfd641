#include "base/format.h"
#include "tests/support/engine/sight.h"
#include "tests/support/game/journey_test.h"
#include "tests/support/ui/broken_template.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;

/// Moonlit Garden sells a full power-up meter for 10 gems, 5 more for each such purchase earlier in
/// the round. Each purchase fires the power-up at once, and the offer comes back after the
/// cooldown.
class InstantPowerUpsJourney : public JourneyTest {
 protected:
  InstantPowerUpsJourney() : JourneyTest(DrawnJourneyOptions()) {}

  void BuyAt(int price, bool screenshot = false) {
    player.WaitFor("instant_boost_canvas/Panel/Buy", 30);
    player.Wait(0.5);
    EXPECT_EQ(player.Read("instant_boost_canvas/Panel/Buy/Price/Amount"), Format("{0}", price));
    if (screenshot) player.Screenshot("journey_instant_power_up");
    const int64_t gems = Balance(Currencies::Gems);
    player.Tap("instant_boost_canvas/Panel/Buy");
    player.WaitUntilGone("instant_boost_canvas/Panel/Buy");
    EXPECT_EQ(Balance(Currencies::Gems), gems - price);
  }
};

TEST_F(InstantPowerUpsJourney, EachPurchaseInARoundCostsFiveMore) {
  SetStoredBalance(Currencies::Gems, 100);
  Boot();
  player.EnterRoom("Moonlit Garden");
  player.StartRound({.cards = 1});
  player.WaitFor("Card (0)", 30);
  BuyAt(10, true);
  BuyAt(15);
  BuyAt(20);
  ExpectServerAgrees();
  EXPECT_EQ(StoredBalance(Currencies::Gems), 100 - 10 - 15 - 20);
}

TEST_F(InstantPowerUpsJourney, TheCalledNumbersHideTheOfferAndAHiddenOfferTakesNoTap) {
  SetStoredBalance(Currencies::Gems, 100);
  Boot();
  player.EnterRoom("Moonlit Garden");
  player.StartRound({.cards = 1});
  player.WaitFor("instant_boost_canvas/Panel/Buy", 30);
  player.Tap("game_hud_root_view/Left/Table");
  player.Wait(0.5);
  player.Screenshot("round_called_numbers");
  EXPECT_FALSE(player.CanTap("instant_boost_canvas/Panel/Buy"));
  player.Tap("game_hud_root_view/Left/Table");
  player.Wait(0.5);
  EXPECT_TRUE(player.CanTap("instant_boost_canvas/Panel/Buy"));
  EXPECT_EQ(Balance(Currencies::Gems), 100);
}

// An offer whose panel couldn't be made at the round's start is made again at the next turn of
// the meter, rather than never in the room's visit.
TEST_F(InstantPowerUpsJourney, AnOfferThatCouldNotBeMadeComesAtTheNextTurnOfTheMeter) {
  SetStoredBalance(Currencies::Gems, 100);
  Boot();
  player.EnterRoom("Moonlit Garden");
  BreakTemplateOnce("instant_boost_canvas");
  player.StartRound({.cards = 1});
  player.WaitForTheRace();
  player.WaitUntil(
      "the offer",
      [&] {
        player.DaubWhatWasCalled();
        return player.Sees("instant_boost_canvas/Panel/Buy");
      },
      60);
}

/// The offer's look at each shape of screen.
class InstantPowerUpsScreensJourney : public JourneyTest,
                                      public ::testing::WithParamInterface<Vector2Int> {
 protected:
  InstantPowerUpsScreensJourney() : JourneyTest(DrawnJourneyOptions(GetParam())) {}
};

// Without the gems for it, the offer says so where its price would stand, clear of its caption
// and inside its pill.
TEST_P(InstantPowerUpsScreensJourney, WithoutTheGemsTheOfferSaysSoBesideItsCaption) {
  SetStoredBalance(Currencies::Gems, 5);
  Boot();
  player.EnterRoom("Moonlit Garden");
  player.StartRound({.cards = 1});
  player.WaitFor("instant_boost_canvas/Panel/CannotAfford", 30);
  player.Wait(0.5);
  player.Screenshot(Format("instant_power_up_cannot_afford_{0}x{1}", GetParam().x, GetParam().y));
  EXPECT_TRUE(player.SeesNo("instant_boost_canvas/Panel/Buy"));
  EXPECT_EQ(player.Read("instant_boost_canvas/Panel/CannotAfford"), "Need gems");
  const auto area = [&](const char* part) {
    const auto found = player.Find(Format("instant_boost_canvas/Panel{0}", part));
    return found ? Sight::OwnArea(*found) : std::nullopt;
  };
  const auto pill = area("");
  const auto caption = area("/Caption");
  const auto note = area("/CannotAfford");
  ASSERT_TRUE(pill && caption && note);
  EXPECT_FALSE(caption->Overlaps(*note));
  EXPECT_LE(note->x + note->width, pill->x + pill->width);
}

INSTANTIATE_TEST_SUITE_P(Sizes, InstantPowerUpsScreensJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768),
                                           Vector2Int(1600, 720)));

}  // namespace
}  // namespace Tarnix::Game
