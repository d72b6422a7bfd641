#pragma once

namespace Tarnix::Currency {
class ICurrencyCost;
}

namespace Tarnix::Shop {

/// The ways into the currency store: from a price that the player can't pay, and from a button
/// that asks for it.
namespace CurrencyShopUtils {
/// For the currency of the cost that the player lacks; nothing when none is lacking. Both say
/// false when the currency store, the keys store, or the message that no tab sells the currency,
/// was already up or on its way, so that this ask is the twin of the one that opened it (two
/// fingers in one frame), which those who record the ask leave unrecorded.
bool OpenCurrencyStoreForCostNotAfforded(const Currency::ICurrencyCost& cost);
bool OpenCurrencyStore(int currencyId);
/// The store's own message that a purchase failed, over whatever shows: that nothing paid for is
/// lost, for one that may have cost money, else that nothing was charged.
void PresentNotEnoughCurrencyMessage(bool mayHaveCharged);
}  // namespace CurrencyShopUtils

}  // namespace Tarnix::Shop
