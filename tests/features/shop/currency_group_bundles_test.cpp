#include <algorithm>

#include "features/economy/rewards/reward_descriptor.h"
#include "features/shop/currency_group_bundles/currency_group_bundle.h"
#include "features/shop/products/store_product_manager.h"
#include "features/social/gateway/facebook_helper.h"
#include "message_yaml/message_yaml.h"
#include "platform/billing/stand_in_store.h"
#include "tests/features/shop/store_client_test.h"
#include "tests/support/engine/engine_test.h"
#include "tests/support/social/fake_social_sdk.h"

namespace Tarnix::CurrencyGroupBundles {
namespace {

using CurrencyGroupBundlesTest = Testing::EngineTest;

TEST_F(CurrencyGroupBundlesTest, TheListKeepsTheLastBundleOfAProductAndItsLargestBonus) {
  EXPECT_FALSE(
      CurrencyGroupBundleFactory::GetCurrencyGroupBundleDataList()->GetDataForProductId("bundle.1"))
      << "nothing is registered: the null list";
  EXPECT_EQ(
      CurrencyGroupBundleFactory::GetCurrencyGroupBundleDataList()->GetMaxDisplayBonusAmount(), 1);

  // Both entries name one product, and the later one, bundle 2, wins the lookup. Inside that
  // bundle currency 1 is listed twice, and there the first amount counts: 500, neither 9 nor the
  // sum of 509.
  const auto list =
      New<CurrencyGroupBundleDataList>(MessageYaml::Parse<CurrencyGroupBundleDataListMessage>(R"(
        values:
          - {bundleId: 1, storeProductId: bundle.1, displayBonusAmount: -5}
          - bundleId: 2
            storeProductId: bundle.1
            displayBonusAmount: 0
            salePercentage: 30
            currencyAmounts: {currencyAmounts: [{currencyId: 1, amount: 500}, {currencyId: 1, amount: 9}]}
      )"));
  const auto bundle = list->GetDataForProductId("bundle.1");
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->BundleId(), 2);
  EXPECT_EQ(bundle->AmountForCurrencyId(1), 500);
  EXPECT_EQ(bundle->AmountForCurrencyId(2), 0);
  // The larger of -5 and 0 is 0, yet the answer is 1, the same floor that the null list gives.
  EXPECT_EQ(list->GetMaxDisplayBonusAmount(), 1) << "bonuses of 0 and below";
  EXPECT_FALSE(list->GetDataForProductId("bundle.2"));

  // Registering comes after the null list checks above, which need a factory that holds no list
  // yet.
  CurrencyGroupBundleFactory::SetCurrencyGroupBundleDataList(list);
  EXPECT_EQ(CurrencyGroupBundleFactory::GetCurrencyGroupBundleDataList(), list);
  EXPECT_FALSE(New<CurrencyGroupBundleDataList>(nullptr)->GetDataForProductId("bundle.1"));
}

class CurrencyGroupBundleShopItemTest : public CurrencyShop::StoreClientTest {
 protected:
  void TearDown() override {
    Testing::FakeSocialSdk::Current() = nullptr;
    Core::StandInStore::SetAnswer(Core::StandInStoreAnswer::Ask);
    StoreClientTest::TearDown();
  }

