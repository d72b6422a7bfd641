#pragma once

#include <string>
#include <vector>

#include "assets/pools/object_pool.h"
#include "core/routines/coroutine_helper.h"
#include "engine/forward.h"
#include "features/shop/store/currency_package_collection.h"
#include "features/social/dialogs/item_request_dialog.h"
#include "game/bingo/power_ups/power_up_package.h"
#include "game_data/power_ups/power_up_manager.h"
#include "game_data/power_ups/random_power_up_generator.h"
#include "ui/collections/pooled_view_controller.h"
#include "ui/collections/view_controller_collection.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"
#include "ui/views/dialog.h"

namespace Tarnix::CurrencyShop {
class PurchaseConfirmationViewController;
}

// The power-up store: the player's stock of each power-up, the power-up packages sold for coins
// or gems, and what each power-up does. Its types are the game's own, beside the power-ups they
// sell and show.
namespace Tarnix::Game {

// The stock.

class IPowerUpInventoryItemDelegate : public virtual Object {
 public:
  virtual void OnPowerUpItemPressed() = 0;
};

struct PowerUpInventoryItemConfig {
  std::string powerUpImage;
  std::string powerUpCount;
  bool triggerRefreshAnimation = false;
  Ref<IPowerUpInventoryItemDelegate> PowerUpInventoryItemDelegate;
};

/// One power-up and how many the player has.
class PowerUpInventoryItemView final : public Behaviour,
                                       public UI::IConfigurable<PowerUpInventoryItemConfig>,
                                       public Core::IPooledPart {
 public:
  static constexpr char kRefreshTrigger[] = "PowerUpAdded";
  static void Describe(Fields<PowerUpInventoryItemView>& fields);

  void Configure(const PowerUpInventoryItemConfig& config) override;
  void Forget() override { _delegate = nullptr; }
  void OnPowerUpItemPressed();
  std::string CountText() const;

 private:
  Ref<Image> _powerUpImage;
  Ref<UI::FontController> _powerUpCount;
  Ref<Animator> _refreshAnimationController;
  Ref<IPowerUpInventoryItemDelegate> _delegate;
};

class PowerUpInventoryItemViewController final : public UI::PooledViewController,
                                                 public IPowerUpInventoryItemDelegate {
 public:
  static constexpr char kPrefabName[] = "power_up_store_inventory_view";

  PowerUpInventoryItemViewController(Ref<SceneObject> parentObject,
                                     Delegate<void()> itemTappedCallback);

  void Present() override { Load(); }
  void Refresh() override { Refresh(false); }
  void Refresh(bool triggerAnimation);
  void OnPowerUpItemPressed() override { _itemTappedCallback(); }
  void Configure(std::string powerUpImage, std::string powerUpCount);

  int PowerUpId() const { return _powerUpId; }
  void SetPowerUpId(int id) { _powerUpId = id; }
  const std::string& CountText() const { return _powerUpCount; }
  const std::string& PowerUpImage() const { return _powerUpImage; }

 private:
  bool FindViews(const SceneObject& instance) override;
  void ForgetViews() override { _itemView = nullptr; }

  Ref<PowerUpInventoryItemView> _itemView;
  Delegate<void()> _itemTappedCallback;
  std::string _powerUpImage;
  std::string _powerUpCount;
  int _powerUpId = 0;
};

// The store.

class IPowerUpStoreViewDelegate : public virtual Object {
 public:
  virtual void OpenPowerUpInfoDialog() = 0;
  virtual void OpenSocialItemRequestDialog() = 0;
  virtual void PresentPowerUpInventoryList(const Ref<SceneObject>& inventoryContainer) = 0;
  virtual void PresentPowerUpPackageList(const std::vector<Ref<SceneObject>>& packageItemViews) = 0;
  virtual void HandleCloseButtonPressed() = 0;
};

class IPowerUpStoreViewDataSource : public virtual Object {
 public:
  virtual bool IsFacebookSupported() const = 0;
};

struct PowerUpStoreViewConfig {
  Ref<IPowerUpStoreViewDelegate> viewDelegate;
  Ref<IPowerUpStoreViewDataSource> dataSource;
};

class PowerUpStoreView final : public Behaviour, public UI::IConfigurable<PowerUpStoreViewConfig> {
 public:
  static void Describe(Fields<PowerUpStoreView>& fields);
  /// Its dialog is kept for the next showing: hidden, it lets go of the one that showed it.
  void OnDisable() override { _delegate = nullptr; }

  /// Keeps the delegate and hands it the places of the stock and of the packages. They go as the
  /// view is configured rather than when its dialog begins to show: the presenter configures it
  /// as the dialog comes, each showing, just before it shows, so the tiles are there for its first
  /// frame, and the view needs no show event of its own to hear.
  void Configure(const PowerUpStoreViewConfig& config) override;
  void OnPowerUpInfoPressed() {
    if (_delegate) _delegate->OpenPowerUpInfoDialog();
  }
  void OnAskFriendsPressed() {
    if (_delegate) _delegate->OpenSocialItemRequestDialog();
  }
  void OnClosePressed() {
    if (_delegate) _delegate->HandleCloseButtonPressed();
  }

