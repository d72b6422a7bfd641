#pragma once

#include <optional>
#include <utility>

#include "features/shop/items/currency_shop_item.h"
#include "protocol/messages/core/item.gen.h"

// The shop items that are sold for real money.

namespace Tarnix::CurrencyShop {

/// The price of a store product as a shop item gives it: in hundredths, and 0 unless the store's
/// price is a bare number.
int PriceInHundredths(const IStoreProduct& product);

/// Buys `product` for `item`: the success message is the one given, or else the amount bought, and
/// a purchase is recorded with the social network when `logPurchase` says so, after the caller has
/// heard.
void PurchaseStoreProduct(ICurrencyShopItem& item, IStoreProduct& product, bool logPurchase,
                          std::optional<std::string> successMessage,
                          PurchaseSuccessCallback successCallback,
                          PurchaseErrorCallback errorCallback,
                          PurchaseCancelCallback cancelCallback);

/// The answers that a shop item sold for real money takes from its store product, alike in every
/// kind, written once over the product that each kind keeps as its own (`_storeProduct`). A kind
/// names this in the place of `ICurrencyShopItem` among its bases, makes it its friend, and answers
/// the rest itself; a kind that answers one of these otherwise overrides it.
template <class Self>
class StoreProductShopItemOf : public ICurrencyShopItem {
 public:
  std::string Name() const override { return Product().Title(); }
  int Price() const override { return PriceInHundredths(Product()); }
  std::string PriceString() const override { return Product().PriceString(); }
  std::string PriceStringBeforeDiscount() const override {
    return Product().PriceStringBeforeDiscount();
  }
  std::string PriceImage() const override { return ""; }
  std::string PriceCurrencyName() const override { return Product().PriceCurrencyName(); }
  int Discount() const override { return Product().Discount(); }
  std::string ProductId() const override { return Product().ProductId(); }
  std::string Image() const override { return Product().Image(); }
  StoreProductBannerType BannerType() const override { return Product().BannerType(); }

 protected:
  const IStoreProduct& Product() const { return *static_cast<const Self&>(*this)._storeProduct; }

  /// Buys the store product: the success message is the one given, or else the amount bought.
  void PurchaseProduct(bool logPurchase, std::optional<std::string> successMessage,
                       PurchaseSuccessCallback successCallback, PurchaseErrorCallback errorCallback,
                       PurchaseCancelCallback cancelCallback) {
    PurchaseStoreProduct(*this, *static_cast<Self&>(*this)._storeProduct, logPurchase,
                         std::move(successMessage), std::move(successCallback),
                         std::move(errorCallback), std::move(cancelCallback));
  }
};

/// Gems.
class FavorPackage final : public StoreProductShopItemOf<FavorPackage> {
 public:
  explicit FavorPackage(Ref<IStoreProduct> storeProduct) : _storeProduct(std::move(storeProduct)) {}

  /// The sale's reward when there is one.
  int RewardAmount() const override { return AmountOf(_storeProduct->SaleCurrencyReward()); }
  int RewardAmountBeforeSale() const override { return AmountOf(_storeProduct->CurrencyReward()); }
  Currency::CurrencyType RewardType() const override { return Currency::CurrencyType::FAVORPOINTS; }
  StoreProductType ProductType() const override { return StoreProductType::FavorPackage; }
  /// The success message is the amount bought; the purchase is recorded when the product says so.
  void Purchase(PurchaseSuccessCallback successCallback, PurchaseErrorCallback errorCallback,
                PurchaseCancelCallback cancelCallback) override;

 private:
  friend StoreProductShopItemOf<FavorPackage>;

  int AmountOf(const Ref<Currency::ICurrencyReward>& reward) const;

  Ref<IStoreProduct> _storeProduct;
};

class BundlePackStoreProduct final : public StoreProductShopItemOf<BundlePackStoreProduct> {
 public:
  explicit BundlePackStoreProduct(Ref<IStoreProduct> storeProduct)
      : _storeProduct(std::move(storeProduct)) {}

  int RewardAmount() const override { return _storeProduct->Amount(); }
  Currency::CurrencyType RewardType() const override { return Currency::CurrencyType::ITEMS; }
  StoreProductType ProductType() const override { return StoreProductType::Bundle; }
  /// The success message is the amount bought.
  void Purchase(PurchaseSuccessCallback successCallback, PurchaseErrorCallback errorCallback,
                PurchaseCancelCallback cancelCallback) override;

 private:
  friend StoreProductShopItemOf<BundlePackStoreProduct>;

  Ref<IStoreProduct> _storeProduct;
};

/// A membership, shown as the first thing that joining gives.
class MembershipStoreProduct final : public StoreProductShopItemOf<MembershipStoreProduct> {
 public:
  explicit MembershipStoreProduct(Ref<IStoreProduct> storeProduct);

  /// The quantity of the first initial reward, 0 when there is none.
  int RewardAmount() const override;
  Currency::CurrencyType RewardType() const override { return Currency::CurrencyType::ITEMS; }
  StoreProductType ProductType() const override { return StoreProductType::Membership; }
  /// The icon of the first initial reward's item when there is one.
  std::string Image() const override;
  /// The success message is the quantity of the first initial reward.
  void Purchase(PurchaseSuccessCallback successCallback, PurchaseErrorCallback errorCallback,
                PurchaseCancelCallback cancelCallback) override;
  int PriceBeforeDiscount() const;

 private:
  friend StoreProductShopItemOf<MembershipStoreProduct>;

  Ref<IStoreProduct> _storeProduct;
  /// The first of the membership's initial rewards, and the item that it names; empty when the
  /// membership has none.
  Ref<ItemQuantityMessage> _initialReward;
  Ref<Items::IItem> _initialItem;
};

/// A made-up package for trying out screens. It cannot be bought.
class QAFavorPackage final : public ICurrencyShopItem {
 public:
  explicit QAFavorPackage(const std::string& productId) {}

  std::string Name() const override { return "Haxxor Gems"; }
  int Price() const override { return 0; }
  std::string PriceString() const override { return "Your Kidney"; }
  std::string PriceCurrencyName() const override { return "Furlongs"; }
  int RewardAmount() const override { return 777; }
  Currency::CurrencyType RewardType() const override { return Currency::CurrencyType::FAVORPOINTS; }
  Rewards::DescriptorList RewardDescriptors() const override;
  StoreProductType ProductType() const override { return StoreProductType::FavorPackage; }
  void Purchase(PurchaseSuccessCallback, PurchaseErrorCallback, PurchaseCancelCallback) override;
  int PriceBeforeDiscount() const { return 0; }
};

}  // namespace Tarnix::CurrencyShop
