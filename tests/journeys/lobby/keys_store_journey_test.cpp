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

}  // namespace
}  // namespace Tarnix::Game
