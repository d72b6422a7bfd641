#include "features/shop/currency_group_bundles/currency_group_bundle.h"
#include "message_yaml/message_yaml.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::CurrencyGroupBundles {
namespace {

using CurrencyGroupBundlesTest = Testing::EngineTest;

TEST_F(CurrencyGroupBundlesTest, TheListKeepsTheLastBundleOfAProductAndItsLargestBonus) {
  EXPECT_FALSE(
      CurrencyGroupBundleFactory::GetCurrencyGroupBundleDataList()->GetDataForProductId("bundle.1"))
      << "nothing is registered: the null list";
  EXPECT_EQ(
      CurrencyGroupBundleFactory::GetCurrencyGroupBundleDataList()->GetMaxDisplayBonusAmount(), 1);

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
  EXPECT_EQ(list->GetMaxDisplayBonusAmount(), 1) << "bonuses of 0 and below";
  EXPECT_FALSE(list->GetDataForProductId("bundle.2"));

  CurrencyGroupBundleFactory::SetCurrencyGroupBundleDataList(list);
  EXPECT_EQ(CurrencyGroupBundleFactory::GetCurrencyGroupBundleDataList(), list);
  EXPECT_FALSE(New<CurrencyGroupBundleDataList>(nullptr)->GetDataForProductId("bundle.1"));
}

}  // namespace
}  // namespace Tarnix::CurrencyGroupBundles
