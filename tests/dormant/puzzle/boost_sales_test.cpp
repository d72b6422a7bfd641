/*
 * Drives the boost sale manager with handmade packages, a settable gem balance and a clock moved
 * to small round times. Asking for the time left is what starts a sale: the manager stores its end
 * in the player's record under the package id and sends a change event, which the journal keeps as
 * a line of text. The tests therefore check three things together: the answer, the stored end and
 * the journal. The locators and the player's record must be set before a manager is asked, which
 * SetUp does.
 */
#include "dormant/puzzle/boost_sales/boost_sales.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "base/format.h"
#include "client/i_change_event_controller.h"
#include "core/time/time_utils.h"
#include "dormant/puzzle/user/puzzle_user_info.h"
#include "features/economy/currency/legacy_currency_manager.h"
#include "protocol/messages/change_events/offer_events.gen.h"
#include "tests/support/client/change_event_journal.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Items {
namespace {

/// Keeps the boost events as "sale 4 at 1000" and "bought 4 for 50 (sale)".
class BoostSaleJournal final : public Testing::ChangeEventJournal {
 public:
  // Events of other types are dropped, so the number of lines counts sale starts and purchases
  // only. A sale line also ends with the gem balance that the event carried, as in "sale 6 at 1000
  // with 30".
  void AddChangeEvent(Ref<IChangeEvent> changeEvent) override {
    if (const auto sale = As<BoostLimitedTimeSaleTriggeredChangeEventMessage>(changeEvent)) {
      lines.push_back(Format("sale {0} at {1} with {2}", sale->packageId, sale->triggerTime,
                             sale->currentGems));
    } else if (const auto bought = As<BoostPackagePurchasedChangeEventMessage>(changeEvent)) {
      lines.push_back(Format("bought {0} for {1}{2}", bought->packageId, bought->gemsCharged,
                             bought->isLimitedTimeSale ? " (sale)" : ""));
    }
  }
};

// Gives the same balance for every currency and never spends any of it, so a test's gems change
// only when the test sets them.
class BoostSaleGems final : public Currency::ILegacyCurrencyManager {
 public:
  int gems = 0;
  bool CheckIfUserCanAfford(int cost, Currency::CurrencyType) const override {
    return gems >= cost;
  }
  // Goes negative when the balance is more than the cost: 50 against 80 gems gives -30.
  int CurrencyMissing(int cost, Currency::CurrencyType) const override { return cost - gems; }
  bool SpendCurrency(int, Currency::CurrencyType) override { return false; }
  void AddCurrency(int, Currency::CurrencyType) override {}
  int CurrencyAmount(Currency::CurrencyType) const override { return gems; }
  void Dispose() override {}
  Core::QzEvent<Currency::CurrencyType>& OnUserCurrencyChanged() override { return changed; }
  std::string FormatCurrencyString(int amount) const override { return std::to_string(amount); }
  Core::QzEvent<Currency::CurrencyType> changed;
};

// Every package belongs to boost 2 and costs 50. A sale length of 0 means no timed sale, and empty
// criteria let a sale start for any balance.
Ref<BoostSalePackageMessage> Package(int id, int quantity, int64_t saleLength, bool active = true,
                                     std::vector<int32_t> criteria = {}) {
  auto package = New<BoostSalePackageMessage>();
  package->id = id;
  package->boostId = 2;
  package->quantity = quantity;
  package->salePrice = 50;
  package->saleLength = saleLength;
  package->isActive = active;
  package->saleCriteria = std::move(criteria);
  return package;
}

class BoostSalesTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Core::ChangeEventControllerLocator::Set(journal);
    Currency::LegacyCurrencyManagerFactory::SetCurrencyManager(gems);
    // The tests keep this same record in puzzleUser, so they can read the ends that the manager
    // stores and plant ends of their own.
    Puzzle::PuzzleUserInfo::Instance()->SetData(puzzleUser);
  }
  void TearDown() override {
    // The user info is a singleton, so without this the record and its stored sale ends would
    // reach the next test.
    Puzzle::PuzzleUserInfo::Instance()->Dispose();
    EngineTest::TearDown();
  }

  // Shifts the clock instead of stopping it: at a real time of 1,700,000,000 AtTime(1000) sets a
  // skew of -1,699,999,000, and seconds go on passing from there. A check made after some work may
  // thus be a second off.
  void AtTime(int64_t now) { Core::TimeUtils::SetTimeSkew(now - Core::TimeUtils::UnixTime()); }

  Ref<BoostSaleManager> Manager(std::vector<Ref<BoostSalePackageMessage>> packages) {
    auto data = New<BoostSalePackageListMessage>();
    data->values = std::move(packages);
    auto manager = New<BoostSaleManager>();
    manager->HandleDataUpdated(data);
    return manager;
  }

  Ref<BoostSaleJournal> journal = New<BoostSaleJournal>();
  Ref<BoostSaleGems> gems = New<BoostSaleGems>();
  Ref<PuzzleUserInfoMessage> puzzleUser = New<PuzzleUserInfoMessage>();
};

TEST_F(BoostSalesTest, PackagesComeSmallestFirstAndOnlyActiveOnes) {
  // Package 4 has the smallest quantity and would come first if inactive packages were listed.
  const auto manager =
      Manager({Package(1, 10, 0), Package(2, 3, 0), Package(3, 5, 0), Package(4, 1, 0, false)});
  EXPECT_EQ(BoostSaleManager::Instance(), manager);
  std::vector<int> quantities;
  for (const auto& package : manager->SalePackagesForBoostId(2)) {
    quantities.push_back(package->Quantity);
  }
  EXPECT_EQ(quantities, (std::vector<int>{3, 5, 10}));
  EXPECT_TRUE(manager->SalePackagesForBoostId(9).empty());
  EXPECT_FALSE(manager->AnyLimitedTimeSaleAvailable(2, 1, false)) << "no package has a sale";
}