 private:
  Ref<SceneObject> _inventoryContainer;
  Ref<SceneObject> _askFriendsButtonContainer;
  std::vector<Ref<SceneObject>> _packageItemViews;
  Ref<IPowerUpStoreViewDelegate> _delegate;
};

class PowerUpStoreViewController;

/// The store as the delegate of its inventory's tiles. It is an object of its own, as is the one of
/// the package tiles: the two delegates' operations have the same names and arguments, and one
/// class can't give each collection its own answer to them.
class PowerUpInventoryCollectionDelegate final
    : public UI::IViewControllerCollectionDelegate<PowerUpInventoryItemViewController> {
 public:
  explicit PowerUpInventoryCollectionDelegate(PowerUpStoreViewController& store) : _store(store) {}
  int PoolCount() override;
  Ref<PowerUpInventoryItemViewController> MakeViewController(int index) override;
  void ConfigureViewController(PowerUpInventoryItemViewController& tile, int index) override;

 private:
  PowerUpStoreViewController& _store;
};

/// The store as the delegate of its package tiles.
class PowerUpPackageCollectionDelegate final
    : public UI::IViewControllerCollectionDelegate<CurrencyShop::CurrencyPackageViewController> {
 public:
  explicit PowerUpPackageCollectionDelegate(PowerUpStoreViewController& store) : _store(store) {}
  int PoolCount() override;
  Ref<CurrencyShop::CurrencyPackageViewController> MakeViewController(int index) override;
  /// An existing tile keeps its package.
  void ConfigureViewController(CurrencyShop::CurrencyPackageViewController&, int) override {}

 private:
  PowerUpStoreViewController& _store;
};

class PowerUpStoreViewController final : public UI::DialogPresenter<UI::ReusableDialog>,
                                         public IPowerUpStoreViewDelegate,
                                         public IPowerUpStoreViewDataSource,
                                         public ::Tarnix::Social::ISocialRequestItemProvider {
 public:
  static constexpr char kPrefabName[] = "power_up_store_dialog";
  static constexpr float kDisplayPowerUpRewardViewDelay = 0.5f;
  static constexpr char kViewNameForTracking[] = "PowerupMarketView";
  static constexpr char kChannelNameForTracking[] = "BuyPowerups";
  // The package tiles' templates: fixed names, so constants with the others.
  static constexpr char kRegularPackagePrefabName[] = "power_up_store_package_regular";
  static constexpr char kSpecialPackagePrefabName[] = "power_up_store_package_special";

  PowerUpStoreViewController();
  /// Refused while another power-up store waits or shows.
  static void Present(const Ref<PowerUpStoreViewController>& controller, UI::ViewPresentation type);

  void OpenPowerUpInfoDialog() override;
  void OpenSocialItemRequestDialog() override;
  void PresentPowerUpInventoryList(const Ref<SceneObject>& inventoryContainer) override;
  void PresentPowerUpPackageList(const std::vector<Ref<SceneObject>>& packageItemViews) override;
  void HandleCloseButtonPressed() override { Hide(); }
  bool IsFacebookSupported() const override;

  void RefreshPowerUpInventory();
  void RefreshRewardedPowerUpInventory(const PowerUps::PowerUpCounts& powerUpRewards);
  void RefreshHandlePurchasePending();
  void RefreshHandlePurchaseComplete();
  void OnPurchasePressed(const Ref<CurrencyShop::ICurrencyShopItem>& item);

  int SocialRequestItemId() const override;
  std::string SocialRequestItemName() const override;
  std::string SocialRequestItemImage() const override { return "boost_crate_150x150.png"; }

  // The two collections.
  int InventoryPoolCount();
  Ref<PowerUpInventoryItemViewController> MakeInventoryViewController(int index);
  void ConfigureInventoryViewController(PowerUpInventoryItemViewController& tile, int index);
  int PackagePoolCount();
  Ref<CurrencyShop::CurrencyPackageViewController> MakePackageViewController(int index);

  std::vector<Ref<PowerUpInventoryItemViewController>> InventoryTiles() const;
  std::vector<Ref<CurrencyShop::CurrencyPackageViewController>> PackageTiles() const;
  /// The template of the package tile in each place.
  std::vector<std::string> PackagePrefabNames() const;

 private:
  void OnViewCreated(UI::ReusableDialog& dialog) override;
  void OnDismissed() override;

  void HandlePurchaseSucceeded(const std::string& message);
  void HandlePurchaseFailed(const CurrencyShop::PurchaseFailure& failure);
  void HandlePurchaseCancelled();
  void ShowPurchaseConfirmation();
  void HandleConfirmationDismissed();

  Ref<SceneObject> _powerUpInventoryContainer;
  std::vector<Ref<SceneObject>> _powerUpItemViews;
  PowerUps::PowerUpAmounts _powerUpInventoryList;
  PowerUps::PowerUpPackages _powerUpPackageList;
  Ref<UI::ViewControllerCollection<PowerUpInventoryItemViewController>>
      _inventoryViewControllerCollection;
  Ref<UI::ViewControllerCollection<CurrencyShop::CurrencyPackageViewController>>
      _storeItemViewControllerCollection;
  Ref<CurrencyShop::PurchaseConfirmationViewController> _purchaseConfirmationController;
  Ref<CurrencyShop::ICurrencyShopItem> _purchasedPowerUp;
  /// The wait before a package's confirmation, while it waits.
  Ref<Core::CoroutineHelper> _confirmationDelay;
  Ref<PowerUpInventoryCollectionDelegate> _inventoryDelegate;
  Ref<PowerUpPackageCollectionDelegate> _packageDelegate;
  /// The message that the last press of the friends' button brought up.
  Ref<UI::MessageViewController> _requestAnswer;
};

// What each power-up does.

struct PowerUpInfoItemConfig {
  std::string powerUpImage;
  std::string powerUpName;
  std::string powerUpDescription;
};

class PowerUpInfoItemView final : public Behaviour,
                                  public UI::IConfigurable<PowerUpInfoItemConfig> {
 public:
  static void Describe(Fields<PowerUpInfoItemView>& fields);
  void Configure(const PowerUpInfoItemConfig& config) override;

 private:
  Ref<Image> _powerUpImage;
  Ref<UI::FontController> _powerUpName;
  Ref<UI::FontController> _powerUpDescription;
};

class PowerUpInfoItemViewController final : public UI::PooledViewController {
 public:
  static constexpr char kPrefabName[] = "power_up_info_row_view";

