#pragma once

namespace Tarnix::Currency {
class ICurrencyCost;
}

namespace Tarnix::Shop {

/// The ways into the currency store: from a price that the player can't pay, and from a button
/// that asks for it.
namespace CurrencyShopUtils {
/// For the currency of the cost that the player lacks; nothing when none is lacking.
void OpenCurrencyStoreForCostNotAfforded(const Currency::ICurrencyCost& cost);
void OpenCurrencyStore(int currencyId);
/// The store's own message that a price can't be paid, over whatever shows.
void PresentNotEnoughCurrencyMessage();
}  // namespace CurrencyShopUtils

}  // namespace Tarnix::Shop
