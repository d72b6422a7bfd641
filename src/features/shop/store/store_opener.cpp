// The shop's own way into its stores for the code below it, registered with the game's
// StoreLocator.
#include "features/shop/store/currency_shop_utils.h"
#include "features/shop/store/currency_store_view_controller.h"
#include "features/shop/store/keys_store_view_controller.h"
#include "game_data/navigation/store_locator.h"

namespace Tarnix::Shop {
namespace {

// Turns the locator's requests into calls on the shop's controllers, so that callers need to know
// no more than the interface. It holds no state of its own.
class StoreOpener final : public Game::IStoreOpener {
 public:
  void OpenCurrencyStore(int currencyId, UI::ViewPresentation type) override {
    using CurrencyShop::CurrencyStoreViewController;
    CurrencyStoreViewController::Present(
        CurrencyStoreViewController::ReuseOrMakeViewController(currencyId), type);
  }

  bool OpenCurrencyStoreForCostNotAfforded(const Currency::ICurrencyCost& cost) override {
    return CurrencyShopUtils::OpenCurrencyStoreForCostNotAfforded(cost);
  }

  void OpenKeysStore(UI::ViewPresentation type) override {
    using Game::Shop::KeysStoreViewController;
    // A new controller each time; if a keys store already waits or shows, Present refuses this
    // one.
    KeysStoreViewController::Present(New<KeysStoreViewController>(), type);
  }
};

// Nothing refers to this object by name: constructing it at start-up does the registering.
const Game::StoreLocator::Registration<StoreOpener> kOpener;

}  // namespace
}  // namespace Tarnix::Shop
