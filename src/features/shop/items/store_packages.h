#pragma once

#include "features/shop/items/currency_shop_item.h"

// The shop items that are sold for real money.

namespace Tarnix::CurrencyShop {

/// Base of a shop item around a store product.
class StorePackage : public ICurrencyShopItem {
 public:
  explicit StorePackage(Ref<IStoreProduct> storeProduct) : _storeProduct(std::move(storeProduct)) {}

  std::string Name() const override { return _storeProduct->Title(); }
  std::string Image() const override { return _storeProduct->Image(); }
  StoreProductBannerType BannerType() const override { return _storeProduct->BannerType(); }
  std::string ProductId() const override { return _storeProduct->ProductId(); }
  /// In hundredths, and 0 unless the store's price is a bare number.
  int Price() const override;
  std::string PriceString() const override { return _storeProduct->PriceString(); }
  std::string PriceStringBeforeDiscount() const override {
    return _storeProduct->PriceStringBeforeDiscount();
  }
  std::string PriceCurrencyName() const override { return _storeProduct->PriceCurrencyName(); }
  int Discount() const override { return _storeProduct->Discount(); }

  /// The success message is the amount bought.
  void Purchase(PurchaseSuccessCallback successCallback, PurchaseErrorCallback errorCallback,
                PurchaseCancelCallback cancelCallback) override;

 protected:
  const IStoreProduct& Product() const { return *_storeProduct; }
  virtual bool ShouldLogPurchase() const { return true; }

 private:
  Ref<IStoreProduct> _storeProduct;
};

/// Gems.
class FavorPackage final : public StorePackage {
 public:
  using StorePackage::StorePackage;

  StoreProductType ProductType() const override { return StoreProductType::FavorPackage; }
  Currency::CurrencyType RewardType() const override { return Currency::CurrencyType::FAVORPOINTS; }
  int RewardAmount() const override { return AmountOf(Product().SaleCurrencyReward()); }
  int RewardAmountBeforeSale() const override { return AmountOf(Product().CurrencyReward()); }

 private:
  int AmountOf(const Ref<Currency::ICurrencyReward>& reward) const;
  bool ShouldLogPurchase() const override { return Product().ShouldLog(); }
};

class BundlePackStoreProduct final : public StorePackage {
 public:
  using StorePackage::StorePackage;

  StoreProductType ProductType() const override { return StoreProductType::Bundle; }
  Currency::CurrencyType RewardType() const override { return Currency::CurrencyType::ITEMS; }
  int RewardAmount() const override { return Product().Amount(); }
};

/// A membership, shown as the first thing that joining gives.
class MembershipStoreProduct final : public StorePackage {
 public:
  explicit MembershipStoreProduct(Ref<IStoreProduct> storeProduct);

  StoreProductType ProductType() const override { return StoreProductType::Membership; }
  Currency::CurrencyType RewardType() const override { return Currency::CurrencyType::ITEMS; }
  int RewardAmount() const override { return _initialQuantity; }
  std::string Image() const override;
  int PriceBeforeDiscount() const;

 private:
  Ref<Items::IItem> _initialItem;
  int _initialQuantity = 0;
};

/// A made-up package for trying out screens. It cannot be bought.
class QAFavorPackage final : public ICurrencyShopItem {
 public:
  explicit QAFavorPackage(const std::string& productId) {}

  std::string Name() const override { return "Haxxor Gems"; }
  StoreProductType ProductType() const override { return StoreProductType::FavorPackage; }
  int Price() const override { return 0; }
  int PriceBeforeDiscount() const { return 0; }
  std::string PriceString() const override { return "Your Kidney"; }
  std::string PriceCurrencyName() const override { return "Furlongs"; }
  int RewardAmount() const override { return 777; }
  Currency::CurrencyType RewardType() const override { return Currency::CurrencyType::FAVORPOINTS; }
  Rewards::DescriptorList RewardDescriptors() const override;
  void Purchase(PurchaseSuccessCallback, PurchaseErrorCallback, PurchaseCancelCallback) override;
};

}  // namespace Tarnix::CurrencyShop
