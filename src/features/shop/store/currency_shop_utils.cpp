#include "features/shop/store/currency_shop_utils.h"

#include "client/models/app_strings.h"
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

}  // namespace

void CurrencyShopUtils::OpenCurrencyStoreForCostNotAfforded(const Currency::ICurrencyCost& cost) {
  const auto currencies = Currency::CurrencyManagerFactory::GetCurrencyManager();
  for (const auto& amount : cost.CurrencyAmounts()) {
    if (currencies->GetUserCurrency(amount->CurrencyId())->Amount() < amount->Amount()) {
      return OpenCurrencyStore(amount->CurrencyId());
    }
  }
  if (!cost.CurrencyAmounts().empty()) OpenCurrencyStore(cost.CurrencyAmounts()[0]->CurrencyId());
}

void CurrencyShopUtils::OpenCurrencyStore(int currencyId) {
  const auto currency =
      Currency::CurrencyManagerFactory::GetCurrencyManager()->GetCurrency(currencyId);
  TellWhatIsMissing(currency->Name());
}

}  // namespace Tarnix::Shop
