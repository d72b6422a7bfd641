#include <string>

#include "features/shop/store/keys_store_view_controller.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;

using KeysStoreJourney = JourneyTest;

// The chests' "More keys" button asks for the store just so.
TEST_F(KeysStoreJourney, TheKeysStoreSellsKeysForGemsAndSaysWhatKeysAreFor) {
  Boot();
  Shop::KeysStoreViewController::Present(New<Shop::KeysStoreViewController>(),
                                         UI::ViewPresentation::Immediate);
  player.WaitFor("keys_store_dialog");
  player.Wait(1.5);
  EXPECT_TRUE(player.SeesText("Ring of Keys")) << player.DescribeScreen();
  EXPECT_TRUE(player.SeesNo("keys_store_dialog/Panel/Body/Top/AskFriends"))
      << "this game's server doesn't support Facebook";
  player.Screenshot("keys_store_dialog");
  player.Tap("keys_store_dialog/Panel/Body/Top/Info");
  player.WaitFor("keys_store_info_dialog");
  player.Wait(0.6);
  player.Screenshot("keys_store_info_dialog");
  player.Tap("keys_store_info_dialog/Panel/Body/Ok");
  player.WaitUntilGone("keys_store_info_dialog");
  player.Tap("keys_store_dialog/Panel/Close");
  player.WaitUntilGone("keys_store_dialog");
  ExpectServerAgrees();
}

// Two fingers on a package of keys that the player can't pay for, in one frame, open one store
// and record one failed purchase: the second press is the twin of the first, not a second try.
TEST_F(KeysStoreJourney, TwoFingersOnKeysThePlayerCantPayForRecordOneFailure) {
  SetStoredBalance(Currencies::Gems, 0);
  Boot();
  Shop::KeysStoreViewController::Present(New<Shop::KeysStoreViewController>(),
                                         UI::ViewPresentation::Immediate);
  player.WaitFor("keys_store_dialog");
  player.Wait(1.5);
  const std::string buy =
      "keys_store_dialog/Panel/Body/Packages/Page/Slot0/keys_store_package_regular/Buy";
  ASSERT_TRUE(player.CanTap(buy)) << player.DescribeScreen();
  const auto press = player.PressWithTwoFingers(buy);
  EXPECT_EQ(press.stores, 1u);
  EXPECT_EQ(press.failedPurchases, 1u);
}

}  // namespace
}  // namespace Tarnix::Game
