#include "features/shop/store/currency_store_view_controller.h"
#include "tests/support/engine/sight.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;

using SpecialSalesJourney = JourneyTest;

TEST_F(SpecialSalesJourney, TheCurrencyStoresSpecialOffersListTheBundlesWithADaysCountdown) {
  Boot();
  player.Tap("lobby_hud_view/Top/Gems");
  player.WaitFor("currency_store_dialog");
  player.Wait(0.8);
  player.Tap("currency_store_dialog/Panel/Body/SpecialSale");
  player.WaitFor("special_sale_dialog");
  player.Wait(1.2);
  EXPECT_TRUE(player.SeesText("Lantern Light Bundle")) << player.DescribeScreen();
  EXPECT_TRUE(player.SeesText("Midnight Treasure Bundle"));
  // Three rewards take the layout of three, in the rewards' own order: currencies first, then the
  // one kind of power-up.
  const std::string lantern = "special_sale_dialog/Slot0/Rewards/";
  EXPECT_TRUE(player.SeesNo(lantern + "Four"));
  EXPECT_EQ(player.Read(lantern + "Three/Reward0/Amount"), "3000");
  EXPECT_EQ(player.Read(lantern + "Three/Reward1/Amount"), "25");
  EXPECT_EQ(player.Read(lantern + "Three/Reward2/Amount"), "5");
  EXPECT_EQ(player.Read("special_sale_dialog/Panel/Body/Timer/Countdown").substr(0, 5), "23:59");
  player.Screenshot("special_sale_dialog");
  // The old price stands between the lowest rewards and the button, touching neither.
  const auto area = [&](const std::string& path) {
    const Ref<SceneObject> object = player.Find(path);
    const std::optional<Rect> found = object ? Sight::OwnArea(*object) : std::nullopt;
    EXPECT_TRUE(found) << path;
    return found.value_or(Rect{});
  };
  const Rect was = area("special_sale_dialog/Slot0/BuyDiscounted/Was");
  EXPECT_GE(area(lantern + "Three/Reward2/Amount").y - was.YMax(), -0.01f);
  EXPECT_GE(was.y - area("special_sale_dialog/Slot0/BuyDiscounted").YMax(),
            7.5f * area("special_sale_dialog/Slot0").height / 380);  // a package is 380 high
  player.Tap("special_sale_dialog/Panel/Close");
  player.WaitUntilGone("special_sale_dialog");
}

}  // namespace
}  // namespace Tarnix::Game
