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
  virtual std::string PriceCurrencyName() const = 0;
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

  virtual bool IsBundle() const = 0;
  virtual bool IsFavorPackage() const = 0;
  virtual bool IsCoinPackage() const = 0;
  virtual bool IsEnergyPackage() const = 0;
  virtual bool IsFoodPackage() const = 0;
  /// Gems, coins, energy or food.
  virtual bool IsPackage() const = 0;
  virtual bool IsMembership() const = 0;
  virtual bool IsRewardGroupBundle() const = 0;
  /// Whether a purchase is recorded for analytics.
  virtual bool ShouldLog() const = 0;
  virtual void Purchase(SuccessCallback successCallback, PurchaseErrorCallback errorCallback,
                        PurchaseCancelCallback cancelCallback) = 0;
};

/// The two records merged. A subclass knows how to buy it.
class StoreProduct : public IStoreProduct {
 public:
  StoreProduct(const StoreProductMessage& message, const IAPProduct& iapProduct);

  std::string ProductId() const override { return _productId; }
  void SetProductId(std::string productId) { _productId = std::move(productId); }
  std::string Title() const override { return _title; }
  void SetTitle(std::string title) { _title = std::move(title); }
  std::string Price() const override { return _price; }
  /// The numbers worked out from the price are worked out again from another one.
  void SetPrice(std::string price);
  std::string PriceString() const override {
    return FormattedPrice().empty() ? Price() : FormattedPrice();
  }
  /// Worked out once for each discount: another discount set works it out again.
  std::string PriceStringBeforeDiscount() const override;
  std::string PriceCurrencyName() const override { return CurrencyCode(); }
  std::string Description() const override { return _description; }
  void SetDescription(std::string description) { _description = std::move(description); }
  std::string CurrencyCode() const override { return _currencyCode; }
  void SetCurrencyCode(std::string currencyCode) { _currencyCode = std::move(currencyCode); }
  std::string Image() const override { return _image; }
  void SetImage(std::string image) { _image = std::move(image); }
  std::string FormattedPrice() const override { return _formattedPrice; }
  /// The price shown, and so the one before the discount, follows another formatted price.
  void SetFormattedPrice(std::string formattedPrice);
  /// Read from the price text once it gives a number above 0; a 0 is read again next time.
  float NumericPrice() const override;
  int Amount() const override { return _amount; }
  void SetAmount(int amount) { _amount = amount; }
  int Discount() const override { return _discount; }
  void SetDiscount(int discount) override {
    // The earlier price is worked out from the discount: another discount gives another one.
    if (discount != _discount) _priceBeforeDiscount.clear();
    _discount = discount;
  }
  StoreProductBannerType BannerType() const override { return _bannerType; }
  void SetBannerType(StoreProductBannerType bannerType) { _bannerType = bannerType; }
  Ref<Currency::ICurrencyReward> CurrencyReward() const override { return _currencyReward; }
  void SetCurrencyReward(Ref<Currency::ICurrencyReward> reward) {
    _currencyReward = std::move(reward);
  }
  Ref<Currency::ICurrencyReward> SaleCurrencyReward() const override { return _saleCurrencyReward; }
  void SetSaleCurrencyReward(Ref<Currency::ICurrencyReward> reward) {
    _saleCurrencyReward = std::move(reward);
  }
  bool IsBundle() const override { return _productType == StoreProductType::Bundle; }
  bool IsFavorPackage() const override {
    return _productType == StoreProductType::FavorPackage ||
           _productType == StoreProductType::Favor_IAPV1;
  }
  bool IsCoinPackage() const override { return _productType == StoreProductType::CoinPackage; }
  bool IsEnergyPackage() const override { return _productType == StoreProductType::EnergyPackage; }
  bool IsFoodPackage() const override { return _productType == StoreProductType::FoodPackage; }
  bool IsPackage() const override {
    return IsFavorPackage() || IsCoinPackage() || IsEnergyPackage() || IsFoodPackage();
  }
  bool IsMembership() const override { return _productType == StoreProductType::Membership; }
  bool IsRewardGroupBundle() const override {
    return _productType == StoreProductType::RewardGroupBundle;
  }
  /// Every purchase is recorded.
  bool ShouldLog() const override { return true; }

 private:
  std::string _productId;
  std::string _title;
  std::string _price;
  std::string _description;
  std::string _currencyCode;
  std::string _image;
  std::string _formattedPrice;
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
