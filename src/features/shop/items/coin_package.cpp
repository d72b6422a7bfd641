/*
 * Sells coins for gems within a single call: it takes the price, adds the coins, queues an event
 * for the purchase and then reports success.
 */
#include "features/shop/items/coin_package.h"

#include "client/i_change_event_controller.h"
#include "client/models/app_strings.h"
#include "features/economy/currency/legacy_currency_manager.h"
#include "protocol/messages/change_events/items/item_events.gen.h"

namespace Tarnix::CurrencyShop {

using namespace Currency;

std::string CoinPackage::PriceString() const {
  return ToText(Price(), "n0");
}

std::string CoinPackage::PriceCurrencyName() const {
  return Core::AppStrings::Instance()->StringForKey("FAVOR:CURRENCY");
}

void CoinPackage::Purchase(PurchaseSuccessCallback successCallback,
                           PurchaseErrorCallback errorCallback, PurchaseCancelCallback) {
  const auto currencies = LegacyCurrencyManagerFactory::GetCurrencyManager();
  // Spending comes first and decides the rest: when it is refused, no coins are added and no event
  // is queued.
  if (!currencies->SpendCurrency(Price(), CurrencyType::FAVORPOINTS)) {
    errorCallback(PurchaseErrorMsg);
    return;
  }
  currencies->AddCurrency(RewardAmount(), CurrencyType::CASH);
  Core::QueueEvent(New<BuyItemChangeEventMessage>(ItemId(), 1));
  // Called last, so a listener that reads the balance finds the coins already added.
  successCallback(Format("Got {0} coins. Spent {1} gems", RewardAmount(), PriceString()));
}

}  // namespace Tarnix::CurrencyShop
