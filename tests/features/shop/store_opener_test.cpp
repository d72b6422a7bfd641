#include <gtest/gtest.h>

#include "game_data/navigation/store_locator.h"

namespace Tarnix::Shop {
namespace {

class CountingOpener final : public Game::IStoreOpener {
 public:
  void OpenCurrencyStore(int currencyId, UI::ViewPresentation) override { opened = currencyId; }
  bool OpenCurrencyStoreForCostNotAfforded(const Currency::ICurrencyCost&) override { return true; }
  void OpenKeysStore(UI::ViewPresentation) override {}
  int opened = 0;
};

// The economy opens the stores only through the locator, so the shop must be there without
// anyone installing it, and a test's own opener must not outlive the test.
TEST(StoreLocator, TheShopIsRegisteredAndAnInstalledOpenerTakesItsPlace) {
  EXPECT_FALSE(Is<Game::NullStoreOpener>(Game::StoreLocator::Get()));
  const auto counting = New<CountingOpener>();
  Game::StoreLocator::Set(counting);
  Game::StoreLocator::Get()->OpenCurrencyStore(2, UI::ViewPresentation::Immediate);
  EXPECT_EQ(counting->opened, 2);
}

TEST(StoreLocator, ANewTestFindsTheShopAgain) {
  EXPECT_FALSE(Is<CountingOpener>(Game::StoreLocator::Get()));
  EXPECT_FALSE(Is<Game::NullStoreOpener>(Game::StoreLocator::Get()));
}

}  // namespace
}  // namespace Tarnix::Shop