// The sale asked for at 1000 ends at 1000 + 3600 = 4600. At 1600 it has 3000 left and sends no
// second event. At 5000 it is over, so the next question starts another, which ends at 8600.
TEST_F(BoostSalesTest, ASaleStartsWhenFirstAskedRunsItsLengthAndStartsAgainAfterItEnds) {
  const auto manager = Manager({Package(4, 5, 3600)});
  const auto& package = *manager->SalePackages()[0];
  AtTime(1000);
  EXPECT_EQ(manager->TimeLeftForLimitedTimeSale(package, 7, true), 3600);
  EXPECT_EQ(puzzleUser->boostSaleData->data[4], 4600);
  AtTime(1600);
  EXPECT_NEAR(manager->TimeLeftForLimitedTimeSale(package, 7, true), 3000, 1);
  EXPECT_TRUE(manager->AnyLimitedTimeSaleAvailable(2, 7, true));
  EXPECT_EQ(journal->lines, std::vector<std::string>{"sale 4 at 1000 with 0"});

  AtTime(5000);
  EXPECT_EQ(manager->TimeLeftForLimitedTimeSale(package, 7, true), 3600);
  EXPECT_EQ(puzzleUser->boostSaleData->data[4], 8600);
  manager->QueueBoostPackagePurchasedChangeEvent(package, 50, 7, true);
  EXPECT_EQ(journal->lines.back(), "bought 4 for 50 (sale)");
  // Two sale starts and one purchase: buying while a sale runs doesn't start another.
  EXPECT_EQ(journal->lines.size(), 3u);
}

TEST_F(BoostSalesTest, AServedEndOrLengthAtTheEndsOfTimeNeitherWrapsNorRestartsTheSale) {
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  const auto manager = Manager({Package(4, 5, 3600), Package(5, 6, kMax)});
  AtTime(1000);
  // An end stored long before the epoch is a sale that ended: a new one starts.
  puzzleUser->boostSaleData->data[4] = kMin;
  // Taking 1000 from the lowest 64-bit number would wrap to a huge positive time left, and the
  // long ended sale would seem to be running.
  EXPECT_EQ(manager->TimeLeftForLimitedTimeSale(*manager->SalePackages()[0], 7, true), 3600);
  EXPECT_EQ(puzzleUser->boostSaleData->data[4], 4600);

  // A sale as long as time itself ends at the end of time, and runs on when asked again.
  const auto& endless = *manager->SalePackages()[1];
  // The end, 1000 + kMax, doesn't fit in 64 bits, so it is held at kMax. A wrapped end would lie
  // in the past, and each question would start the sale again.
  EXPECT_EQ(manager->TimeLeftForLimitedTimeSale(endless, 7, true), kMax);
  EXPECT_EQ(puzzleUser->boostSaleData->data[5], kMax);
  AtTime(1600);
  EXPECT_GT(manager->TimeLeftForLimitedTimeSale(endless, 7, true), 0);
  EXPECT_EQ(journal->lines.size(), 2u) << "one start for each package";
}

TEST_F(BoostSalesTest, ASaleForThoseWhoCantPayWaitsUntilThePlayerIsShort) {
  const auto manager = Manager({Package(4, 5, 3600, true, {1}), Package(5, 6, 0)});
  const auto& shortOnly = *manager->SalePackages()[0];
  const auto& endless = *manager->SalePackages()[1];
  AtTime(1000);
  // The package costs 50, so 80 gems cover it and the sale holds back. With 30 the player is short
  // and the same question starts it.
  gems->gems = 80;
  EXPECT_EQ(manager->TimeLeftForLimitedTimeSale(shortOnly, 1, false), 0);
  EXPECT_TRUE(journal->lines.empty());
  gems->gems = 30;
  EXPECT_EQ(manager->TimeLeftForLimitedTimeSale(shortOnly, 1, false), 3600);

  // Despite the variable's name, this package has a sale length of 0. It never has time left, and
  // its purchase is journaled without a sale mark or a start.
  EXPECT_EQ(manager->TimeLeftForLimitedTimeSale(endless, 1, false), 0);
  manager->QueueBoostPackagePurchasedChangeEvent(endless, 50, 1, false);
  EXPECT_EQ(journal->lines.back(), "bought 5 for 50");

  // A package that qualifies with no sale running starts one before it is bought.
  journal->lines.clear();
  const auto fresh = Manager({Package(6, 2, 600)});
  // The clock still stands at about 1000 and the balance at 30, which is where the first line gets
  // its numbers. The purchase shows the 20 passed in, not the package's own price of 50.
  fresh->QueueBoostPackagePurchasedChangeEvent(*fresh->SalePackages()[0], 20, 1, false);
  EXPECT_EQ(journal->lines,
            (std::vector<std::string>{"sale 6 at 1000 with 30", "bought 6 for 20 (sale)"}));
}

TEST_F(BoostSalesTest, WithoutThePlayersRecordNoSaleStarts) {
  // This takes away the record that SetUp gave. With nowhere to store an end, a sale would start
  // anew at each question, so none may start. TearDown disposes of the user info again, so a
  // second disposal has to be harmless.
  Puzzle::PuzzleUserInfo::Instance()->Dispose();
  const auto manager = Manager({Package(4, 5, 3600)});
  EXPECT_EQ(manager->TimeLeftForLimitedTimeSale(*manager->SalePackages()[0], 1, false), 0);
  EXPECT_TRUE(journal->lines.empty());
}

}  // namespace
}  // namespace Tarnix::Items
