#include "features/economy/currency/currency_converter.h"

#include <limits>

#include "base/errors.h"
#include "features/economy/currency/user_currency_manager.h"
#include "tests/support/client/client_test.h"
#include "tests/support/client/shared_constants_editor.h"

namespace Tarnix::Currency {
namespace {

constexpr int kCoins = 1;
constexpr int kGems = 2;
constexpr int kTickets = 3;

/// Against the sample rates: 100 coins a gem from level 1 and 125 from level 10, 4 tickets a gem.
class CurrencyConverterTest : public Testing::ClientTest {
 protected:
  void LoadModels(Core::GameContextController& context) override {
    const auto manager = New<CurrencyManager>();
    manager->InitGameContextModel(context);
    CurrencyManagerFactory::SetCurrencyManager(manager);
  }

  void SetUp() override {
    ClientTest::SetUp();
    StartClient();
  }

  static void UseCurve(std::vector<std::pair<int, int>> points) {
    SharedConstantsMessage& constants = Testing::EditSharedConstants();
    constants.useCurvedProratedFertilizeCost = true;
    constants.proratedFertilizeCostParameters = New<IntToIntDictionaryMessage>();
    for (const auto& [seconds, cost] : points)
      constants.proratedFertilizeCostParameters->data[seconds] = cost;
  }

  static int64_t Balance(int id) {
    return CurrencyManagerFactory::GetCurrencyManager()->GetUserCurrency(id)->Amount();
  }

  Ref<ICurrencyConverter> converter = CurrencyConverterFactory::GetFactory();
};

TEST_F(CurrencyConverterTest, ALinearSpeedUpRoundsOnlyTheProductUp) {
  Testing::EditSharedConstants().useCurvedProratedFertilizeCost = false;
  struct Case {
    int maturity, base, secondsLeft, interval, cost;
  };
  for (const Case& row : {
           Case{3600, 30, 1800, 600, 15},
           Case{3600, 30, 1801, 600, 16},
           Case{10, 10, 5, 0, 5},  // an interval below 1 counts as 1
           Case{10, 10, 5, -3, 5},
           Case{0, 30, 1800, 600, 0},
           Case{3600, 30, -600, 600, 0},  // never below nothing
           // A product past the int range costs the most there is, not a wrapped or free price.
           Case{1, 2'000'000'000, 2'000'000'000, 1, std::numeric_limits<int>::max()},
           Case{1, 2'000'000'000, -2'000'000'000, 1, 0},
       }) {
    EXPECT_EQ(
        converter->ProratedFertilizeCost(row.maturity, row.base, row.secondsLeft, row.interval),
        row.cost)
        << row.maturity << " " << row.secondsLeft << " " << row.interval;
  }
}

TEST_F(CurrencyConverterTest, ACurvedSpeedUpFollowsTheServersPoints) {
  UseCurve({{600, 10}, {3600, 40}});
  for (const auto& [secondsLeft, cost] :
       std::vector<std::pair<int, int>>{{100, 10}, {600, 10}, {2100, 25}, {3600, 40}, {5000, 40}}) {
    EXPECT_EQ(converter->ProratedFertilizeCost(3600, 999, secondsLeft, 1), cost) << secondsLeft;
  }
  // Past its time a building costs nothing to finish, also at the far end of the seconds.
  for (const int secondsLeft : {-100, -2'000'000'000, std::numeric_limits<int>::min()})
    EXPECT_EQ(converter->ProratedFertilizeCost(3600, 999, secondsLeft, 1), 0) << secondsLeft;
  // The maturity still decides whether there is anything to pay.
  EXPECT_EQ(converter->ProratedFertilizeCost(0, 999, 2100, 1), 0);
  UseCurve({});
  EXPECT_EQ(converter->ProratedFertilizeCost(3600, 999, 2100, 1), 0);
  // From the far point at the end of time to one just before it, the slope is steep enough to
  // carry a time long before both past what an int holds: the most there is, as the linear price.
  UseCurve({{std::numeric_limits<int>::max() - 1, 2}});
  EXPECT_EQ(converter->ProratedFertilizeCost(3600, 999, 0, 1), std::numeric_limits<int>::max());
}

TEST_F(CurrencyConverterTest, AMissingAmountIsPricedInWholeGemsAtThePlayersLevel) {
  EXPECT_EQ(converter->GetFavorExchangeForCurrencyAtLevel(11, kTickets, 1, 0), 3);
  EXPECT_EQ(converter->GetFavorExchangeForCurrencyAtLevel(11, kTickets, 1, 1), 3);
  EXPECT_EQ(converter->GetFavorExchangeForCurrencyAtLevel(11, kTickets, 1, 10), 10);
  EXPECT_EQ(converter->GetFavorExchangeForCurrencyAtLevel(250, kCoins, 9, 0), 3);
  EXPECT_EQ(converter->GetFavorExchangeForCurrencyAtLevel(250, kCoins, 10, 0), 2);
  EXPECT_EQ(converter->GetFavorExchangeForCurrencyAtLevel(250, kCoins, 0, 0), 0);  // no rate
}

TEST_F(CurrencyConverterTest, AnExchangeSpendsTheGemsAndGrantsTheAmountOrChangesNothing) {
  const int64_t gems = Balance(kGems);
  const int64_t tickets = Balance(kTickets);
  ASSERT_GT(gems, 0);

  const int64_t affordable = gems * 4;
  EXPECT_TRUE(converter->ExchangeCurrency(affordable, kTickets, 1, 0));
  EXPECT_EQ(Balance(kGems), 0);
  EXPECT_EQ(Balance(kTickets), tickets + affordable);

  EXPECT_FALSE(converter->ExchangeCurrency(1, kTickets, 1, 0));
  EXPECT_EQ(Balance(kTickets), tickets + affordable);
}

TEST_F(CurrencyConverterTest, AnAmountThatCannotBeGrantedIsNoExchange) {
  // A negative amount is refused by the balance it would go to: priced at nothing, as with no
  // rate, it must not be reported as exchanged.
  const int64_t gems = Balance(kGems);
  const int64_t coins = Balance(kCoins);
  EXPECT_FALSE(converter->ExchangeCurrency(-250, kCoins, 0, 0));  // no rate
  EXPECT_FALSE(converter->ExchangeCurrency(-250, kCoins, 1, 0));
  EXPECT_EQ(Balance(kGems), gems);
  EXPECT_EQ(Balance(kCoins), coins);
}

TEST_F(CurrencyConverterTest, TheLegacyPackageConverterRefusesEveryPrice) {
  const auto packages = CurrencyPackageConverterFactory::GetCurrencyPackageConverter();
  EXPECT_THROW(packages->FavorCostForCurrency(5, CurrencyType::CASH), NotImplementedError);
  EXPECT_THROW(packages->RewardAmountForCurrency(5, CurrencyType::CASH), NotImplementedError);
  EXPECT_THROW(packages->PurchaseListForCurrency(5, CurrencyType::CASH), NotImplementedError);
}

}  // namespace
}  // namespace Tarnix::Currency
