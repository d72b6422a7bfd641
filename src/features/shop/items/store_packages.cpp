/*
 * Presents products sold for real money as shop items: it works out their prices and reward
 * amounts, and passes a purchase on to the store. The kinds that can be bought go through
 * PurchaseProduct of their shared base, which hands their own product to PurchaseStoreProduct,
 * where the success callback is wrapped. A membership also asks the membership manager for its
 * package, once, while it is built, so its reward and icon stay those known at that moment.
 */
#include "features/shop/items/store_packages.h"

#include <cmath>

#include "base/format.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "features/shop/memberships/membership_package_manager.h"
#include "features/social/gateway/facebook_helper.h"
#include "game_data/items/item_factory.h"
#include "protocol/messages/core/item.gen.h"

namespace Tarnix::CurrencyShop {

// Rounding matters here: 19.99 * 100 comes out just below 1999 in floating point, and a plain cast
// would cut it to 1998.
int PriceInHundredths(const IStoreProduct& product) {
  // The store's text may hold any number: one past an int's reach of hundredths stays at its end.
  return RoundToInt(ParseDouble(product.Price()).value_or(0) * 100);
}

void PurchaseStoreProduct(ICurrencyShopItem& item, IStoreProduct& product, bool logPurchase,
                          std::optional<std::string> successMessage,
                          PurchaseSuccessCallback successCallback,
                          PurchaseErrorCallback errorCallback,
                          PurchaseCancelCallback cancelCallback) {
  // The item holds its product, so the product lives as long as this purchase's owner does.
  const auto succeed = [&item, &product, logPurchase, successMessage, successCallback](
                           const auto& productIds, const auto& transactionIds) {
    // The amount is read when the store answers, not when the purchase starts.
    successCallback(successMessage ? *successMessage : ToText(item.RewardAmount(), "n0"));
    if (!logPurchase) return;
    Social::FacebookHelper::LogPurchaseEvent(product.NumericPrice(), product.CurrencyCode(),
                                             {{"Product Id", item.ProductId()}});
  };
  // Only success is wrapped. Errors and cancellations go to the caller's own callbacks unchanged,
  // so neither is logged here.
  product.Purchase(Bind(&item, succeed), std::move(errorCallback), std::move(cancelCallback));
}

// Serves the amount both with and before the sale. A reward that is not valid falls back to the
// product's plain amount.
int FavorPackage::AmountOf(const Ref<Currency::ICurrencyReward>& reward) const {
  if (!IsValid(reward)) return _storeProduct->Amount();
  return SaturateToInt(GetSingularCurrencyAmount(*reward)->Amount());
}

void FavorPackage::Purchase(PurchaseSuccessCallback successCallback,
                            PurchaseErrorCallback errorCallback,
                            PurchaseCancelCallback cancelCallback) {
  // The product decides whether this purchase is logged, while bundles and memberships pass true.
  PurchaseProduct(_storeProduct->ShouldLog(), std::nullopt, std::move(successCallback),
                  std::move(errorCallback), std::move(cancelCallback));
}

void BundlePackStoreProduct::Purchase(PurchaseSuccessCallback successCallback,
                                      PurchaseErrorCallback errorCallback,
                                      PurchaseCancelCallback cancelCallback) {
  PurchaseProduct(true, std::nullopt, std::move(successCallback), std::move(errorCallback),
                  std::move(cancelCallback));
}

MembershipStoreProduct::MembershipStoreProduct(Ref<IStoreProduct> storeProduct)
    : _storeProduct(std::move(storeProduct)) {
  const auto manager = Membership::MembershipPackageManagerFactory::GetMembershipPackageManager();
  const auto package = manager->MembershipPackageForProductId(_storeProduct->ProductId());
  // An id that the package list does not know gives a null package with no rewards, so it ends
  // here too. The amount is then 0 and the image is the store's own.
  if (!package || package->InitialRewards().empty()) return;

  _initialReward = package->InitialRewards().front();
  if (_initialReward)
    _initialItem = Items::ItemFactory::LoadById<Items::IItem>(_initialReward->itemId);
}

int MembershipStoreProduct::RewardAmount() const {
  return _initialReward ? _initialReward->quantity : 0;
}

std::string MembershipStoreProduct::Image() const {
  return IsValid(_initialItem) ? _initialItem->Icon() : _storeProduct->Image();
}

void MembershipStoreProduct::Purchase(PurchaseSuccessCallback successCallback,
                                      PurchaseErrorCallback errorCallback,
                                      PurchaseCancelCallback cancelCallback) {
  PurchaseProduct(true, std::nullopt, std::move(successCallback), std::move(errorCallback),
                  std::move(cancelCallback));
}

int MembershipStoreProduct::PriceBeforeDiscount() const {
  // From a discount of 100 the earlier price cannot be worked out: it would divide by nothing.
  if (Discount() < 1 || Discount() >= 100) return Price();
  // The price is what is left after the discount, so it is divided by the share that remains: 750
  // at 25 percent off gives 750 * 100 / 75 = 1000.
  const float factor = 100.0f / static_cast<float>(100 - Discount());
  return RoundToInt(static_cast<float>(Price()) * factor);
}

Rewards::DescriptorList QAFavorPackage::RewardDescriptors() const {
  // Built from RewardAmount(), so the descriptors and the plain amount agree on 777.
  return {Rewards::RewardDescriptor::MakeWithFavor(RewardAmount())};
}

void QAFavorPackage::Purchase(PurchaseSuccessCallback, PurchaseErrorCallback,
                              PurchaseCancelCallback) {
  // None of the callbacks is called; the caller sees only the exception.
  throw NotImplementedError("A test package cannot be bought.");
}

}  // namespace Tarnix::CurrencyShop
