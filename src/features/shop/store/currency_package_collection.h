#pragma once

#include <string>
#include <vector>

#include "assets/pools/object_pool.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "features/shop/items/currency_shop_item.h"
#include "ui/collections/pooled_view_controller.h"
#include "ui/collections/view_controller_collection.h"
#include "ui/dialogs/processing_dialog.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"
#include "ui/views/view_events.h"

namespace Tarnix::CurrencyShop {

class PurchaseConfirmationViewController;

/// What one list of packages sells, and how it shows and records it.
class ICurrencyPackageCollectionViewControllerDataSource : public virtual Object {
 public:
  virtual int CurrencyId() const = 0;
  virtual bool IsFavorPackage() const = 0;
  virtual bool UseRewardDescriptorImages() const = 0;
  /// A format: {0} the amount, {1} the price, {2} the price's currency.
  virtual std::string CurrencyItemPurchaseDescription() const = 0;
  virtual std::string RegularPrefabName() const = 0;
  /// For the last place of the list.
  virtual std::string SpecialPrefabName() const = 0;
  virtual std::string ViewNameForTracking() const = 0;
  /// Empty for the general format.
  virtual std::string AmountNumberFormat() const = 0;
  virtual Ref<ICurrencyShopItemProvider> ShopItemProvider() const = 0;
};

/// The store's lists. They differ in their values only.
class CurrencyStoreItemModel : public ICurrencyPackageCollectionViewControllerDataSource {
 public:
  struct Values {
    bool isFavorPackage = false;
    bool useRewardDescriptorImages = false;
    const char* descriptionKey;
    const char* regularPrefabName;
    const char* specialPrefabName;
    const char* viewNameForTracking;
    const char* amountNumberFormat = "";
  };

  bool IsFavorPackage() const override { return _values.isFavorPackage; }
  bool UseRewardDescriptorImages() const override { return _values.useRewardDescriptorImages; }
  std::string CurrencyItemPurchaseDescription() const override;
  std::string RegularPrefabName() const override { return _values.regularPrefabName; }
  std::string SpecialPrefabName() const override { return _values.specialPrefabName; }
  std::string ViewNameForTracking() const override { return _values.viewNameForTracking; }
  std::string AmountNumberFormat() const override { return _values.amountNumberFormat; }
  Ref<ICurrencyShopItemProvider> ShopItemProvider() const override;

 protected:
  explicit CurrencyStoreItemModel(Values values) : _values(values) {}

