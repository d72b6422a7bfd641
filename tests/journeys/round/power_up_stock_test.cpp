#include "base/format.h"
#include "game_data/power_ups/power_up_manager.h"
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
};

TEST_F(PowerUpStockJourney, ABoostUsedInARoundIsGoneAfterARestart) {
  Boot();
  const int before = Stock();
  ASSERT_GT(before, 0);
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

}  // namespace
}  // namespace Tarnix::Game::Bingo
