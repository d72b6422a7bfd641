// The currency-group bundles' scene: three store products of its own as bundle tiles, in the
// bundles' display order, and the locator's null list, which shows none.

#include "base/format.h"
#include "engine/scene/scene.h"
#include "features/shop/currency_group_bundles/currency_group_bundle.h"
#include "tests/support/engine/scene_at_size_test.h"

namespace Tarnix::CurrencyGroupBundles {
namespace {

using namespace Testing;

// Reads the tiles and the summary line under the server's list, switches to the null list and
// back, then leaves the scene. The tiles and the notice that no bundle is on offer exclude each
// other, so each switch is checked from both sides. The factory's list is compared before and
// after, since the scene puts its own in place while it is loaded.
class CurrencyGroupBundlesJourney : public SceneAtSizeTest {};

TEST_P(CurrencyGroupBundlesJourney, TheBundlesShowWhatTheyGiveAndTheNullListShowsNone) {
  const std::string size = Format("{0}x{1}", GetParam().x, GetParam().y);
  // Must be fetched before the load, or the last check would compare with the scene's own list.
  const auto gamesList = CurrencyGroupBundleFactory::GetCurrencyGroupBundleDataList();
  Scenes::Load("currency_group_bundles");
  player.Wait(0.5);

  // Ordered by their display index, not the catalogue's order.
  EXPECT_EQ(player.Read("Tiles/First/Name"), "Explorer's Trove");
  EXPECT_EQ(player.Read("Tiles/First/Banner/Label"), "Most popular");
  EXPECT_EQ(player.Read("Tiles/First/Gives"), "6,000 Coins\n40 Gems\n3 Keys");
  EXPECT_EQ(player.Read("Tiles/First/Bonus"), "+25 bonus");
  EXPECT_EQ(player.Read("Tiles/First/Sale"), "30% off");
  // The old price agrees with the sale and the price below: 4.99 / 0.7 is about 7.128, shown as
  // 7.13.
  EXPECT_EQ(player.Read("Tiles/First/Was"), "Was $7.13");
  EXPECT_EQ(player.Read("Tiles/First/Price"), "$4.99");
  EXPECT_EQ(player.Read("Tiles/Second/Name"), "Starter Trove");
  EXPECT_EQ(player.Read("Tiles/Second/Banner/Label"), "Bonus sale");
  EXPECT_EQ(player.Read("Tiles/Third/Name"), "Grand Trove");
  EXPECT_EQ(player.Read("Tiles/Third/Price"), "$9.99");
  // The first tile's bonus is 25, so the largest, 60, has to be found across the whole list and
  // not read from its first entry.
  EXPECT_EQ(player.Read("Summary"), "The server's list: 3 bundles, the largest bonus 60");
  player.Screenshot("currency_group_bundles_" + size);

  EXPECT_FALSE(player.Sees("No bundle is on offer"));

  player.Tap("Null list");
  EXPECT_TRUE(player.Sees("No bundle is on offer"));
  EXPECT_FALSE(player.Sees("Tiles/First"));
  EXPECT_FALSE(player.Sees("Tiles/Third"));
  // With no bundles the largest bonus reads 1, not 0, so a caller can't tell an empty list by a
  // bonus of zero.
  EXPECT_EQ(player.Read("Summary"), "The null list: no bundle to show, and a largest bonus of 1");
  // Going back must bring the tiles up again with the same bundle first, which shows that the null
  // list hid them without upsetting their order.
  player.Tap("Server's list");
  EXPECT_TRUE(player.Sees("Tiles/Third"));
  EXPECT_FALSE(player.Sees("No bundle is on offer"));
  EXPECT_EQ(player.Read("Tiles/First/Name"), "Explorer's Trove");

  Scenes::Load("styles");
  player.Wait(0.2);
  EXPECT_EQ(CurrencyGroupBundleFactory::GetCurrencyGroupBundleDataList(), gamesList)
      << "given back";
}

INSTANTIATE_TEST_SUITE_P(Screens, CurrencyGroupBundlesJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768)));

}  // namespace
}  // namespace Tarnix::CurrencyGroupBundles