 private:
  Values _values;
};

class CoinsCurrencyStoreItemModel final : public CurrencyStoreItemModel {
 public:
  static constexpr char kCoinsStoreRegularPrefabName[] = "currency_store_package_normal";
  static constexpr char kCoinsStoreSpecialPrefabName[] = "currency_store_package_special";
  CoinsCurrencyStoreItemModel();
  int CurrencyId() const override;
};

class GemsCurrencyStoreItemModel final : public CurrencyStoreItemModel {
 public:
  static constexpr char kGemsStoreRegularPrefabName[] = "currency_store_package_normal";
  static constexpr char kGemsStoreSpecialPrefabName[] = "currency_store_package_special";
  GemsCurrencyStoreItemModel();
  int CurrencyId() const override;
};

class TicketsCurrencyStoreItemModel final : public CurrencyStoreItemModel {
 public:
  static constexpr char kTicketsStoreRegularPrefabName[] = "currency_store_package_normal";
  static constexpr char kTicketsStoreSpecialPrefabName[] = "currency_store_package_special";
  TicketsCurrencyStoreItemModel();
  int CurrencyId() const override;
};

class KeysCurrencyStoreItemModel final : public CurrencyStoreItemModel {
 public:
  static constexpr char kKeysStoreRegularPrefabName[] = "keys_store_package_regular";
  static constexpr char kKeysStoreSpecialPrefabName[] = "keys_store_package_special";
  KeysCurrencyStoreItemModel();
  int CurrencyId() const override;
};

/// The reward-group bundles of the special-sales dialog.
class RewardGroupBundleStoreItemModel final : public CurrencyStoreItemModel {
 public:
  static constexpr char kSpecialSaleRegularPrefabName[] = "special_sale_item_view_small";
  static constexpr char kSpecialSaleSpecialPrefabName[] = "special_sale_item_view_tall";
  RewardGroupBundleStoreItemModel();
  int CurrencyId() const override { return 0; }
  Ref<ICurrencyShopItemProvider> ShopItemProvider() const override;
};

/// Whoever shows a list: told when a purchase failed, and whether it may have cost money.
class ICurrencyPackageCollectionViewControllerDelegate : public virtual Object {
 public:
  /// False when the failure was answered already: the store it opens was up or on its way, opened
  /// by the twin of this press (two fingers in one frame), which is no second try to record.
  virtual bool HandleNotEnoughCurrency(int currencyId, bool mayHaveCharged) = 0;
};

/// Where a list's places are: told by the list's component.
class ICurrencyPackageCollectionViewDelegate : public virtual Object {
 public:
  virtual void PresentPackageList(int currencyId,
                                  const std::vector<Ref<SceneObject>>& packageItemViews) = 0;
};

struct CurrencyPackageCollectionViewConfig {
  Ref<ICurrencyPackageCollectionViewDelegate> viewDelegate;
  int currencyId = -1;
};

/// The places of one list, in display order. It reports them to its delegate as it begins to show,
/// by the helper that its template names, or its own, or its dialog's: a tab that is not on yet
/// still reports with its dialog.
class CurrencyPackageCollectionView final
    : public Behaviour,
      public UI::IConfigurable<CurrencyPackageCollectionViewConfig>,
      public UI::IViewShowBeginSubscriber,
      public UI::IViewDismissSubscriber {
 public:
  static void Describe(Fields<CurrencyPackageCollectionView>& fields);
  void OnDestroy() override { _viewEvents.Reset(); }

  void Configure(const CurrencyPackageCollectionViewConfig& config) override;
  int CurrencyId() const { return _currencyId; }

  void OnViewShowBegin(SceneObject& view) override;
  /// Its dialog is kept for the next showing: gone, it lets go of the one that showed it.
  void OnViewDismiss(SceneObject& view) override { _delegate = nullptr; }

 private:
  std::vector<Ref<SceneObject>> _packageItemViews;
  Ref<ICurrencyPackageCollectionViewDelegate> _delegate;
  int _currencyId = -1;
  Ref<UI::ViewShowHideHelper> _viewShowHideHelper;
  Subscription _viewEvents;
};

/// A package's place in a list.
class ICurrencyPackageItemViewController : public virtual UI::IViewControllerCollectionElement {
 public:
  virtual void HandlePurchasePending() = 0;
  virtual void HandlePurchaseComplete() = 0;
};

class ICurrencyPackageViewDelegate : public virtual Object {
 public:
  virtual void OnBuyButtonPressed() = 0;
};

struct CurrencyPackageConfig {
  std::string itemPriceIcon;
  std::string itemName;
  std::string originalPrice;
  std::string discountedPrice;
  std::string discountLabelText;
  bool shouldShowAdsTag = false;
  bool hasDiscount = false;
  StoreProductBannerType bannerType = StoreProductBannerType::None;
  Ref<ICurrencyPackageViewDelegate> storeItemViewDelegate;
};

struct CurrencyPackageRewardConfig {
  std::string itemImage;
  bool hasSale = false;
  std::string itemAmountBeforeSale;
  std::string itemAmountAfterSale;
  std::string saleLabelText;
};

/// A package's name, price and buy buttons, its discount and its ribbon.
class CurrencyPackageView final : public Behaviour,
                                  public UI::IConfigurable<CurrencyPackageConfig>,
                                  public Core::IPooledPart {
 public:
  /// The ribbon shown for one of the server's banners.
  struct BannerInfo {
    static void Describe(Fields<BannerInfo>& fields);

    StoreProductBannerType bannerType = StoreProductBannerType::None;
    Ref<SceneObject> bannerContainer;
  };

  static void Describe(Fields<CurrencyPackageView>& fields);

  void Configure(const CurrencyPackageConfig& config) override;
  void Forget() override { _delegate = nullptr; }
  void SetInteractable(bool interactable);
  void OnBuyButtonPressed();

 private:
  std::vector<Ref<Image>> _itemPriceIcons;
  Ref<UI::FontController> _itemNameLabel;
  std::vector<Ref<SceneObject>> _noDiscountPurchaseButtons;
  std::vector<Ref<SceneObject>> _discountedPurchaseButtons;
  std::vector<Ref<UI::FontController>> _priceBeforeDiscountLabels;
  Ref<UI::FontController> _discountedItemPriceLabel;
  std::vector<BannerInfo> _bannerTypes;
  Ref<SceneObject> _discountContainer;
  Ref<UI::FontController> _discountLabel;
  Ref<SceneObject> _adsTag;
  Ref<ICurrencyPackageViewDelegate> _delegate;
};

/// What a package gives, with its sale.
class CurrencyPackageRewardView final : public Behaviour,
                                        public UI::IConfigurable<CurrencyPackageRewardConfig> {
 public:
  static void Describe(Fields<CurrencyPackageRewardView>& fields);

  void Configure(const CurrencyPackageRewardConfig& config) override;

 private:
  Ref<Image> _itemIcon;
  Ref<UI::FontController> _itemAmountLabel;
  /// May be absent, and the sale's three labels with it, so that all four are optional: a bundle's
  /// reward place (special_sale_reward) shows no sale, and has neither.
  Ref<SceneObject> _saleContainer;
  Ref<UI::FontController> _saleLabel;
  Ref<UI::FontController> _amountBeforeSaleLabel;
  Ref<UI::FontController> _amountAfterSaleLabel;
};

/// A package's place in a list, made from a pooled template under its parent: what the currency
/// packages and the special sales' bundles share. A subclass finds its views in what was made.
class PooledPackageViewController : public UI::PooledViewController,
                                    public ICurrencyPackageItemViewController,
                                    public ICurrencyPackageViewDelegate {
 public:
  static constexpr int kPoolCount = 5;

  PooledPackageViewController(Ref<SceneObject> parentObject, Ref<ICurrencyShopItem> packageItem,
                              std::string prefabName, std::string amountFormat,
                              Delegate<void(const Ref<ICurrencyShopItem>&)> purchaseCallback,
                              std::string amountNumberFormat);

  void OnBuyButtonPressed() override { _purchaseCallback(_packageItem); }
  void HandlePurchasePending() final { HoldForPurchase(true); }
  void HandlePurchaseComplete() final { HoldForPurchase(false); }

 protected:
  /// On its buy buttons, where it has its views.
  virtual void SetInteractable(bool interactable) = 0;
  /// Holds or frees its buy buttons as the purchase under way says. Each refresh does it again: a
  /// tile from the pool comes as the one that put it back left it.
  void ShowWhetherHeld() { SetInteractable(!_purchasePending); }

  /// A package that can't be shown gives up its place, as the places beyond the list do, so that
  /// the others stay centred. The list's next showing gives it back.
  void HandleCameWithoutViews() override;

  Ref<ICurrencyShopItem> _packageItem;
  std::string _amountFormat;
  std::string _amountNumberFormat;

 private:
  void HoldForPurchase(bool pending) {
    _purchasePending = pending;
    ShowWhetherHeld();
  }
  // Until set it is empty, and a call of an empty callback does nothing.
  Delegate<void(const Ref<ICurrencyShopItem>&)> _purchaseCallback;
  bool _purchasePending = false;
};

class CurrencyPackageViewController final : public PooledPackageViewController {
 public:
  using PooledPackageViewController::PooledPackageViewController;

