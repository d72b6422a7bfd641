#pragma once

namespace Tarnix::Currency {
class ICurrencyCost;
}

namespace Tarnix::Shop {

/// The ways into the currency store from a price that the player can't pay.
// TODO(shop): the currency store itself. Until then the player is told what is missing.
namespace CurrencyShopUtils {
/// For the first currency of the cost that the player lacks.
void OpenCurrencyStoreForCostNotAfforded(const Currency::ICurrencyCost& cost);
void OpenCurrencyStore(int currencyId);
}  // namespace CurrencyShopUtils

}  // namespace Tarnix::Shop
