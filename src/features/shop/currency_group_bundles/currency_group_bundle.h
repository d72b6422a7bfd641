#pragma once

#include <string>

#include "base/static.h"
#include "client/context/game_context_model.h"
#include "features/shop/items/store_packages.h"
#include "protocol/messages/live_ops/shop/currency_group_bundle.gen.h"

// Store products that give several currencies at once. No start-up registers their list, so the
// locator answers with the null list and no shop offers one.
namespace Tarnix::CurrencyGroupBundles {

class CurrencyGroupBundleData final : public Object {
 public:
  explicit CurrencyGroupBundleData(Ref<CurrencyGroupBundleDataMessage> message)
      : _message(std::move(message)) {}

  int BundleId() const { return _message->bundleId; }
  const std::string& StoreProductId() const { return _message->storeProductId; }
  const std::string& IconPrefabName() const { return _message->iconPrefabName; }
  int DisplayIndex() const { return _message->displayIndex; }
  int SalePercentage() const { return _message->salePercentage; }
  int DisplayBonusAmount() const { return _message->displayBonusAmount; }
  CurrencyShop::StoreProductBannerType BannerType() const {
    return static_cast<CurrencyShop::StoreProductBannerType>(_message->bannerType);
  }
  const Ref<GameCurrencyAmountGroupMessage>& GameCurrencyAmountGroupMessage() const {
    return _message->currencyAmounts;
  }
  /// The first amount of that currency, 0 when the bundle gives none.
  int64_t AmountForCurrencyId(int currencyId) const;

 private:
  Ref<CurrencyGroupBundleDataMessage> _message;
};

class ICurrencyGroupBundleDataList : public virtual Object {
 public:
  /// Empty when there is none.
  virtual Ref<CurrencyGroupBundleData> GetDataForProductId(const std::string& productId) const = 0;
  /// Never below 1.
  virtual int GetMaxDisplayBonusAmount() const = 0;
};

class CurrencyGroupBundleDataList final
    : public Core::GameContextModel<CurrencyGroupBundleDataListMessage>,
      public ICurrencyGroupBundleDataList {
 public:
  CurrencyGroupBundleDataList() = default;
  /// Applies the list at once.
  explicit CurrencyGroupBundleDataList(const Ref<CurrencyGroupBundleDataListMessage>& list);

  Ref<CurrencyGroupBundleData> GetDataForProductId(const std::string& productId) const override;
  int GetMaxDisplayBonusAmount() const override;

 private:
  void HandleDataUpdated(const Ref<CurrencyGroupBundleDataListMessage>& data) override;

  OrderedMap<std::string, Ref<CurrencyGroupBundleData>> _bundles;
};

class NullCurrencyGroupBundleDataList final : public ICurrencyGroupBundleDataList {
 public:
  Ref<CurrencyGroupBundleData> GetDataForProductId(const std::string&) const override {
    return nullptr;
  }
  int GetMaxDisplayBonusAmount() const override { return 1; }
};

class CurrencyGroupBundleFactory final {
 public:
  CurrencyGroupBundleFactory() = delete;
  /// The null list until one is set.
  static Ref<ICurrencyGroupBundleDataList> GetCurrencyGroupBundleDataList();
  static void SetCurrencyGroupBundleDataList(Ref<ICurrencyGroupBundleDataList> list);

 private:
  /// The list set, or the null list once asked for with none set.
  static inline Static<Ref<ICurrencyGroupBundleDataList>> _currencyGroupBundleDataList;
};

/// A bundle as a tile of a shop.
class CurrencyGroupBundleShopItem final
    : public CurrencyShop::StoreProductShopItemOf<CurrencyGroupBundleShopItem> {
 public:
  CurrencyGroupBundleShopItem(Ref<CurrencyGroupBundleData> bundleData,
                              Ref<CurrencyShop::IStoreProduct> storeProduct);

  std::string Name() const override { return _storeProduct->Title(); }
  std::string PriceImage() const override { return {}; }
  int RewardAmount() const override { return 1; }
  int RewardAmountBeforeSale() const override { return 1; }
  Currency::CurrencyType RewardType() const override { return Currency::CurrencyType::NONE; }
  Rewards::DescriptorList RewardDescriptors() const override { return _rewardDescriptors; }
  void SetRewardDescriptors(Rewards::DescriptorList descriptors) {
    _rewardDescriptors = std::move(descriptors);
  }
  int ItemId() const override { return 0; }
  int Discount() const override { return _bundleData->SalePercentage(); }
  CurrencyShop::StoreProductType ProductType() const override {
    return CurrencyShop::StoreProductType::CurrencyGroupBundle;
  }
  std::string Image() const override { return {}; }
  CurrencyShop::StoreProductBannerType BannerType() const override {
    return _bundleData->BannerType();
  }
  /// Success carries no message. A bundle's purchase is known only to the store and the server:
  /// nothing is logged for it.
  void Purchase(CurrencyShop::PurchaseSuccessCallback successCallback,
                CurrencyShop::PurchaseErrorCallback errorCallback,
                CurrencyShop::PurchaseCancelCallback cancelCallback) override;

 private:
  friend CurrencyShop::StoreProductShopItemOf<CurrencyGroupBundleShopItem>;

  Ref<CurrencyGroupBundleData> _bundleData;
  Ref<CurrencyShop::IStoreProduct> _storeProduct;
  Rewards::DescriptorList _rewardDescriptors;
};

}  // namespace Tarnix::CurrencyGroupBundles