  PowerUpInfoItemViewController(Ref<SceneObject> parentObject, PowerUpInfoItemConfig config);
  void Present() override { Load(); }
  void Refresh() override;
  void Configure(PowerUpInfoItemConfig config) { _config = std::move(config); }

 private:
  bool FindViews(const SceneObject& instance) override;
  void ForgetViews() override { _itemView = nullptr; }

  Ref<PowerUpInfoItemView> _itemView;
  PowerUpInfoItemConfig _config;
};

class IPowerUpInfoViewDelegate : public virtual Object {
 public:
  virtual void PresentPowerUpInfoList(const Ref<SceneObject>& itemViewContainer) = 0;
};

struct PowerUpInfoViewConfig {
  Ref<IPowerUpInfoViewDelegate> PowerUpInfoViewDelegate;
};

class PowerUpInfoView final : public Behaviour, public UI::IConfigurable<PowerUpInfoViewConfig> {
 public:
  static void Describe(Fields<PowerUpInfoView>& fields);
  /// Hands its place over as it is configured, as the store's view does (the reason is there).
  void Configure(const PowerUpInfoViewConfig& config) override;

 private:
  Ref<SceneObject> _infoViewContainer;
  Ref<IPowerUpInfoViewDelegate> _delegate;
};

class PowerUpInfoViewController final
    : public UI::DialogController,
      public IPowerUpInfoViewDelegate,
      public UI::IViewControllerCollectionDelegate<PowerUpInfoItemViewController> {
 public:
  static constexpr char kPrefabName[] = "power_up_info_dialog";

  PowerUpInfoViewController();
  /// Refused while another waits or shows: a second tap on the info button or on a tile before
  /// the first dialog has shown, as two fingers make, would bring the same dialog up twice.
  static void Present(const Ref<PowerUpInfoViewController>& controller, UI::ViewPresentation type) {
    PresentUnique<PowerUpInfoViewController>(controller, type);
  }

  void PresentPowerUpInfoList(const Ref<SceneObject>& itemViewContainer) override;
  int PoolCount() override { return Count(_powerUpInfoList); }
  Ref<PowerUpInfoItemViewController> MakeViewController(int index) override;
  void ConfigureViewController(PowerUpInfoItemViewController& row, int index) override;

 private:
  void OnViewCreated(UI::Dialog& dialog) override;
  void OnDismissed() override;
  PowerUpInfoItemConfig ConfigFor(int index) const;

  /// The dialog's view, while it exists.
  Ref<PowerUpInfoView> _powrUpInfoView;
  Ref<SceneObject> _powerUpInfoContainer;
  std::vector<Ref<PowerUps::IPowerUp>> _powerUpInfoList;
  Ref<UI::ViewControllerCollection<PowerUpInfoItemViewController>> _infoViewControllerCollection;
};

}  // namespace Tarnix::Game
