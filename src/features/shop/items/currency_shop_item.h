#pragma once

#include "features/economy/rewards/reward_descriptor.h"
#include "features/shop/products/store_product.h"
#include "protocol/messages/core/currency_type.h"

namespace Tarnix::CurrencyShop {

using PurchaseSuccessCallback = Delegate<void(const std::string& message)>;

/// What a tile of a shop shows and sells, for real money or for a currency of the game.
class ICurrencyShopItem : public virtual Object {
 public:
  virtual std::string Name() const = 0;
  virtual int Price() const = 0;
  virtual std::string PriceString() const = 0;
  virtual std::string PriceStringBeforeDiscount() const { return PriceString(); }
  /// The icon of the currency that pays for it; empty for real money.
  virtual std::string PriceImage() const { return ""; }
  virtual std::string PriceCurrencyName() const = 0;
  virtual int RewardAmount() const = 0;
  virtual int RewardAmountBeforeSale() const { return RewardAmount(); }
  virtual Currency::CurrencyType RewardType() const = 0;
  virtual Rewards::DescriptorList RewardDescriptors() const { return {}; }
  /// The item that it gives, or 0.
  virtual int ItemId() const { return 0; }
  /// In percent.
  virtual int Discount() const { return 0; }
  /// Empty unless it is sold for real money.
  virtual std::string ProductId() const { return ""; }
  virtual StoreProductType ProductType() const = 0;
  virtual std::string Image() const { return ""; }
  virtual StoreProductBannerType BannerType() const { return StoreProductBannerType::None; }

  /// Ends with one of the three.
  virtual void Purchase(PurchaseSuccessCallback successCallback,
                        PurchaseErrorCallback errorCallback,
                        PurchaseCancelCallback cancelCallback) = 0;
};

using ShopItems = std::vector<Ref<ICurrencyShopItem>>;
using CurrencyShopItemRequestSuccess = Delegate<void(const ShopItems& shopItems)>;
using CurrencyShopItemRequestError = Delegate<void(const std::string& errorMessage)>;

class ICurrencyShopItemProvider : public virtual Object {
 public:
  virtual void GetCurrencyShopItems(int currencyId, CurrencyShopItemRequestSuccess successCallback,
                                    CurrencyShopItemRequestError errorCallback) = 0;
};

class ICurrencyShopBundle : public virtual Object {
 public:
  virtual Ref<ICurrencyShopItem> ShopItem() const = 0;
};

inline namespace ICurrencyShopItemExtensions {

bool IsDiscounted(const ICurrencyShopItem& item);
/// How much more the sale gives: 20 for 120 in place of 100.
int SalePercent(const ICurrencyShopItem& item);
/// The number in a product id such as "favor.3", or empty.
std::string PriceTier(const ICurrencyShopItem& item);

}  // namespace ICurrencyShopItemExtensions
}  // namespace Tarnix::CurrencyShop