  void Present() override { ShowView(); }
  void ShowView() { Load(); }
  void Refresh() override;
  std::string FormatAmount(int amount) const;

 private:
  void SetInteractable(bool interactable) override;
  bool FindViews(const SceneObject& instance) override;
  void ForgetViews() override;

  Ref<CurrencyPackageView> _packageItemView;
  Ref<CurrencyPackageRewardView> _packageRewardView;
};

/// One way of laying out a bundle's rewards, for a given number of them: each place shows a
/// reward's picture and its amount.
class SpecialSalePackageRewardCollectionView final : public Behaviour {
 public:
  static void Describe(Fields<SpecialSalePackageRewardCollectionView>& fields);

  /// Fills as many places as there are pictures, amounts and places, and hides the rest.
  void Configure(const std::vector<std::string>& images, const std::vector<std::string>& amounts);
  void SetVisible(bool visible);

 private:
  std::vector<Ref<CurrencyPackageRewardView>> _currencyPackageRewardViews;
};

/// A reward-group bundle among the special offers: the package's name, price and buy buttons,
/// and its rewards in the layout made for their number.
class SpecialSalePackageView final : public Behaviour,
                                     public UI::IConfigurable<CurrencyPackageConfig> {
 public:
  static void Describe(Fields<SpecialSalePackageView>& fields);

  void Configure(const CurrencyPackageConfig& config) override;
  /// Layout i is for bundles of i + 1 rewards, the last one for bigger bundles too.
  void ConfigureRewards(const ICurrencyShopItem& shopItem, const std::string& amountFormat,
                        const std::string& amountNumberFormat);
  static std::string FormatAmount(int amount, const std::string& amountFormat,
                                  const std::string& amountNumberFormat);
  void SetInteractable(bool interactable);

 private:
  Ref<CurrencyPackageView> _currencyPackageView;
  /// Filled in the app's order of rewards, a plain function of two rewards: no comparison is kept.
  std::vector<Ref<SpecialSalePackageRewardCollectionView>> _rewardViews;
};

/// One reward-group bundle in its place.
class SpecialSalePackageViewController final : public PooledPackageViewController {
 public:
  using PooledPackageViewController::PooledPackageViewController;

