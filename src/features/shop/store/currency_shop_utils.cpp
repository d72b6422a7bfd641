#include "features/shop/store/currency_shop_utils.h"

#include "base/static.h"
#include "client/models/app_strings.h"
#include "features/shop/products/store_product.h"
#include "features/shop/store/currency_store_view_controller.h"
#include "features/shop/store/keys_store_view_controller.h"
#include "game_data/app_constants.h"
#include "game_data/currency/currency_cost.h"
#include "game_data/currency/currency_manager.h"
#include "ui/dialogs/message_dialog.h"

namespace Tarnix::Shop {
namespace {

/// The message of the last ask for a currency that no tab sells.
Static<Ref<UI::MessageViewController>> currencyNotFound;

bool CanSpend(int currencyId, int64_t amount) {
  return Currency::CurrencyManagerFactory::GetCurrencyManager()
             ->GetUserCurrency(currencyId)
             ->Amount() >= amount;
}

/// The first currency of the server's order whose first amount in the cost the player lacks; 0
/// when none. The order and the price both come from the server: each is walked once, so that two
/// long ones cost their lengths, not their product.
int LackedPriorityCurrency(const Currency::ICurrencyCost& cost) {
  const auto firstAmounts = Currency::FirstCurrencyAmounts(cost);
  for (const int id : Game::AppConstants::Instance()->CurrencyIdPriorityList()) {
    const auto* amount = firstAmounts.Find(id);
    if (amount && !CanSpend(id, (*amount)->Amount())) return id;
  }
  return 0;
}

/// The currency of the cost that the player lacks, the server's order first; 0 when none. An id
/// below 1 that the server's order puts first names no currency, so the cost's own order decides.
int LackedCurrency(const Currency::ICurrencyCost& cost) {
  if (const int id = LackedPriorityCurrency(cost); id >= 1) return id;
  for (const auto& amount : cost.CurrencyAmounts()) {
    if (!CanSpend(amount->CurrencyId(), amount->Amount())) return amount->CurrencyId();
  }
  return 0;
}

}  // namespace

bool CurrencyShopUtils::OpenCurrencyStoreForCostNotAfforded(const Currency::ICurrencyCost& cost) {
  const int lacked = LackedCurrency(cost);
  if (lacked < 1) return true;
  return OpenCurrencyStore(lacked);
}

bool CurrencyShopUtils::OpenCurrencyStore(int currencyId) {
  using CurrencyShop::CurrencyStoreViewController;
  if (CurrencyShop::CurrencyStoreViewModel().GetIndexForCurrencyId(currencyId) >= 0) {
    const auto store = CurrencyStoreViewController::ReuseOrMakeViewController(currencyId);
    const bool wasUp = store->UnderWay();
    CurrencyStoreViewController::Present(store, UI::ViewPresentation::Immediate);
    // Refused at once while another store is queued, loading or showing.
    return !wasUp && store->HowItEnded() != UI::ViewPresenter::Ending::Refused;
  }
  if (currencyId == Game::AppConstants::Instance()->KeysCurrencyId()) {
    // Refused at once while another keys store is queued, loading or showing.
    const auto keys = New<Game::Shop::KeysStoreViewController>();
    Game::Shop::KeysStoreViewController::Present(keys, UI::ViewPresentation::Immediate);
    return keys->HowItEnded() != UI::ViewPresenter::Ending::Refused;
  }
  // Said once while it is up or on its way: the ask of a second finger in the frame of the first
  // is its twin, and opens nothing.
  Ref<UI::MessageViewController>& told = *currencyNotFound;
  if (told && told->UnderWay()) return false;
  const auto strings = Core::AppStrings::Instance();
  told = UI::MessageViewController::Present(
      {.header = strings->StringForKey("GENERAL_TEXT:ERROR_MESSAGE_HEADER"),
       .message = strings->StringForKey("CURRENCY_SHOP_UTIL:CURRENCY_NOT_FOUND"),
       .positiveButtonText = strings->StringForKey("GENERAL_TEXT:OK")},
      UI::ViewPresentation::Immediate);
  return true;
}

void CurrencyShopUtils::PresentNotEnoughCurrencyMessage(bool mayHaveCharged) {
  const auto strings = Core::AppStrings::Instance();
  UI::MessageViewController::Present(
      {.header = strings->StringForKey("CURRENCY_SHOP:ERROR:HEADER"),
       // A purchase that the store refused cost nothing; one that it may have charged for is kept
       // until the server grants it.
       .message = strings->StringForKey(mayHaveCharged ? "CURRENCY_SHOP:ERROR:BODY"
                                                       : "CURRENCY_SHOP:ERROR:NOT_CHARGED:BODY"),
       .positiveButtonText = strings->StringForKey("CURRENCY_SHOP:ERROR:CONTINUE_BUTTON:LABEL"),
       .showCloseButton = true},
      UI::ViewPresentation::Immediate);
}

}  // namespace Tarnix::Shop
