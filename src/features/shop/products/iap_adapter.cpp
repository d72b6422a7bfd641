#include "features/shop/products/iap_adapter.h"

#include <deque>

#include "base/listeners.h"
#include "base/log.h"
#include "base/static.h"
#include "client/context/user_info.h"
#include "core/text/obfuscated_account_id.h"

namespace Tarnix::CurrencyShop {

using namespace Android;
using ResponseCode = GoogleIAB::ResponseCode;

void IAPAdapter::Ask(Package::ProductRequest request) {
  const std::vector<std::string> ids = request.ids;
  _package->asked.push_back(std::move(request));
  GoogleIAB::QueryInventory(ids);
}

void IAPAdapter::HandleBillingSupported() {
  _package->billing = Package::Billing::Supported;
  for (auto& request : std::exchange(_package->waitingForBilling, {})) Ask(std::move(request));
}

// Every catalogue that waited hears, also those after one whose answer throws.
void IAPAdapter::HandleBillingNotSupported(const std::string&) {
  _package->billing = Package::Billing::NotSupported;
  TellEach(std::exchange(_package->waitingForBilling, {}),
           [](const Package::ProductRequest& request) { request.completion({}); });
}

void IAPAdapter::HandleQueryInventorySucceeded(const std::vector<GoogleIABPurchase>& purchases,
                                               const std::vector<GoogleIABSkuInfo>& skus) {
  std::vector<QzGooglePurchase> unfinished;
  for (const GoogleIABPurchase& purchase : purchases) {
    if (purchase.PurchaseState() == GoogleIABPurchaseState::Purchased)
      unfinished.push_back({purchase});
  }
  if (!unfinished.empty()) (*_unfinishedPurchases)(unfinished);

  if (_package->asked.empty()) return;
  const auto completion = std::move(_package->asked.front().completion);
  _package->asked.pop_front();
  std::vector<IAPProduct> products;
  for (const GoogleIABSkuInfo& sku : skus) {
    products.push_back({.productId = sku.ProductId,
                        .title = sku.Title,
                        .price = sku.Price,
                        .description = sku.Description,
                        .currencyCode = sku.PriceCurrencyCode});
  }
  completion(products);
}

void IAPAdapter::HandleQueryInventoryFailed(const std::string&) {
  if (_package->asked.empty()) return;
  const auto completion = std::move(_package->asked.front().completion);
  _package->asked.pop_front();
  completion({});
}

void IAPAdapter::HandlePurchaseSucceededEvent(
    const std::vector<GoogleIABPurchase>& storePurchases) {
  if (_cachedProductId->empty()) return;
  const std::string productId = std::exchange(*_cachedProductId, {});
  const auto found = std::ranges::find(storePurchases, productId, &GoogleIABPurchase::ProductId);
  if (found == storePurchases.end()) {
    // Left alone, whoever waits for this purchase would wait for ever.
    (*_purchaseErrorCallback)("The store reported the purchase of another product.",
                              ResponseCode::Error);
    return;
  }
  if (found->PurchaseState() == GoogleIABPurchaseState::Pending) {
    (*_cancelCallback)();
    return;
  }
  (*_purchaseSuccessCallback)({*found});
}

void IAPAdapter::HandlePurchaseFailedEvent(const std::string& error, ResponseCode errorCode) {
  _cachedProductId->clear();
  if (errorCode == ResponseCode::UserCanceled) {
    (*_cancelCallback)();
    return;
  }
  (*_purchaseErrorCallback)(error, errorCode);
}

void IAPAdapter::HandleConsumePurchaseFailedEvent(const std::string& error) {
  // Only what was bought is consumed: while a purchase waits at the store, the failure is an
  // earlier one's, and would end the waiting purchase with an error before the store answers it.
  if (!_cachedProductId->empty()) {
    Log::Warning("A purchase could not be consumed ({0}); it is completed again at the next start",
                 error);
    return;
  }
  (*_purchaseErrorCallback)(error, ResponseCode::Error);
}

void IAPAdapter::Start() {
  if (*_started) return;
  *_started = true;
  GoogleIAB::PurchaseSucceededEvent() += &HandlePurchaseSucceededEvent;
  GoogleIAB::PurchaseFailedEvent() += &HandlePurchaseFailedEvent;
  GoogleIAB::ConsumePurchaseFailedEvent() += &HandleConsumePurchaseFailedEvent;
  GoogleIAB::BillingSupportedEvent() += &HandleBillingSupported;
  GoogleIAB::BillingNotSupportedEvent() += &HandleBillingNotSupported;
  GoogleIAB::QueryInventorySucceededEvent() += &HandleQueryInventorySucceeded;
  GoogleIAB::QueryInventoryFailedEvent() += &HandleQueryInventoryFailed;
  GoogleIAB::Init();
}

void IAPAdapter::RequestProductData(const std::vector<std::string>& productIdentifiers,
                                    Delegate<void(const std::vector<IAPProduct>&)> completion) {
  Start();
  Package::ProductRequest request{productIdentifiers, std::move(completion)};
  switch (_package->billing) {
    case Package::Billing::Starting:
      _package->waitingForBilling.push_back(std::move(request));
      return;
    case Package::Billing::Supported:
      Ask(std::move(request));
      return;
    case Package::Billing::NotSupported:
      request.completion({});
      return;
  }
}

void IAPAdapter::PurchaseStoreProduct(const std::string& productId,
                                      TransactionCompleteCallback successCallback,
                                      TransactionFailedCallback errorCallback,
                                      Delegate<void()> cancelCallback) {
  Start();
  // The store's answer now goes to the new purchase's callbacks, so the one still waiting would
  // never hear: its flow, behind a spinner, would wait for ever. It ends as cancelled, and what
  // the store may take for it is listed later among the unfinished purchases.
  Delegate<void()> replaced;
  if (!_cachedProductId->empty()) {
    Log::Warning("The purchase of {0} is left for that of {1}", *_cachedProductId, productId);
    replaced = std::move(*_cancelCallback);
  }
  *_purchaseSuccessCallback = std::move(successCallback);
  *_purchaseErrorCallback = std::move(errorCallback);
  *_cancelCallback = std::move(cancelCallback);
  *_cachedProductId = productId;
  if (replaced) replaced();
  // The store keeps the paying account in its record, so that a purchase completed after the device
  // has moved to another account is granted to the one that paid.
  try {
    GoogleIAB::PurchaseProduct(productId, DevicesAccount());
  } catch (const std::exception& error) {
    // A purchase that the store's service can't begin has failed, and says so like any other:
    // whoever waits on it, behind a spinner, must hear.
    Log::Warning("The store could not begin the purchase of {0}: {1}", productId, error.what());
    HandlePurchaseFailedEvent(error.what(), ResponseCode::Error);
  }
}

Multicast<void(const std::vector<QzGooglePurchase>&)>& IAPAdapter::UnfinishedPurchases() {
  return *_unfinishedPurchases;
}

const std::string& IAPAdapter::PurchaseInProgress() {
  return *_cachedProductId;
}

std::string IAPAdapter::DevicesAccount() {
  return Core::UserInfo::IsAvailable() ? Core::ObfuscatedAccountId(Core::UserInfo::Instance()->Id())
                                       : std::string();
}

}  // namespace Tarnix::CurrencyShop
