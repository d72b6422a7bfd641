#include <algorithm>

#include "features/shop/products/store_product_manager.h"
#include "features/shop/reward_group_bundles/reward_group_bundle.h"
#include "features/social/gateway/facebook_helper.h"
#include "platform/billing/stand_in_store.h"
#include "protocol/messages/live_ops/shop/reward_group_bundle.gen.h"
#include "server/features/wallet.h"
#include "tests/support/client/client_test.h"
#include "tests/support/engine/engine_test.h"
#include "tests/support/game/game_models.h"
#include "tests/support/social/fake_social_sdk.h"

namespace Tarnix::RewardGroupBundles {
namespace {

using CurrencyShop::ShopItems;

class RewardGroupBundlesTest : public Testing::ClientTest {
 protected:
  void LoadModels(Core::GameContextController& context) override { models.Load(context); }

  // The fake social SDK and the store's answer are static state, so what the purchase test sets
  // would reach the next test if it weren't put back here.
  void TearDown() override {
    Testing::FakeSocialSdk::Current() = nullptr;
    models.CleanUp();
    Core::StandInStore::SetAnswer(Core::StandInStoreAnswer::Ask);
  }

  // Asks the manager for its items and runs the client until one of the two callbacks has
  // answered. An error ends the wait too and leaves the list empty, so a caller can't tell a
  // refusal from an empty offer. The closures hold references to these locals, which is why the
  // wait comes before the return.
  static ShopItems Offered() {
    ShopItems items;
    bool answered = false;
    RewardGroupManagerLocator::GetManager()->GetCurrencyShopItems(
        0, Closure([&](const ShopItems& offered) {
          items = offered;
          answered = true;
        }),
        Closure([&](const std::string&) { answered = true; }));
    EXPECT_TRUE(Testing::RunUntil([&] { return answered; }));
    return items;
  }

  // Reads the wallet on the server, not the client's copy, so a changed balance shows that the
  // server made the grant.
  int64_t ServerBalance(int currencyId) {
    int64_t amount = 0;
    server.WithPlayer(
        [&](Server::Call& call) { amount = Server::Wallet::Balance(call, currencyId); });
    return amount;
  }

  Testing::GameModels models;
};

TEST_F(RewardGroupBundlesTest, TheStoresBundlesAreOfferedCheapestFirstWhateverTheServersOrder) {
  auto& bundles = server.GameModel<RewardGroupBundleListMessage>("RewardGroupBundleList").values;
  // The list is turned round so that a client that kept the server's order would show the dearer
  // bundle first and fail.
  std::reverse(bundles.begin(), bundles.end());
  // Without a name of its own the bundle must show its store product's title, which the check on
  // the second item expects.
  bundles.front()->name.clear();  // the dearer one, now first
  auto nameless = New<RewardGroupBundleMessage>();
  nameless->name = "Never offered";
  bundles.push_back(nameless);  // no store product
  // The locator has no manager to give until start-up has registered one, and throws instead of
  // returning null.
  EXPECT_THROW(RewardGroupManagerLocator::GetManager(), InvalidOperationError) << "before start-up";
  StartClient();

  const ShopItems items = Offered();
  // Three entries went in and two come out: the one added above carries a name but no product to
  // sell it by.
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0]->Name(), "Lantern Light Bundle");
  EXPECT_EQ(items[0]->PriceString(), "$2.99");
  EXPECT_EQ(items[0]->Discount(), 40);
  EXPECT_EQ(items[1]->Name(), "Midnight Treasure Bundle") << "the product's title";
  EXPECT_EQ(items[1]->ProductType(), CurrencyShop::StoreProductType::RewardGroupBundle);
  EXPECT_FALSE(items[0]->RewardDescriptors().empty());
}

// A bundle whose rewards are none, or counts of none, grants nothing for its price: it isn't
// offered.
TEST_F(RewardGroupBundlesTest, ABundleThatGrantsNothingIsNotOffered) {
  auto& bundles = server.GameModel<RewardGroupBundleListMessage>("RewardGroupBundleList").values;
  ASSERT_EQ(bundles.size(), 2u);
  // The two bundles cover the two ways of granting nothing: here there is no reward group, and
  // below there is one whose every line counts zero.
  bundles[0]->rewardGroupMessage = nullptr;
  for (const auto& quantity : bundles[1]->rewardGroupMessage->quantities) quantity->quantity = 0;
  for (const auto& amount : bundles[1]->rewardGroupMessage->rewardedCurrency->currencyAmounts)
    amount->amount = 0;
  StartClient();
  EXPECT_TRUE(Offered().empty());
}

// A bundle with a currency line below zero is refused by the server's grant once the store has
// been paid: it isn't offered, though its other lines give plenty.
TEST_F(RewardGroupBundlesTest, ABundleThatTakesAwayIsNotOffered) {
  auto& bundles = server.GameModel<RewardGroupBundleListMessage>("RewardGroupBundleList").values;
  ASSERT_EQ(bundles.size(), 2u);
  // Adds -5 of currency 3 to the dearer bundle, beside the lines it already has, so a check of the
  // total or of the first line alone would let it through.
  bundles[1]->rewardGroupMessage->rewardedCurrency->currencyAmounts.push_back(
      New<GameCurrencyAmountMessage>(3, -5));
  StartClient();
  std::vector<std::string> names;
  for (const auto& item : Offered()) names.push_back(item->Name());
  EXPECT_EQ(names, std::vector<std::string>{"Lantern Light Bundle"});
}