  void Present() override { Load(); }
  void Refresh() override;

 private:
  void SetInteractable(bool interactable) override;
  bool FindViews(const SceneObject& instance) override;
  void ForgetViews() override;

  Ref<SpecialSalePackageView> _specialSalePackageView;
};

struct CurrencyPackageCollectionViewControllerConfig {
  Ref<ICurrencyPackageCollectionViewControllerDataSource> dataSource;
  Ref<ICurrencyPackageCollectionViewControllerDelegate> delegate;
  std::vector<Ref<SceneObject>> packageItemViews;
};

/// One list of packages in its places, and the purchase of one of them: the processing dialog,
/// the purchase, then the confirmation or the delegate's word that the player lacks the price.
class CurrencyPackageCollectionViewController final
    : public UI::IViewControllerCollectionDelegate<ICurrencyPackageItemViewController> {
 public:
  explicit CurrencyPackageCollectionViewController(
      CurrencyPackageCollectionViewControllerConfig config);

  void Configure(CurrencyPackageCollectionViewControllerConfig config);
  /// Asks for the items and shows them.
  void ShowView();
  void ReloadView();
  void Dismiss();
  void OnPurchasePressed(const Ref<ICurrencyShopItem>& item);

  int PoolCount() override;
  Ref<ICurrencyPackageItemViewController> MakeViewController(int index) override;
  void ConfigureViewController(ICurrencyPackageItemViewController&, int) override {}

  const ShopItems& Items() const { return _currencyShopItems; }

 private:
  void HandleItemsReceived(const ShopItems& items);
  void HandlePurchaseSucceeded(const std::string& message);
  void HandleGemPurchaseSucceeded(const std::string& message);
  void HandlePurchaseFailed(const PurchaseFailure& failure);
  void HandlePurchaseCancelled();
  void HandleConfirmationDismissed();
  void CompletePurchase();
  void TrackPurchase(bool success);
  void SetItemsInteractable(bool interactable);

  Ref<UI::ViewControllerCollection<ICurrencyPackageItemViewController>>
      _storeItemViewControllerCollection;
  ShopItems _currencyShopItems;
  std::vector<Ref<SceneObject>> _currencyPackageViews;
  Ref<ICurrencyShopItem> _purchasedItem;
  /// The tab that the purchase began on, with the products it listed then, and the spinner it put
  /// up: the tabs share this list, so its outcome is that tab's whichever shows by then.
  Ref<ICurrencyPackageCollectionViewControllerDataSource> _purchasedFrom;
  std::vector<std::string> _purchaseSurfaced;
  UI::ProcessingSpinner _processingSpinner;
  /// From the press until the purchase fails, is cancelled, or its confirmation has gone.
  bool _purchasing = false;
  Ref<PurchaseConfirmationViewController> _purchaseConfirmationController;
  Ref<ICurrencyPackageCollectionViewControllerDataSource> _dataSource;
  /// The store that shows the list owns it.
  Weak<ICurrencyPackageCollectionViewControllerDelegate> _delegate;
  /// Bumped by each request, so that an answer to an earlier one is dropped.
  int _request = 0;
  /// From the showing to the dismissal: a purchase that ends after it fills no place again, since
  /// the places may be kept, hidden, for the next showing.
  bool _shown = false;
};

}  // namespace Tarnix::CurrencyShop
