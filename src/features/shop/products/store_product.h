#pragma once

#include <string>
#include <utility>

#include "features/shop/products/iap_adapter.h"
#include "game_data/currency/currency_reward.h"

namespace Tarnix {
class StoreProductMessage;
}  // namespace Tarnix

namespace Tarnix::Shop {

enum class StoreProductType : int32_t {
  None = 0,
  Favor_IAPV1 = 1,
  Bundle = 2,
  Membership = 4,
  CurrencyGroupBundle = 5,
  RewardGroupBundle = 6,
  FavorPackage = 10,
  CoinPackage = 11,
  EnergyPackage = 12,
  FoodPackage = 13,
  Item = 20,
};

}  // namespace Tarnix::Shop

namespace Tarnix::CurrencyShop {

using Shop::StoreProductType;

/// The ribbon on a shop tile.
enum class StoreProductBannerType : int32_t {
  None = 0,
  BestValue = 1,
  MostPopular = 2,
  BonusSale = 3
};

/// Why a purchase failed, and whether it may have cost the player money: the store took it and the
/// server hasn't granted it yet, the player owns one still to be granted, or the store's answer
/// couldn't be read. Never for a purchase that the store refused, which charged nothing, nor for
/// one paid in the game's own currencies. It travels with the failure, so that whoever tells the
/// player reads the failure told, whatever came before or in between.
struct PurchaseFailure {
  PurchaseFailure(std::string error, bool mayHaveCharged = false)
      : error(std::move(error)), mayHaveCharged(mayHaveCharged) {}
  PurchaseFailure(const char* error) : PurchaseFailure(std::string(error)) {}

  std::string error;
  bool mayHaveCharged = false;
};

using PurchaseErrorCallback = Delegate<void(const PurchaseFailure& failure)>;
using PurchaseCancelCallback = Delegate<void()>;

/// Something sold for real money. The server says what it gives, the app store what it costs.
class IStoreProduct : public virtual Object {
 public:
  using SuccessCallback = Delegate<void(const std::vector<std::string>& productIds,
                                        const std::vector<std::string>& transactionIds)>;

  virtual std::string ProductId() const = 0;
  virtual std::string Title() const = 0;
  virtual std::string Price() const = 0;
  /// The formatted price, or else the price: the one to show.
  virtual std::string PriceString() const = 0;
  virtual std::string PriceStringBeforeDiscount() const = 0;
  std::string PriceCurrencyName() const { return CurrencyCode(); }
  virtual std::string Description() const = 0;
  virtual std::string CurrencyCode() const = 0;
  virtual std::string Image() const = 0;
  virtual std::string FormattedPrice() const = 0;
  virtual float NumericPrice() const = 0;
  virtual int Amount() const = 0;
  /// In percent.
  virtual int Discount() const = 0;
  virtual void SetDiscount(int discount) = 0;
  virtual StoreProductBannerType BannerType() const = 0;
  virtual Ref<Currency::ICurrencyReward> CurrencyReward() const = 0;
  /// The same as `CurrencyReward` when no sale is on.
  virtual Ref<Currency::ICurrencyReward> SaleCurrencyReward() const = 0;

  virtual StoreProductType ProductType() const = 0;
  bool IsBundle() const { return ProductType() == StoreProductType::Bundle; }
  bool IsFavorPackage() const {
    return ProductType() == StoreProductType::FavorPackage ||
           ProductType() == StoreProductType::Favor_IAPV1;
  }
  bool IsCoinPackage() const { return ProductType() == StoreProductType::CoinPackage; }
  bool IsEnergyPackage() const { return ProductType() == StoreProductType::EnergyPackage; }
  bool IsFoodPackage() const { return ProductType() == StoreProductType::FoodPackage; }
  bool IsPackage() const {
    return IsFavorPackage() || IsCoinPackage() || IsEnergyPackage() || IsFoodPackage();
  }
  bool IsMembership() const { return ProductType() == StoreProductType::Membership; }
  bool IsRewardGroupBundle() const { return ProductType() == StoreProductType::RewardGroupBundle; }

  /// Whether a purchase is recorded for analytics.
  virtual bool ShouldLog() const { return true; }
  virtual void Purchase(SuccessCallback successCallback, PurchaseErrorCallback errorCallback,
                        PurchaseCancelCallback cancelCallback) = 0;
};

/// The two records merged. A subclass knows how to buy it.
class StoreProduct : public IStoreProduct {
 public:
  StoreProduct(const StoreProductMessage& message, IAPProduct iapProduct);

  std::string ProductId() const override { return _iapProduct.productId; }
  std::string Title() const override { return _title; }
  std::string Price() const override { return _iapProduct.price; }
  std::string PriceString() const override {
    return FormattedPrice().empty() ? Price() : FormattedPrice();
  }
  /// Worked out once for each discount: another discount set works it out again.
  std::string PriceStringBeforeDiscount() const override;
  std::string Description() const override { return _iapProduct.description; }
  std::string CurrencyCode() const override { return _iapProduct.currencyCode; }
  std::string Image() const override { return _image; }
  std::string FormattedPrice() const override { return _iapProduct.formattedPrice; }
  /// Read from the price text once it gives a number above 0; a 0 is read again next time.
  float NumericPrice() const override;
  int Amount() const override { return _amount; }
  int Discount() const override { return _discount; }
  void SetDiscount(int discount) override {
    // The earlier price is worked out from the discount: another discount gives another one.
    if (discount != _discount) _priceBeforeDiscount.clear();
    _discount = discount;
  }
  StoreProductBannerType BannerType() const override { return _bannerType; }
  Ref<Currency::ICurrencyReward> CurrencyReward() const override { return _currencyReward; }
  Ref<Currency::ICurrencyReward> SaleCurrencyReward() const override { return _saleCurrencyReward; }
  StoreProductType ProductType() const override { return _productType; }

 private:
  /// The app store's texts (product id, price, description, currency code and formatted price)
  /// stay in its record as it came, read through it, so that they can't fall out of step with one
  /// another; the catalogue's title and image follow.
  IAPProduct _iapProduct;
  std::string _title;
  std::string _image;
  StoreProductBannerType _bannerType;
  Ref<Currency::ICurrencyReward> _currencyReward;
  Ref<Currency::ICurrencyReward> _saleCurrencyReward;
  mutable float _numericPrice = 0;
  mutable std::string _priceBeforeDiscount;
  int _amount;
  int _discount;
  StoreProductType _productType;
};

/// A product that is bought through the device's app store. A purchase that the store reports
/// as bought succeeds once the server has granted it (`PurchaseCompletion`).
class StoreProductDevice : public StoreProduct {
 public:
  using StoreProduct::StoreProduct;

  /// Ends with exactly one of the three; one still waiting when a later purchase begins ends as
  /// cancelled.
  void Purchase(SuccessCallback successCallback, PurchaseErrorCallback errorCallback,
                PurchaseCancelCallback cancelCallback) override;

 private:
  /// One purchase's callbacks and the store's reports to it. The store holds it, not the product,
  /// so that a purchase that is never answered keeps nothing alive in a cycle.
  class Transaction;
};

class StoreProductAndroid final : public StoreProductDevice {
 public:
  using StoreProductDevice::StoreProductDevice;
};

namespace StoreProductFactory {
Ref<IStoreProduct> MakeStoreProduct(const StoreProductMessage& message,
                                    const IAPProduct& iapProduct);
}

}  // namespace Tarnix::CurrencyShop
