#pragma once

#include <deque>
#include <string>
#include <vector>

#include "base/delegate.h"
#include "base/multicast.h"
#include "base/static.h"
#include "features/shop/billing/google_iab.h"

namespace Tarnix::CurrencyShop {

/// A product as the device's app store describes it.
struct IAPProduct {
  std::string productId;
  std::string title;
  /// In the player's currency and format, such as "1,99 €".
  std::string price;
  std::string description;
  std::string currencyCode;
  /// Empty on this platform: `price` is the text to show.
  std::string formattedPrice;
};

/// A purchase that the store reports as made.
struct QzGooglePurchase {
  Android::GoogleIABPurchase GooglePurchase;

  const std::string& ProductId() const { return GooglePurchase.ProductId; }
};

using TransactionCompleteCallback = Delegate<void(const QzGooglePurchase& storePurchase)>;
using TransactionFailedCallback =
    Delegate<void(const std::string& error, Android::GoogleIAB::ResponseCode errorCode)>;

/// Between the game and the app store: the product data of the catalogue, and one purchase at a
/// time, whose outcome it reports as bought, failed or cancelled. It also hands purchases that
/// the store still holds from an earlier run to `UnfinishedPurchases`, so that they can be
/// completed.
class IAPAdapter final {
 public:
  IAPAdapter() = delete;

  /// Answered once, on a later frame; empty when the store couldn't be asked.
  static void RequestProductData(const std::vector<std::string>& productIdentifiers,
                                 Delegate<void(const std::vector<IAPProduct>&)> completionHandler);

  /// A later purchase replaces the callbacks of one that is still waiting, and the one it replaces
  /// ends as cancelled: whatever the store takes for it is completed as an unfinished purchase.
  static void PurchaseStoreProduct(const std::string& productId,
                                   TransactionCompleteCallback successCallback,
                                   TransactionFailedCallback errorCallback,
                                   Delegate<void()> cancelCallback);

  /// Bought and not yet consumed, as the store lists them each time it is asked for products.
  static Multicast<void(const std::vector<QzGooglePurchase>&)>& UnfinishedPurchases();

  /// The product id of the purchase in progress; empty when none is.
  static const std::string& PurchaseInProgress();

  /// The account that the device plays on, as a purchase names it to the store; empty before the
  /// first login has named one.
  static std::string DevicesAccount();

 private:
  /// The purchasing package: it starts billing once, and asks the store for products when billing
  /// is up.
  struct Package {
    enum class Billing { Starting, Supported, NotSupported };

    struct ProductRequest {
      std::vector<std::string> ids;
      Delegate<void(const std::vector<IAPProduct>&)> completion;
    };

    Billing billing = Billing::Starting;
    std::vector<ProductRequest> waitingForBilling;
    std::deque<ProductRequest> asked;  // in the order the store answers them
  };

  static void Start();
  static void Ask(Package::ProductRequest request);
  static void HandleBillingSupported();
  static void HandleBillingNotSupported(const std::string& error);
  static void HandleQueryInventorySucceeded(
      const std::vector<Android::GoogleIABPurchase>& purchases,
      const std::vector<Android::GoogleIABSkuInfo>& skus);
  static void HandleQueryInventoryFailed(const std::string& error);
  static void HandlePurchaseSucceededEvent(
      const std::vector<Android::GoogleIABPurchase>& storePurchases);
  static void HandlePurchaseFailedEvent(const std::string& error,
                                        Android::GoogleIAB::ResponseCode errorCode);
  static void HandleConsumePurchaseFailedEvent(const std::string& error);

  /// The product id of the purchase in progress; empty when none is.
  static inline Static<std::string> _cachedProductId;
  // The latest purchase's three callbacks, kept after it ends until the next one replaces them.
  // Until set, each is empty, and a call of an empty callback does nothing.
  static inline Static<TransactionCompleteCallback> _purchaseSuccessCallback;
  static inline Static<TransactionFailedCallback> _purchaseErrorCallback;
  static inline Static<Delegate<void()>> _cancelCallback;
  /// No handler at first: raised with none it does nothing, as an empty one would.
  static inline Static<Multicast<void(const std::vector<QzGooglePurchase>&)>> _unfinishedPurchases;
  static inline Static<Package> _package;
  static inline Static<bool> _started;
};
}  // namespace Tarnix::CurrencyShop
