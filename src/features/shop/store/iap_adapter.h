#pragma once

#include <string>
#include <vector>

#include "base/delegate.h"

namespace Tarnix::CurrencyShop {

/// A product as the device's app store describes it.
struct IAPProduct {
  std::string productId;
  std::string title;
  /// In the player's currency and format, such as "1,99 €".
  std::string price;
  std::string description;
  std::string currencyCode;
  std::string formattedPrice;
};

/// The way to the app store.
// TODO(shop): the store's bridge. Until then the store knows no product.
namespace IAPAdapter {

inline void RequestProductData(
    const std::vector<std::string>& productIdentifiers,
    const Delegate<void(const std::vector<IAPProduct>&)>& completionHandler) {
  completionHandler({});
}

}  // namespace IAPAdapter
}  // namespace Tarnix::CurrencyShop
