#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "base/format.h"
#include "client/context/user_info.h"
#include "engine/animation/animator.h"
#include "engine/scene/scene.h"
#include "engine/ui/image.h"
#include "features/economy/rewards/app_reward_descriptor.h"
#include "features/economy/rewards/app_rewards.h"
#include "features/economy/rewards/reward_manager.h"
#include "game/bingo/power_ups/power_up_store.h"
#include "game_data/power_ups/power_up_manager.h"
#include "game_data/power_ups/random_power_up_generator.h"
#include "game_data/user/app_user_stats.h"
#include "tests/support/game/journey_test.h"
#include "tests/support/ui/broken_template.h"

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
        for (const auto& tile : Scenes::FindComponents<PowerUpInventoryItemView>()) {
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

class PowerUpStoreFingersJourney : public JourneyTest {};

// Two fingers on a package that the player can't pay for, in one frame, open one coins store and
// record one failed purchase: the second press is the twin of the first, not a second try.
TEST_F(PowerUpStoreFingersJourney, TwoFingersOnAPackageThePlayerCantPayForRecordOneFailure) {
  SetStoredBalance(Currencies::Coins, 100);
  Boot();
  player.Tap("lobby_hud_view/PowerUpStore");
  player.WaitFor("power_up_store_dialog");
  player.Wait(1.2);
  const std::string buy =
      "power_up_store_dialog/Panel/Body/Packages/Page/Slot0/power_up_store_package_regular/Buy";
  const auto press = player.PressWithTwoFingers(buy);
  EXPECT_EQ(press.stores, 1u);
  EXPECT_EQ(press.failedPurchases, 1u);
  EXPECT_EQ(Balance(Currencies::Coins), 100);
}

class PowerUpStoreTilesJourney : public JourneyTest {
 protected:
  PowerUpStoreTilesJourney() : JourneyTest(DrawnJourneyOptions({1280, 720})) {}
};

// A stock tile whose template comes without its view, as one saved broken, is destroyed where it
// was made: no bare tile stands among the others or goes to the pool, and the store's next showing
// has every tile.
TEST_F(PowerUpStoreTilesJourney, AStockTileWithoutItsViewIsLeftOutAndComesWholeNextTime) {
  Boot();
  const auto tilesShown = [] {
    return std::ranges::count_if(Scenes::FindComponents<PowerUpInventoryItemView>(),
                                 [](const auto& tile) { return tile->IsActiveAndEnabled(); });
  };
  const Ref<SceneObject> bare = StripTemplateOnce<Image>("power_up_store_inventory_view");
  player.Tap("lobby_hud_view/PowerUpStore");
  player.WaitFor("power_up_store_dialog");
  player.Wait(1.2);
  EXPECT_FALSE(bare) << "left standing among the tiles, or kept for the next store";
  const auto withOneBroken = tilesShown();
  player.Screenshot("power_up_store_tile_without_its_view");
  player.Tap("power_up_store_dialog/Panel/Close");
  player.WaitUntilGone("power_up_store_dialog");
  player.Wait(0.5);

  player.Tap("lobby_hud_view/PowerUpStore");
  player.WaitFor("power_up_store_dialog");
  player.Wait(1.2);
  EXPECT_EQ(tilesShown(), withOneBroken + 1) << "every tile the next time";
}

// The store is kept between showings and set up before it shows: its stock tiles, taken back from
// the pool in another order, each show their own power-up's badge the next time.
TEST_F(PowerUpStoreTilesJourney, StockTilesOpenedAgainShowTheirOwnBadges) {
  Boot();
  const auto badges = [&] {
    std::vector<std::string> names;
    const Ref<SceneObject> row = player.Find("power_up_store_dialog/Panel/Body/Top/Inventory/Row");
    if (!row) return names;
    for (const auto& tile : row->GetComponentsInChildren<PowerUpInventoryItemView>()) {
      const Ref<SceneObject> picture = tile->Owner().FindChild("Picture");
      const Ref<Image> image = picture ? picture->GetComponent<Image>() : nullptr;
      names.push_back(image && image->GetSprite() ? image->GetSprite()->Name() : "");
    }
    return names;
  };
  player.Tap("lobby_hud_view/PowerUpStore");
  player.WaitFor("power_up_store_dialog");
  player.Wait(1.2);
  const std::vector<std::string> first = badges();
  ASSERT_GE(first.size(), 2u);
  EXPECT_NE(first.front(), first.back());
  player.Tap("power_up_store_dialog/Panel/Close");
  player.WaitUntilGone("power_up_store_dialog");
  player.Wait(0.5);

  player.Tap("lobby_hud_view/PowerUpStore");
  player.WaitFor("power_up_store_dialog");
  player.Wait(1.2);
  EXPECT_EQ(badges(), first);
}

class RandomPowerUpsJourney : public JourneyTest {};

// Random power-ups that a reward pays are drawn as the server draws them: over the player's count
// of such power-ups before this grant, seeded with the player's id (a value that names no box
// seeds with 0, which stands for that id), and each grant moves the count on by its size.
TEST_F(RandomPowerUpsJourney, ARewardsRandomPowerUpsAreTheServersDraw) {
  Boot();
  for (const int value : {0, 9, 2}) {
    const auto stats = AppUserStats::Instance();
    const int64_t before = stats->NumRandomPowerUpGenerated();
    PowerUps::RandomPowerUpGenerator server(
        Core::UserInfo::Instance()->Id(),
        New<PowerUps::WeightlessPowerUpHandler>(
            PowerUps::RandomPowerUpGenerator::DefaultPowerUpHandler()));
    std::map<int, int> wanted;
    for (const auto& [powerUpId, count] : server.GeneratePowerUps(
             Format("{0}:{1}", Core::UserInfo::Instance()->MobId(), before), 12))
      wanted[powerUpId] = count;
    ASSERT_FALSE(wanted.empty());

    std::map<int, int> granted;
    for (const auto& descriptor : Rewards::RewardManager::GrantReward(Rewards::RewardQuantity(
             Rewards::Reward(Rewards::AppRewardType::RandomPowerUp, value), 12))) {
      const auto app = As<Rewards::IAppRewardDescriptor>(descriptor);
      ASSERT_TRUE(app);
      for (const auto& powerUp : app->PowerUpQuantities())
        granted[powerUp.PowerUpId()] += powerUp.Quantity();
    }
    EXPECT_EQ(granted, wanted) << "value " << value;
    EXPECT_EQ(stats->NumRandomPowerUpGenerated(), before + 12);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, PowerUpStoreJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768),
                                           Vector2Int(1600, 720)));

}  // namespace
}  // namespace Tarnix::Game
