#include "features/shop/store/currency_store_view_controller.h"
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
  // Four rewards take the layout of four, in the rewards' own order: currencies first.
  const std::string lantern = "special_sale_dialog/Slot0/Rewards/";
  EXPECT_FALSE(player.Sees(lantern + "Three"));
  EXPECT_EQ(player.Read(lantern + "Four/Reward0/Amount"), "3000");
  EXPECT_EQ(player.Read(lantern + "Four/Reward1/Amount"), "25");
  EXPECT_EQ(player.Read(lantern + "Four/Reward2/Amount"), "3");
  EXPECT_EQ(player.Read("special_sale_dialog/Panel/Body/Timer/Countdown").substr(0, 5), "23:59");
  player.Screenshot("special_sale_dialog");
  player.Tap("special_sale_dialog/Panel/Close");
  player.WaitUntilGone("special_sale_dialog");
}

}  // namespace
}  // namespace Tarnix::Game
