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

int StorePackage::Price() const {
  // The store's text may hold any number: one past an int's reach of hundredths stays at its end.
  return RoundToInt(ParseDouble(_storeProduct->Price()).value_or(0) * 100);
}

void StorePackage::Purchase(PurchaseSuccessCallback successCallback,
                            PurchaseErrorCallback errorCallback,
                            PurchaseCancelCallback cancelCallback) {
  const auto succeed = [this, successCallback](const auto& productIds, const auto& transactionIds) {
    successCallback(ToText(RewardAmount(), "n0"));
    if (!ShouldLogPurchase()) return;
    Social::FacebookHelper::LogPurchaseEvent(_storeProduct->NumericPrice(),
                                             _storeProduct->CurrencyCode(),
                                             {{"Product Id", ProductId()}});
  };
  _storeProduct->Purchase(Bind(this, succeed), std::move(errorCallback), std::move(cancelCallback));
}

int FavorPackage::AmountOf(const Ref<Currency::ICurrencyReward>& reward) const {
  if (!IsValid(reward)) return Product().Amount();
  return SaturateToInt(GetSingularCurrencyAmount(*reward)->Amount());
}

MembershipStoreProduct::MembershipStoreProduct(Ref<IStoreProduct> storeProduct)
    : StorePackage(std::move(storeProduct)) {
  const auto manager = Membership::MembershipPackageManagerFactory::GetMembershipPackageManager();
  const auto package = manager->MembershipPackageForProductId(Product().ProductId());
  if (!package || package->InitialRewards().empty()) return;

  const Ref<ItemQuantityMessage> reward = package->InitialRewards().front();
  _initialQuantity = reward->quantity;
  _initialItem = Items::ItemFactory::LoadById<Items::IItem>(reward->itemId);
}

std::string MembershipStoreProduct::Image() const {
  return IsValid(_initialItem) ? _initialItem->Icon() : Product().Image();
}

int MembershipStoreProduct::PriceBeforeDiscount() const {
  if (Discount() < 1 || Discount() >= 100) return Price();
  const float factor = 100.0f / static_cast<float>(100 - Discount());
  return RoundToInt(static_cast<float>(Price()) * factor);
}

Rewards::DescriptorList QAFavorPackage::RewardDescriptors() const {
  return {Rewards::RewardDescriptor::MakeWithFavor(RewardAmount())};
}

void QAFavorPackage::Purchase(PurchaseSuccessCallback, PurchaseErrorCallback,
                              PurchaseCancelCallback) {
  throw NotImplementedError("A test package cannot be bought.");
}

}  // namespace Tarnix::CurrencyShop
