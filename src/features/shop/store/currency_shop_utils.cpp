#include "features/shop/store/currency_shop_utils.h"

#include "client/models/app_strings.h"
#include "features/shop/store/keys_store_view_controller.h"
#include "game/data/app_constants.h"
#include "game/data/currency/currency_cost.h"
#include "game/data/currency/currency_manager.h"
#include "ui/dialogs/message_dialog.h"

namespace Tarnix::Shop {
namespace {

void TellWhatIsMissing(const std::string& currencyName) {
  const auto strings = Core::AppStrings::Instance();
  UI::MessageViewController::Present(
      {.header = strings->StringForKey("CURRENCY_STORE:NOT_ENOUGH:HEADER"),
       .message = strings->StringForKey("CURRENCY_STORE:NOT_ENOUGH:TEXT", currencyName)});
}

bool CanSpend(int currencyId, int64_t amount) {
  return Currency::CurrencyManagerFactory::GetCurrencyManager()
             ->GetUserCurrency(currencyId)
             ->Amount() >= amount;
}

/// The currency of the cost that the player lacks, the server's order first; 0 when none.
int LackedCurrency(const Currency::ICurrencyCost& cost) {
  const auto amounts = cost.CurrencyAmounts();
  for (const int id : Game::AppConstants::Instance()->CurrencyIdPriorityList()) {
    for (const auto& amount : amounts) {
      if (amount->CurrencyId() == id && !CanSpend(id, amount->Amount())) return id;
    }
  }
  for (const auto& amount : amounts) {
    if (!CanSpend(amount->CurrencyId(), amount->Amount())) return amount->CurrencyId();
  }
  return 0;
}

}  // namespace

void CurrencyShopUtils::OpenCurrencyStoreForCostNotAfforded(const Currency::ICurrencyCost& cost) {
  const int lacked = LackedCurrency(cost);
  if (lacked < 1) return;
  // TODO(shop): the store of that currency. While it is closed, the player learns what is short.
  const auto currency = Currency::CurrencyManagerFactory::GetCurrencyManager()->GetCurrency(lacked);
  TellWhatIsMissing(currency ? currency->Name() : std::string());
}

void CurrencyShopUtils::OpenCurrencyStore(int currencyId) {
  // Asked for by the player, who may well have plenty: the store itself, or its keys store.
  // TODO(shop): only a currency that the store model has a tab for; others get
  // "CURRENCY_SHOP_UTIL:CURRENCY_NOT_FOUND".
  if (currencyId == Game::AppConstants::Instance()->KeysCurrencyId()) {
    Game::Shop::KeysStoreViewController::Present(New<Game::Shop::KeysStoreViewController>(),
                                                 UI::ViewPresentation::Immediate);
    return;
  }
  Game::Shop::CurrencyStoreViewController::Present(
      Game::Shop::CurrencyStoreViewController::ReuseOrMakeViewController(currencyId),
      UI::ViewPresentation::Immediate);
}

}  // namespace Tarnix::Shop