// Bound again, as each start-up binds it, the manager lets its earlier list go: that one hears no
// later update.
TEST_F(RewardGroupBundlesTest, AManagerBoundAgainLeavesItsEarlierListDeaf) {
  StartClient();
  const auto manager = As<RewardGroupBundleManager>(RewardGroupManagerLocator::GetManager());
  ASSERT_TRUE(manager);
  // This reference keeps the first list alive after the manager has moved on to another, so that
  // it can still be asked at the end.
  const Ref<RewardGroupBundleList> first = manager->BundleList();
  ASSERT_TRUE(first->HasRewardGroupBundle("com.tarnix.glimmerhall.rewardbundle.1"));
  manager->InitGameContextModel(Context());
  // The update is an empty list, so whichever list hears it loses its bundles. The current one
  // must lose them, which proves that the update arrived, and the first must still have its own.
  DeliverModels({{"RewardGroupBundleList", New<RewardGroupBundleListMessage>()}});
  EXPECT_FALSE(
      manager->BundleList()->HasRewardGroupBundle("com.tarnix.glimmerhall.rewardbundle.1"));
  EXPECT_TRUE(first->HasRewardGroupBundle("com.tarnix.glimmerhall.rewardbundle.1"))
      << "it heard the update";
}

TEST_F(RewardGroupBundlesTest, AStoreThatSendsNoProductsGivesTheShopItsErrorAndOffersNothing) {
  StartClient();
  const auto store = CurrencyShop::StoreProductManager::Instance();
  // With the store asked again, the next request for items has to wait for the store's answer,
  // which the test gives by hand.
  store->RequestStoreProductList(nullptr, nullptr, true);  // the app store is asked again
  std::string outcome;
  RewardGroupManagerLocator::GetManager()->GetCurrencyShopItems(
      0, Closure([&](const ShopItems& offered) { outcome = std::to_string(offered.size()); }),
      Closure([&](const std::string& error) { outcome = error; }));
  // An answer without products ends the waiting request through its error callback before this
  // call returns, so the check needs no frames in between.
  store->RequestProductDataComplete({});
  EXPECT_EQ(outcome, "Invalid IAP request sent to the server.");

  // After the bundle list goes with the game's models, the shop is offered nothing, not a crash.
  outcome.clear();
  As<RewardGroupBundleManager>(RewardGroupManagerLocator::GetManager())->Dispose();
  RewardGroupManagerLocator::GetManager()->GetCurrencyShopItems(
      0, Closure([&](const ShopItems& offered) { outcome = std::to_string(offered.size()); }),
      Closure([&](const std::string& error) { outcome = error; }));
  EXPECT_TRUE(Testing::RunUntil([&] { return !outcome.empty(); }));
  // The text "0" can only come from the success callback with an empty list, so this is an answer
  // and not an error.
  EXPECT_EQ(outcome, "0");
}

TEST_F(RewardGroupBundlesTest, ABoughtBundleIsGrantedByTheServerAndReportsSuccess) {
  const auto social = Testing::FakeSocialSdk::Install();
  StartClient();
  (void)Social::FacebookHelper::Instance();
  Testing::RunFrames(2);
  // The check on logged events at the end passes on an empty list as well, so it means something
  // only if the social SDK was really up during the purchase.
  ASSERT_TRUE(Social::FacebookHelper::socialSdkInitialized());
  const int64_t coins = ServerBalance(1);
  const int64_t tickets = ServerBalance(3);
  const auto bundle = Offered().front();
  Core::StandInStore::SetAnswer(Core::StandInStoreAnswer::Purchased);
  std::string outcome;
  // All three endings write to one string in different words, so a failure or a cancel shows up in
  // the comparison with "Success" and doesn't leave the test waiting.
  bundle->Purchase(Closure([&](const std::string& message) { outcome = message; }),
                   Closure([&](const CurrencyShop::PurchaseFailure& failure) {
                     outcome = "error " + failure.error;
                   }),
                   Closure([&] { outcome = "cancel"; }));
  ASSERT_TRUE(Testing::RunUntil([&] { return !outcome.empty(); }));
  Settle();
  EXPECT_EQ(outcome, "Success");
  // Compared with the balance read before the purchase, so the player's starting amounts don't
  // matter.
  EXPECT_EQ(ServerBalance(1), coins + 3000);
  EXPECT_EQ(ServerBalance(3), tickets + 25);
  EXPECT_TRUE(std::ranges::none_of(social->appEvents, [](const std::string& event) {
    return event.starts_with("purchase");
  })) << "a bundle's purchase is not logged with the social network";
}

}  // namespace
}  // namespace Tarnix::RewardGroupBundles

#include "features/shop/reward_group_bundles/end_game_bundles.h"

namespace Tarnix::EndGameBundles {
namespace {

// Nothing registers the end-game bundles; given data, they answer each bundle's items.
TEST(EndGameBundlesTest, ABundlesItemsAreItsOwnAndAnUnknownBundleHasNone) {
  const auto model = New<EndGameBundleDictionary>();
  EXPECT_TRUE(model->ItemIdsInBundle(1).empty()) << "no data";
  auto bundle = New<EndGameBundleInfoMessage>();
  bundle->id = 7;
  bundle->bundleName = "Night owl";
  bundle->itemIds = {301, 302, 305};
  // Key 8 is present with a null message and key 9 is absent. Both must give an empty list, so a
  // lookup has to check the entry it finds as well as whether it finds one.
  model->SetData(New<EndGameBundleDictionaryMessage>(
      OrderedMap<int32_t, Ref<EndGameBundleInfoMessage>>{{7, bundle}, {8, nullptr}}));
  EXPECT_EQ(model->ItemIdsInBundle(7), (std::vector<int32_t>{301, 302, 305}));
  EXPECT_TRUE(model->ItemIdsInBundle(8).empty()) << "an empty entry";
  EXPECT_TRUE(model->ItemIdsInBundle(9).empty()) << "an unknown bundle";
}

}  // namespace
}  // namespace Tarnix::EndGameBundles
