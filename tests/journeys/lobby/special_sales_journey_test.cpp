#include "engine/ui/image.h"
#include "features/shop/store/currency_package_collection.h"
#include "features/shop/store/currency_store_view_controller.h"
#include "tests/support/engine/sight.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;

class SpecialSalesJourney : public JourneyTest {
 protected:
  void OpenTheOffers() {
    player.Tap("lobby_hud_view/Top/Gems");
    player.WaitFor("currency_store_dialog");
    player.Wait(0.8);
    player.Tap("currency_store_dialog/Panel/Body/SpecialSale");
    player.WaitFor("special_sale_dialog");
    player.Wait(1.2);
  }

  void CloseTheOffersAndTheStore() {
    player.Tap("special_sale_dialog/Panel/Close");
    player.WaitUntilGone("special_sale_dialog");
    player.Tap("currency_store_dialog/Panel/Close");
    player.WaitUntilGone("currency_store_dialog");
  }

  /// The pictures of the three rewards of a bundle.
  std::vector<std::string> RewardPictures(int slot) {
    std::vector<std::string> pictures;
    for (int reward = 0; reward < 3; ++reward) {
      const Ref<SceneObject> picture = player.Find(
          Format("special_sale_dialog/Slot{0}/Rewards/Three/Reward{1}/Picture", slot, reward));
      const Ref<Image> image = picture ? picture->GetComponent<Image>() : nullptr;
      const Ref<Sprite> sprite = image ? image->GetSprite() : nullptr;
      pictures.push_back(sprite ? sprite->Name() : "");
    }
    return pictures;
  }
};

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
  const auto area = [&](const std::string& path) { return player.AreaOf(path); };
  const Rect was = area("special_sale_dialog/Slot0/BuyDiscounted/Was");
  EXPECT_GE(area(lantern + "Three/Reward2/Amount").y - was.YMax(), -0.01f);
  EXPECT_GE(was.y - area("special_sale_dialog/Slot0/BuyDiscounted").YMax(),
            7.5f * area("special_sale_dialog/Slot0").height / 380);  // a package is 380 high
  player.Tap("special_sale_dialog/Panel/Close");
  player.WaitUntilGone("special_sale_dialog");
}

// The offers' dialog and its bundles are kept for the next showing, and set up again before it
// shows: each bundle then shows its own rewards' pictures, not those of the bundle whose place it
// took back from the pool.
TEST_F(SpecialSalesJourney, OffersOpenedAgainShowEachBundlesOwnRewardPictures) {
  Boot();
  OpenTheOffers();
  ASSERT_EQ(player.Read("special_sale_dialog/Slot0/Name"), "Lantern Light Bundle");
  const std::vector<std::string> lantern = RewardPictures(0);
  const std::vector<std::string> midnight = RewardPictures(1);
  EXPECT_EQ(lantern, (std::vector<std::string>{"icon_coin", "icon_ticket", "icon_powerup"}));
  EXPECT_EQ(midnight, (std::vector<std::string>{"icon_gem", "icon_key", "icon_powerup"}));
  CloseTheOffersAndTheStore();

  OpenTheOffers();
  ASSERT_EQ(player.Read("special_sale_dialog/Slot0/Name"), "Lantern Light Bundle");
  EXPECT_EQ(RewardPictures(0), lantern);
  EXPECT_EQ(RewardPictures(1), midnight);
  player.Screenshot("special_sale_dialog_again");
}

/// A package whose purchase fails when the test says.
class HeldFailure final : public CurrencyShop::ICurrencyShopItem {
 public:
  std::string Name() const override { return "Package"; }
  CurrencyShop::StoreProductType ProductType() const override { return {}; }
  int Price() const override { return 1; }
  std::string PriceString() const override { return "1"; }
  std::string PriceCurrencyName() const override { return "Gems"; }
  int RewardAmount() const override { return 1; }
  Currency::CurrencyType RewardType() const override { return {}; }
  void Purchase(CurrencyShop::PurchaseSuccessCallback, CurrencyShop::PurchaseErrorCallback error,
                CurrencyShop::PurchaseCancelCallback) override {
    fail = std::move(error);
  }

  CurrencyShop::PurchaseErrorCallback fail;
};

int PackagesShown(GamePlayer& player) {
  const Ref<SceneObject> store = player.Find("currency_store_dialog");
  return store ? Count(store->GetComponentsInChildren<CurrencyShop::CurrencyPackageView>()) : -1;
}

// A coin purchase refused after its store was closed, as the store's close was pressed before the
// spinner came, fills no tab of the closed store: its move to the gems tab had filled that tab of
// the kept dialog with packages, and the store opened again on gems showed each of them twice.
TEST_F(SpecialSalesJourney, APurchaseRefusedAfterItsStoreClosedLeavesNoPackagesInTheKeptStore) {
  Boot();
  player.Tap("lobby_hud_view/Top/Gems");
  player.WaitFor("currency_store_dialog");
  player.Wait(1);
  const int gems = PackagesShown(player);
  ASSERT_GT(gems, 0);
  player.Tap("currency_store_dialog/Panel/Close");
  player.WaitUntilGone("currency_store_dialog");

  player.Tap("lobby_hud_view/Top/Coins");
  player.WaitFor("currency_store_dialog");
  player.Wait(1);
  const auto store = CurrencyShop::CurrencyStoreViewController::Current();
  ASSERT_TRUE(store && store->Collection());
  const auto package = New<HeldFailure>();
  store->Collection()->OnPurchasePressed(package);
  store->Dismiss();
  player.WaitUntilGone("currency_store_dialog");
  ASSERT_TRUE(package->fail);
  std::exchange(package->fail, nullptr)(CurrencyShop::PurchaseFailure("refused"));
  player.Wait(1);

  player.Tap("lobby_hud_view/Top/Gems");
  player.WaitFor("currency_store_dialog");
  player.Wait(1);
  EXPECT_EQ(PackagesShown(player), gems);
  player.Tap("currency_store_dialog/Panel/Close");
  player.WaitUntilGone("currency_store_dialog");
}

}  // namespace
}  // namespace Tarnix::Game