  /// A bundle of 500 coins and 20 tickets at 30% off, sold as the store's bag of gems.
  Ref<CurrencyGroupBundleShopItem> Bundle() {
    // Success and failure both set the flag, so a failed request ends the wait at once and shows
    // up as a missing product below. The callbacks hold a reference to this local, so the wait
    // must stay in this scope.
    bool answered = false;
    CurrencyShop::StoreProductManager::Instance()->RequestStoreProductList(
        Closure([&answered](const CurrencyShop::StoreProducts&) { answered = true; }),
        Closure([&answered] { answered = true; }));
    EXPECT_TRUE(Testing::RunUntil([&] { return answered; }));
    const auto product = CurrencyShop::StoreProductManager::Instance()->ProductForProductId(kBag);
    EXPECT_TRUE(product);
    return New<CurrencyGroupBundleShopItem>(
        New<CurrencyGroupBundleData>(MessageYaml::Parse<CurrencyGroupBundleDataMessage>(R"(
          bundleId: 4
          storeProductId: com.tarnix.glimmerhall.favor.2
          salePercentage: 30
          bannerType: 2
          currencyAmounts: {currencyAmounts: [{currencyId: 1, amount: 500}, {currencyId: 3, amount: 20}]}
        )")),
        product);
  }

  // The YAML in Bundle() spells this id out again, as a raw string can't take the constant. Change
  // both together, or the item pairs the bundle with another product.
  static constexpr char kBag[] = "com.tarnix.glimmerhall.favor.2";
};

TEST_F(CurrencyGroupBundleShopItemTest, ABundleShowsItsProductAndGivesItsAmountsInOneReward) {
  StartClient();
  const auto bundle = Bundle();
  EXPECT_EQ(bundle->Name(),
            CurrencyShop::StoreProductManager::Instance()->ProductForProductId(kBag)->Title());
  EXPECT_EQ(bundle->PriceString(), "$4.99");
  EXPECT_EQ(bundle->ProductId(), kBag);
  EXPECT_EQ(bundle->Discount(), 30);
  EXPECT_EQ(bundle->BannerType(), CurrencyShop::StoreProductBannerType::MostPopular);
  EXPECT_EQ(bundle->ProductType(), CurrencyShop::StoreProductType::CurrencyGroupBundle);
  // The item itself counts as one reward of no currency, and the 30% sale doesn't change that
  // count. The 500 and the 20 are found in the reward descriptor instead.
  EXPECT_EQ(bundle->RewardType(), Currency::CurrencyType::NONE);
  EXPECT_EQ(bundle->RewardAmount(), 1);
  EXPECT_EQ(bundle->RewardAmountBeforeSale(), 1);
  EXPECT_EQ(bundle->ItemId(), 0);
  EXPECT_EQ(bundle->Image(), "");
  EXPECT_EQ(bundle->PriceImage(), "");

  const auto descriptors = bundle->RewardDescriptors();
  ASSERT_EQ(descriptors.size(), 1u);
  const auto amounts = descriptors.front()->GetCurrencyReward()->CurrencyAmounts();
  ASSERT_EQ(amounts.size(), 2u);
  EXPECT_EQ(amounts[0]->CurrencyId(), 1);
  EXPECT_EQ(amounts[0]->Amount(), 500);
  EXPECT_EQ(amounts[1]->CurrencyId(), 3);
  EXPECT_EQ(amounts[1]->Amount(), 20);
}

// A bought bundle reports success with no message (not the "1" of its reward amount), and nothing
// of it goes to the social network; the store's cancel and error reach the caller's own callbacks.
TEST_F(CurrencyGroupBundleShopItemTest, ABoughtBundleSucceedsWithoutAMessageAndIsNotLogged) {
  const auto social = Testing::FakeSocialSdk::Install();
  StartClient();
  (void)Social::FacebookHelper::Instance();
  Testing::RunFrames(2);
  // Without a running SDK the check for purchase events at the end would pass with nothing tested.
  ASSERT_TRUE(Social::FacebookHelper::socialSdkInitialized());
  const auto bundle = Bundle();

  const struct {
    Core::StandInStoreAnswer answer;
    const char* heard;
  } kCases[] = {
      {Core::StandInStoreAnswer::Purchased, "success ''"},
      {Core::StandInStoreAnswer::Cancelled, "cancel"},
      {Core::StandInStoreAnswer::Error, "error"},
  };
  for (const auto& [answer, heard] : kCases) {
    Core::StandInStore::SetAnswer(answer);
    std::string outcome;
    bundle->Purchase(
        Closure([&](const std::string& message) { outcome = "success '" + message + "'"; }),
        Closure([&](const CurrencyShop::PurchaseFailure&) { outcome = "error"; }),
        Closure([&] { outcome = "cancel"; }));
    // The quotes in "success ''" make the outcome non-empty even for an empty message, so this
    // wait ends. Settling afterwards gives a second, late callback the chance to overwrite the
    // outcome and fail the comparison.
    ASSERT_TRUE(Testing::RunUntil([&] { return !outcome.empty(); })) << heard;
    Settle();
    EXPECT_EQ(outcome, heard);
  }
  EXPECT_TRUE(std::ranges::none_of(
      social->appEvents, [](const std::string& event) { return event.starts_with("purchase"); }));
}

}  // namespace
}  // namespace Tarnix::CurrencyGroupBundles
