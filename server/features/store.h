#pragma once

#include <functional>

#include "protocol/messages/live_ops/shop/store_product.gen.h"
#include "server/feature.h"

// What is sold for real money. The catalogue is content/shop/server/store_products.yaml; the
// public key that checks the app store's signatures is a setting of store.yaml.

namespace Tarnix::Server {

extern const GameModel<StoreProductListMessage> kStoreProducts;

/// The player's counter of the purchase time that the last purchase replaced, for a client's
/// report of something it decided before that purchase.
inline constexpr char kPurchaseBeforeLast[] = "PurchaseBeforeLast";

/// Grants what a completed purchase of a product of one type gives. The feature that sells that
/// type declares it, as a constant; a type without one can't be completed.
struct ProductGrant {
  ProductGrant(int productType, std::function<void(Call&, const StoreProductMessage&)> grant);
};

}  // namespace Tarnix::Server
