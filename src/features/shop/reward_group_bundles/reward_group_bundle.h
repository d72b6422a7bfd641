#pragma once

#include <string>

#include "base/numbers.h"
#include "base/static.h"
#include "client/context/game_context_model.h"
#include "features/economy/rewards/reward_group.h"
#include "features/shop/items/store_packages.h"
#include "protocol/messages/live_ops/shop/reward_group_bundle.gen.h"

namespace Tarnix::CurrencyShop {
class StoreProductManager;
}

// Store products that grant a reward group, offered by the special sales and the currency store
// wherever the app store sells them.
namespace Tarnix::RewardGroupBundles {

class IRewardGroupBundle : public virtual Object {
 public:
  virtual std::string StoreProductId() const = 0;
  virtual std::string Name() const = 0;
  virtual int DiscountPercent() const = 0;
  virtual CurrencyShop::StoreProductBannerType BannerType() const = 0;
  virtual int DisplayPriority() const = 0;
  /// Empty for the null bundle.
  virtual const Rewards::RewardGroup* RewardGroup() const = 0;
};

class RewardGroupBundle final : public IRewardGroupBundle {
 public:
  explicit RewardGroupBundle(Ref<RewardGroupBundleMessage> message);

  std::string StoreProductId() const override { return _message->storeProductId; }
  std::string Name() const override { return _message->name; }
  int DiscountPercent() const override { return _message->discountPercent; }
  CurrencyShop::StoreProductBannerType BannerType() const override {
    return static_cast<CurrencyShop::StoreProductBannerType>(_message->bannerType);
  }
  int DisplayPriority() const override { return _message->displayPriority; }
  const Rewards::RewardGroup* RewardGroup() const override { return &_rewardGroup; }

 private:
  Ref<RewardGroupBundleMessage> _message;
  Rewards::RewardGroup _rewardGroup;
};

class NullRewardGroupBundle final : public IRewardGroupBundle {
 public:
  static Ref<NullRewardGroupBundle> Instance();

  std::string StoreProductId() const override { return {}; }
  std::string Name() const override { return {}; }
  int DiscountPercent() const override { return 0; }
  CurrencyShop::StoreProductBannerType BannerType() const override {
    return CurrencyShop::StoreProductBannerType::None;
  }
  int DisplayPriority() const override { return 0; }
  const Rewards::RewardGroup* RewardGroup() const override { return nullptr; }
};

/// The server's bundles by store product id.
class RewardGroupBundleList final : public Core::GameContextModel<RewardGroupBundleListMessage> {
 public:
  bool HasRewardGroupBundle(const std::string& storeProductId) const;
  /// The null bundle when there is none.
  Ref<IRewardGroupBundle> LoadByStoreProductId(const std::string& storeProductId) const;

 private:
  void HandleDataUpdated(const Ref<RewardGroupBundleListMessage>& data) override;

  OrderedMap<std::string, Ref<RewardGroupBundle>> _bundles;
};

/// A bundle as a tile of a shop.
class RewardGroupBundleShopItem final
    : public CurrencyShop::StoreProductShopItemOf<RewardGroupBundleShopItem> {
 public:
  static constexpr char kPurchaseSuccessString[] = "Success";

  RewardGroupBundleShopItem(Ref<IRewardGroupBundle> rewardGroupBundle,
                            Ref<CurrencyShop::IStoreProduct> storeProduct);

  std::string Name() const override;
  std::string PriceImage() const override { return {}; }
  int RewardAmount() const override { return _storeProduct->Amount(); }
  int RewardAmountBeforeSale() const override { return _storeProduct->Amount(); }
  Currency::CurrencyType RewardType() const override { return Currency::CurrencyType::NONE; }
  Rewards::DescriptorList RewardDescriptors() const override { return _rewardDescriptors; }
  void SetRewardDescriptors(Rewards::DescriptorList descriptors) {
    _rewardDescriptors = std::move(descriptors);
  }
  int ItemId() const override { return 0; }
  int Discount() const override { return _bundle->DiscountPercent(); }
  std::string ProductId() const override { return _bundle->StoreProductId(); }
  CurrencyShop::StoreProductType ProductType() const override {
    return CurrencyShop::StoreProductType::RewardGroupBundle;
  }
  CurrencyShop::StoreProductBannerType BannerType() const override { return _bundle->BannerType(); }
  /// Whole units of the price: the order in which the shops list bundles.
  int DisplayPriority() const { return TruncateToInt(_storeProduct->NumericPrice()); }

  /// A bundle's purchase is known only to the store and the server: nothing is logged for it.
  void Purchase(CurrencyShop::PurchaseSuccessCallback successCallback,
                CurrencyShop::PurchaseErrorCallback errorCallback,
                CurrencyShop::PurchaseCancelCallback cancelCallback) override;

 private:
  friend CurrencyShop::StoreProductShopItemOf<RewardGroupBundleShopItem>;

  Ref<CurrencyShop::IStoreProduct> _storeProduct;
  Ref<IRewardGroupBundle> _bundle;
  Rewards::DescriptorList _rewardDescriptors;
};

/// What the shops ask of the bundles: their items, as of any other provider.
class IRewardGroupBundleManager : public virtual CurrencyShop::ICurrencyShopItemProvider {};

class RewardGroupBundleManager final : public Core::IGameContextModel,
                                       public IRewardGroupBundleManager,
                                       public Core::IDisposable {
 public:
  explicit RewardGroupBundleManager(Ref<CurrencyShop::StoreProductManager> storeProducts);

  /// Binds "RewardGroupBundleList".
  void InitGameContextModel(Core::IGameContextController& gcController) override;
  void Dispose() override;

  /// The currency id is not used: every bundle that the store sells, cheapest first.
  void GetCurrencyShopItems(int currencyId,
                            CurrencyShop::CurrencyShopItemRequestSuccess successCallback,
                            CurrencyShop::CurrencyShopItemRequestError errorCallback) override;

  const Ref<RewardGroupBundleList>& BundleList() const { return _bundleList; }

 private:
  Ref<RewardGroupBundleList> _bundleList;
  Ref<CurrencyShop::StoreProductManager> _storeProducts;
};

class RewardGroupManagerLocator final {
 public:
  RewardGroupManagerLocator() = delete;
  static void SetManager(Ref<IRewardGroupBundleManager> manager);
  /// Throws before `SetManager`.
  static Ref<IRewardGroupBundleManager> GetManager();

 private:
  /// The installed manager.
  static inline Static<Ref<IRewardGroupBundleManager>> _manager;
};

}  // namespace Tarnix::RewardGroupBundles
