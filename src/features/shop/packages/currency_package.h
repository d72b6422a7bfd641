#pragma once

#include "client/context/game_context_model.h"
#include "core/lifecycle/singleton.h"
#include "features/shop/items/currency_shop_item.h"

namespace Tarnix {
class AppItemListMessage;
}  // namespace Tarnix

namespace Tarnix::Game::Items {
class IAppItem;
}

namespace Tarnix::Currency {
class ICurrencyAmount;
}

namespace Tarnix::CurrencyShop {

/// Coins, tickets or keys sold for another currency of the game, paid in one currency of its
/// cost. Bought on the client at once: spent, reported to the server, gained.
///
/// It stands with the shop's items in `Tarnix::CurrencyShop`, not in a `Game::CurrencyShop` of its
/// own: a namespace of that name inside `Tarnix::Game` would hide the shop's from all the game's
/// code there, where every `CurrencyShop::` would then be looked for in the wrong one.
class CurrencyPackage final : public ICurrencyShopItem {
 public:
  static constexpr char kPurchaseSuccessString[] = "Success";
  static constexpr char kPurchaseErrorUserCannotAfford[] = "UserCannotAfford";
  static constexpr char kPurchaseErrorNotForSale[] = "PackageNotForSale";

  CurrencyPackage(Ref<Game::Items::IAppItem> appItem, int costCurrencyId);

  std::string Name() const override;
  std::string Image() const override;
  StoreProductType ProductType() const override { return StoreProductType::None; }

  /// After the discount.
  int Price() const override;
  int PriceBeforeDiscount() const;
  std::string PriceString() const override;
  std::string PriceStringBeforeDiscount() const override;
  std::string PriceImage() const override;
  std::string PriceCurrencyName() const override;
  /// 0 when there is none; also when the full price is 0, which leaves nothing to take off.
  int Discount() const override;

  int RewardAmount() const override;
  int RewardAmountBeforeSale() const override;
  Currency::CurrencyType RewardType() const override { return Currency::CurrencyType::NONE; }
  Rewards::DescriptorList RewardDescriptors() const override { return _rewardDescriptors; }
  void SetRewardDescriptors(Rewards::DescriptorList descriptors) {
    _rewardDescriptors = std::move(descriptors);
  }
  int ItemId() const override;

  bool CanPurchase() const;
  /// Never cancels.
  void Purchase(PurchaseSuccessCallback successCallback, PurchaseErrorCallback errorCallback,
                PurchaseCancelCallback cancelCallback) override;

  int CostCurrencyId() const { return _costCurrencyId; }

 private:
  Ref<Currency::ICurrencyAmount> CostAmount() const;
  Ref<Currency::ICurrencyAmount> DiscountedCostAmount() const;

  Ref<Game::Items::IAppItem> _appItem;
  int _costCurrencyId;
  Rewards::DescriptorList _rewardDescriptors;
};

/// One way to buy one currency with another.
struct CurrencyExchangePackage {
  int RewardCurrencyId = 0;
  int CostCurrencyId = 0;
  Ref<CurrencyShop::CurrencyPackage> CurrencyPackage;

  bool HasExchangeRate(int rewardCurrencyId, int costCurrencyId) const {
    return RewardCurrencyId == rewardCurrencyId && CostCurrencyId == costCurrencyId;
  }
};

/// The server's soft-currency offers, one package for each currency that an offer may be paid in.
class CurrencyPackageList final : public Core::GameContextModel<AppItemListMessage> {
 public:
  ShopItems GetCurrencyShopItems(int rewardedCurrencyId, int costCurrencyId) const;
  ShopItems GetCurrencyShopItems(int rewardedCurrencyId) const;

 private:
  void HandleDataUpdated(const Ref<AppItemListMessage>& data) override;

  std::vector<CurrencyExchangePackage> _exchangeMap;
};

/// Answers a store's tab: the packages of a currency, or for gems the real-money packages of the
/// store catalogue. Cheapest first.
class CurrencyPackageManager final : public Core::Singleton<CurrencyPackageManager>,
                                     public Core::IGameContextModel,
                                     public ICurrencyShopItemProvider {
  // Its order is a plain function of the two items, cheapest first and then the smaller reward:
  // there is no comparison to make once and keep.
 public:
  void InitGameContextModel(Core::IGameContextController& gcController) override;
  void OnDestroy() override;

  void GetCurrencyShopItems(int currencyId, CurrencyShopItemRequestSuccess successCallback,
                            CurrencyShopItemRequestError errorCallback) override;

  const Ref<CurrencyPackageList>& PackageList() const { return _currencyPackageList; }

 private:
  Ref<CurrencyPackageList> _currencyPackageList;
};

/// Pairs discounted shop items with the undiscounted ones that they stand in for.
class ICurrencyShopItemDiscountMap : public virtual Object {
 public:
  virtual ShopItems GetMergedDiscountedElements() = 0;
  virtual Ref<ICurrencyShopItem> GetElementBeforeDiscount(
      const Ref<ICurrencyShopItem>& discountedElement) = 0;
  virtual Ref<ICurrencyShopItem> GetElementAfterDiscount(const Ref<ICurrencyShopItem>& element) = 0;
};

/// Gem packages of equal reward: each undiscounted one, or its cheapest discounted twin.
class FavorPackageDiscountMap final : public ICurrencyShopItemDiscountMap {
 public:
  explicit FavorPackageDiscountMap(const ShopItems& items);

  ShopItems GetMergedDiscountedElements() override;
  Ref<ICurrencyShopItem> GetElementBeforeDiscount(
      const Ref<ICurrencyShopItem>& discountedElement) override;
  Ref<ICurrencyShopItem> GetElementAfterDiscount(const Ref<ICurrencyShopItem>& element) override;

 private:
  OrderedMap<int, Ref<ICurrencyShopItem>> _baseItems;        // by reward amount
  OrderedMap<int, Ref<ICurrencyShopItem>> _discountedItems;  // by reward amount
  std::optional<ShopItems> _merged;
};

/// The items as they are.
class SoftCurrencyDiscountMap final : public ICurrencyShopItemDiscountMap {
 public:
  explicit SoftCurrencyDiscountMap(ShopItems items) : _items(std::move(items)) {}

  ShopItems GetMergedDiscountedElements() override { return _items; }
  Ref<ICurrencyShopItem> GetElementBeforeDiscount(
      const Ref<ICurrencyShopItem>& discountedElement) override {
    return discountedElement;
  }
  Ref<ICurrencyShopItem> GetElementAfterDiscount(const Ref<ICurrencyShopItem>& element) override {
    return element;
  }

 private:
  ShopItems _items;
};

}  // namespace Tarnix::CurrencyShop
