#pragma once

namespace Tarnix::CurrencyShop {

/// Lets the stand-in app store ask the player, as a store's test card does: "Test purchase", the
/// product and its price, Buy or Cancel.
void InstallTestPurchaseDialog();

}  // namespace Tarnix::CurrencyShop
