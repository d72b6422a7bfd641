#include "base/format.h"
#include "game_data/power_ups/power_up_manager.h"
#include "server/features/power_ups.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game::Bingo {
namespace {

using namespace Testing;

constexpr char kFire[] = "bingo_boost_meter_view/Panel/Fire/Level1";
constexpr char kStock[] = "bingo_boost_meter_view/Panel/Stock/Count";

/// The boosts that a round uses leave the player's stock for good: a restart finds them gone.
class PowerUpStockJourney : public JourneyTest {
 protected:
  static int Stock() { return PowerUps::PowerUpManager::Instance()->GetTotalUserPowerUpAmount(); }
  /// Plays a round of one card until its meter is charged, and fires the boost.
  void FireABoostInARound() {
    player.EnterRoom("Moonlit Garden");
    player.StartRound({.cards = 1});
    player.WaitForTheRace();
    player.WaitUntil(
        "a charged meter",
        [&] {
          player.DaubWhatWasCalled();
          return player.CanTap(kFire);
        },
        120);
    player.Tap(kFire);
    player.Wait(0.5);
  }
};

TEST_F(PowerUpStockJourney, ABoostUsedInARoundIsGoneAfterARestart) {
  Boot();
  const int before = Stock();
  ASSERT_GT(before, 0);
  FireABoostInARound();
  EXPECT_EQ(Stock(), before - 1);
  EXPECT_EQ(player.Read(kStock), Format("{0}", before - 1));
  player.PlayItOut();
  player.CollectRewards();
  Flush();
  // The round's chests may have added some.
  const int afterRound = Stock();

  Restart();
  EXPECT_EQ(Stock(), afterRound) << "the server still counted the boost that was used";
  ExpectServerAgrees();
}

// The fire button says how strong a use is, not how many are stored, and while the meter
// recharges it says that the icon beside it is the boost to come, not the one just used.
TEST_F(PowerUpStockJourney, TheButtonsSayHowStrongAUseIsAndWhatComesNext) {
  constexpr char kStronger[] = "bingo_boost_meter_view/Panel/Fire/Level2";
  Boot();
  player.EnterRoom("Moonlit Garden");
  player.StartRound({.cards = 1});
  player.WaitForTheRace();
  player.WaitUntil(
      "a meter charged twice",
      [&] {
        player.DaubWhatWasCalled();
        return player.CanTap(kStronger);
      },
      120);
  player.Wait(0.5);
  player.Screenshot("power_up_meter_level_two");
  const std::string stronger = player.Read(kStronger);
  EXPECT_EQ(stronger.find("x2"), std::string::npos) << stronger << " reads as two stored";
  EXPECT_EQ(stronger, "Use it: big!");
  player.Tap(kStronger);
  player.WaitFor("bingo_boost_meter_view/Panel/Fire/Frozen");
  player.Wait(0.5);
  player.Screenshot("power_up_meter_recharging");
  EXPECT_EQ(player.Read("bingo_boost_meter_view/Panel/Fire/Frozen"), "Next boost soon");
}

/// A round that never ends reports none of its uses: the server, which charged its cards as it
/// dealt it, pays nothing for it and takes none of its boosts. Left through Home, the round gives
/// them back to the stock at once; killed, it gives them back at the next start, no more and no
/// fewer, on both sides.
TEST_F(PowerUpStockJourney, ABoostUsedInARoundThatNeverEndsComesBackAsAtALeave) {
  Boot();
  for (const bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "killed" : "left");
    const int before = Stock();
    ASSERT_GT(before, 0);
    FireABoostInARound();
    ASSERT_EQ(Stock(), before - 1);
    Flush();
    if (killed) {
      RestartAfterCrash();
    } else {
      player.Tap("game_hud_root_view/Top/Home");
      player.WaitFor("message_two_actions_dialog/Panel/Body/Buttons");
      player.Wait(0.6);
      player.Tap("message_two_actions_dialog/Panel/Body/Buttons/Positive");  // Leave
      player.WaitForLobby();
    }
    EXPECT_EQ(Stock(), before);
    Restart();
    EXPECT_EQ(Stock(), before);
    ExpectServerAgrees();
  }
}

// Two fingers on the meter's Buy in one frame, with coins enough for two handfuls, buy one: one
// charge, one handful in the stock, and the server counts the same.
TEST_F(PowerUpStockJourney, TwoFingersOnTheMetersBuyBuyOneHandful) {
  constexpr char kBuy[] = "bingo_boost_meter_view/Panel/Buy";
  server.WithPlayer([](Server::Call& call) {
    for (const auto& powerUp : call.Get(Server::kPowerUps).values) {
      const int held = Server::PowerUpStock::Held(call, powerUp->powerUpId);
      if (held > 0) Server::PowerUpStock::Spend(call, powerUp->powerUpId, held);
    }
  });
  SetStoredBalance(Currencies::Coins, 100000);
  Boot();
  ASSERT_EQ(Stock(), 0);
  player.EnterRoom("Moonlit Garden");
  player.StartRound({.cards = 1});
  player.WaitForTheRace();
  player.WaitFor(kBuy, 10);
  player.Wait(0.5);
  const int64_t coins = Balance(Currencies::Coins);
  const std::string handful = player.Read(Format("{0}/Amount", kBuy));
  player.ClickInOneFrame({kBuy, kBuy});
  player.Wait(1);
  EXPECT_EQ(Format("{0}", Stock()), handful);
  EXPECT_EQ(Balance(Currencies::Coins), coins - 500);
  EXPECT_TRUE(player.SeesNo(kBuy));
  ExpectServerAgrees();
}

}  // namespace
}  // namespace Tarnix::Game::Bingo
