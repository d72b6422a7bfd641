#include "base/format.h"
#include "engine/animation/animator.h"
#include "engine/scene/scene.h"
#include "game/bingo/power_ups/power_up_store.h"
#include "game_data/power_ups/power_up_manager.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;

class PowerUpStoreJourney : public JourneyTest, public ::testing::WithParamInterface<Vector2Int> {
 protected:
  PowerUpStoreJourney() : JourneyTest(DrawnJourneyOptions(GetParam())) {}

  std::string Shot(std::string_view name) const {
    return Format("{0}_{1}x{2}", name, GetParam().x, GetParam().y);
  }
};

// The lobby's Boosts button opens the store; a package bought for coins adds its boosts to the
// stock, which the server agrees with, and which the next round's meter shows.
TEST_P(PowerUpStoreJourney, APackageBoughtInTheStoreReachesTheNextRoundsMeter) {
  SetStoredBalance(Currencies::Coins, 2000);
  Boot();
  const auto powerUps = PowerUps::PowerUpManager::Instance();
  const int stock = powerUps->GetTotalUserPowerUpAmount();

  player.Tap("lobby_hud_view/PowerUpStore");
  player.WaitFor("power_up_store_dialog");
  player.Wait(1.2);
  EXPECT_TRUE(player.SeesText("Handful of Boosts")) << player.DescribeScreen();
  EXPECT_TRUE(player.SeesText("Heap of Boosts"));
  EXPECT_TRUE(player.SeesNo("power_up_store_dialog/Panel/Body/Top/AskFriends"))
      << "this game's server doesn't support Facebook";
  player.Screenshot(Shot("power_up_store_dialog"));

  player.Tap("power_up_store_dialog/Panel/Body/Top/Info");
  player.WaitFor("power_up_info_dialog");
  player.Wait(0.8);
  EXPECT_TRUE(player.SeesText("Drops coins on your cards. Daub them to collect."));
  player.Screenshot(Shot("power_up_info_dialog"));
  player.Tap("power_up_info_dialog/Panel/Body/Ok");
  player.WaitUntilGone("power_up_info_dialog");

  player.Tap(
      "power_up_store_dialog/Panel/Body/Packages/Page/Slot0/power_up_store_package_regular/Buy");
  // The tiles of the boosts that the package added jump as their counts grow.
  player.WaitUntil(
      "a stock tile's jump",
      [] {
        for (const auto& tile : Scenes::FindComponents<PowerUps::PowerUpInventoryItemView>()) {
          const auto animator = tile->Owner().GetComponent<Animator>();
          if (animator && animator->CurrentStatePath().ends_with("Added")) return true;
        }
        return false;
      },
      3);
  player.WaitFor("purchase_confirmation_dialog", 5);
  player.Wait(0.8);
  player.Screenshot(Shot("power_up_store_purchase_confirmation"));
  // The thanks say what was bought and for what, as the currency stores' do.
  EXPECT_TRUE(player.SeesText("5 Boosts for 500 Coins")) << player.DescribeScreen();
  EXPECT_EQ(Balance(Currencies::Coins), 1500);
  EXPECT_EQ(powerUps->GetTotalUserPowerUpAmount(), stock + 5);
  player.Tap("purchase_confirmation_dialog/Panel/Body/Ok");
  player.WaitUntilGone("purchase_confirmation_dialog");
  player.Tap("power_up_store_dialog/Panel/Close");
  player.WaitUntilGone("power_up_store_dialog");
  Flush();
  ExpectServerAgrees();
  Restart();
  EXPECT_EQ(Balance(Currencies::Coins), 1500);
  EXPECT_EQ(PowerUps::PowerUpManager::Instance()->GetTotalUserPowerUpAmount(), stock + 5);
  ExpectServerAgrees();

  player.EnterRoom("Moonlit Garden");
  player.StartRound({.cards = 1});
  player.WaitForTheRace();
  player.WaitFor("bingo_boost_meter_view/Panel/Stock/Count", 10);
  EXPECT_EQ(player.Read("bingo_boost_meter_view/Panel/Stock/Count"), std::to_string(stock + 5));
}

// The last of the three places takes the special tile. A player short of coins is sent to the
// coins tab above the store, and its tiles can be used again once it closes.
TEST_P(PowerUpStoreJourney, APackageThePlayerCantPayForOpensTheCoinsStore) {
  SetStoredBalance(Currencies::Coins, 100);
  Boot();
  const int stock = PowerUps::PowerUpManager::Instance()->GetTotalUserPowerUpAmount();
  player.Tap("lobby_hud_view/PowerUpStore");
  player.WaitFor("power_up_store_dialog");
  player.Wait(1.2);
  constexpr char kPage[] = "power_up_store_dialog/Panel/Body/Packages/Page/";
  EXPECT_TRUE(player.Sees(Format("{0}Slot2/power_up_store_package_special", kPage)));
  EXPECT_TRUE(player.Sees(Format("{0}Slot1/power_up_store_package_regular", kPage)));

  const std::string buy = Format("{0}Slot0/power_up_store_package_regular/Buy", kPage);
  player.Tap(buy);
  player.WaitFor("currency_store_dialog", 5);
  player.Wait(0.8);
  player.Screenshot(Shot("power_up_store_not_enough_coins"));
  EXPECT_EQ(Balance(Currencies::Coins), 100);
  EXPECT_EQ(PowerUps::PowerUpManager::Instance()->GetTotalUserPowerUpAmount(), stock);
  player.Tap("currency_store_dialog/Panel/Close");
  player.WaitUntilGone("currency_store_dialog");
  EXPECT_TRUE(player.CanTap(buy));
  ExpectServerAgrees();
}

INSTANTIATE_TEST_SUITE_P(Sizes, PowerUpStoreJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768),
                                           Vector2Int(1600, 720)));

}  // namespace
}  // namespace Tarnix::Game
