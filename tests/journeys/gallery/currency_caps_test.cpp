// The currency caps' scene: a purse under a cap, whose gains pass the hook that drops a gain past
// the cap or the one that cuts it to what fits, and whose cap can be raised.

#include "base/format.h"
#include "engine/scene/scene.h"
#include "features/economy/currency/currency_cap.h"
#include "features/economy/currency/currency_caps_scene.h"
#include "game_data/currency/currency_manager.h"
#include "tests/support/engine/scene_at_size_test.h"

namespace Tarnix::Currency {
namespace {

using namespace Testing;

// Drives one purse through a chain of gains in which each balance is the start of the next, from
// 60 up to the cap, past it once the cap is raised, and back to 60. Moving or dropping a tap
// therefore changes the figures expected after it. The texts are read straight after each tap, so
// they must be up to date by the time Tap returns. The last checks leave the scene to see that its
// manager and cap go with it.
class CurrencyCapsJourney : public SceneAtSizeTest {};

TEST_P(CurrencyCapsJourney, GainsStayUnderTheCapWholeOrAsTheyFit) {
  const std::string size = Format("{0}x{1}", GetParam().x, GetParam().y);
  // Taken before the scene loads, so that the check at the end compares with the manager from
  // before the scene.
  const Ref<ICurrencyManager> gamesManager = CurrencyManagerFactory::GetCurrencyManager();
  Scenes::Load("currency_caps");
  player.Wait(0.5);
  EXPECT_EQ(player.Read("Purse/Balance"), "Coins: 60");
  EXPECT_EQ(player.Read("Purse/Cap"), "Cap: 100");

  player.Tap("Gain 25 whole");
  EXPECT_EQ(player.Read("Purse/Balance"), "Coins: 85");
  EXPECT_EQ(player.Read("Purse/Last"), "Gained all 25");
  player.Tap("Gain 25 whole");
  EXPECT_EQ(player.Read("Purse/Balance"), "Coins: 85") << "110 would pass the cap";
  EXPECT_EQ(player.Read("Purse/Last"), "Held back all 25: the cap is reached");
  // The cap leaves room for 100 - 85 = 15, so this hook lets 15 of the 25 through.
  player.Tap("Gain 25 as fits");
  EXPECT_EQ(player.Read("Purse/Balance"), "Coins: 100");
  EXPECT_EQ(player.Read("Purse/Last"), "Gained 15 of 25, what still fits");
  player.Tap("Gain 25 as fits");
  EXPECT_EQ(player.Read("Purse/Balance"), "Coins: 100") << "nothing fits at the cap";
  player.Screenshot("currency_caps_" + size);

  player.Tap("Raise the cap");
  EXPECT_EQ(player.Read("Purse/Cap"), "Cap: 150");
  // The same hook that refused 110 under a cap of 100 now lets 100 + 25 = 125 through under 150.
  player.Tap("Gain 25 whole");
  EXPECT_EQ(player.Read("Purse/Balance"), "Coins: 125");

  // Both the gains and the raised cap must be undone, not the balance alone.
  player.Tap("Start over");
  EXPECT_EQ(player.Read("Purse/Balance"), "Coins: 60");
  EXPECT_EQ(player.Read("Purse/Cap"), "Cap: 100");

  Scenes::Load("styles");
  player.Wait(0.2);
  EXPECT_EQ(CurrencyManagerFactory::GetCurrencyManager(), gamesManager) << "given back";
  EXPECT_EQ(
      UserGameCurrencyCapMapFactory::GetCapMap()->GetCurrencyCapAmount(CurrencyCapsScene::kCoins),
      0);
}

INSTANTIATE_TEST_SUITE_P(Screens, CurrencyCapsJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768)));

}  // namespace
}  // namespace Tarnix::Currency
