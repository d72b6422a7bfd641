#pragma once

#include <optional>
#include <string>
#include <vector>

#include "assets/pools/object_pool.h"
#include "features/ads/notices/notice_view_controller.h"
#include "features/shop/bundle_packs/bundle_packs_manager.h"
#include "ui/collections/view_controller_collection.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/dialogs/processing_dialog.h"
#include "ui/views/dialog.h"
#include "ui/views/view_events.h"

namespace Tarnix {
namespace Core {
class IPrefabLoadRequest;
}
namespace UI {
class CountdownLabel;
class FontController;
class UI3DImage;
}  // namespace UI
}  // namespace Tarnix

// The bundle-pack offer: the dialog with the pack's items, price, old price and timer, through
// which it is bought, and the dialog that lists the items once it has been.
namespace Tarnix::BundlePacks::UI {

class BundlePackViewController;
class BundlePackItemViewController;

struct BundlePackConfig {
  Ref<BundlePackViewController> controller;
  int32_t TimeLeft = 0;
  bool ShouldShowTimer = true;
  std::string LabelInPlaceOfTimer;
  std::string OldPriceText;
  std::string NewPriceText;
  std::string Title;
  int DisplayedDiscount = 0;
  bool ShouldShowAdsTag = false;
};

/// Where a dialog puts its items: one place per position, and a default for the rest.
class BundlePackItemContainers : public Behaviour {
 public:
  Ref<SceneObject> ItemContainer() const { return _itemContainer; }
  /// Empty outside the list.
  Ref<SceneObject> ItemContainerAtIndex(int index) const;

 protected:
  template <class T>
  static void DescribeContainers(Fields<T>& fields);

  Ref<SceneObject> _itemContainer;
  std::vector<Ref<SceneObject>> _itemContainers;
};

class BundlePackView final : public BundlePackItemContainers, public Core::IPooledPart {
 public:
  static void Describe(Fields<BundlePackView>& fields);
  /// Lets go of what its user gave it: the view waits in a pool for the next.
  void Forget() override;

  void Configure(const BundlePackConfig& config);
  std::string FormatTime(int seconds) const;
  void OnBuyButtonTapped();

 private:
  Ref<BundlePackViewController> _controller;
  Ref<Tarnix::UI::FontController> _newPriceLabel;
  Ref<Tarnix::UI::FontController> _priceLabelNoSale;
  Ref<Tarnix::UI::CountdownLabel> _timerLabel;
  Ref<Tarnix::UI::FontController> _timerLabelReplacement;
  Ref<SceneObject> _saleTag;
  Ref<SceneObject> _originalPriceTag;
  Ref<Tarnix::UI::FontController> _titleLabel;
  Ref<SceneObject> _adsTagContainer;
};

struct BundlePackItemViewConfig {
  Ref<IBundlePackItem> bundlePackItem;
  Ref<BundlePackItemViewController> controller;
};

class BundlePackItemView final : public Behaviour, public Core::IPooledPart {
 public:
  static void Describe(Fields<BundlePackItemView>& fields);

  void Configure(const BundlePackItemViewConfig& config);
  void Cleanup();
  void Forget() override { Cleanup(); }
  void OnItemPressed();

 private:
  Ref<Tarnix::UI::UI3DImage> _icon;
  Ref<Tarnix::UI::FontController> _quantityLabel;
  Ref<Tarnix::UI::FontController> _nameLabel;
  Ref<BundlePackItemViewController> _controller;
};

/// One item of a pack, in its container.
class BundlePackItemViewController final : public Tarnix::UI::IViewControllerCollectionElement {
 public:
  BundlePackItemViewController(Ref<SceneObject> parentObject, Ref<IBundlePackItem> bundlePackItem,
                               Ref<IBundlePackItemTouchResponder> touchResponder,
                               std::string prefabName);

  void Present() override;
  void Refresh() override;
  void Dismiss() override;
  void OnItemPressed();

  const Ref<IBundlePackItem>& BundlePackItem() const { return _bundlePackItem; }
  void SetBundlePackItem(Ref<IBundlePackItem> item) { _bundlePackItem = std::move(item); }

 private:
  void OnViewLoaded(const Ref<SceneObject>& view);

  Ref<SceneObject> _parentObject;
  Ref<BundlePackItemView> _itemView;
  Ref<IBundlePackItemTouchResponder> _touchResponder;
  std::string _prefabName;
  Ref<IBundlePackItem> _bundlePackItem;
  Ref<Core::IPrefabLoadRequest> _loadRequest;
};

/// The offer. The HUD button opens it, and so does the server's notice, by this class's name.
class BundlePackViewController final
    : public Tarnix::UI::DialogPresenter<Tarnix::UI::ReusableDialog>,
      public Tarnix::UI::IViewShowBeginSubscriber,
      public Tarnix::DisplayNotice::INoticeViewController,
      public Tarnix::UI::IViewControllerCollectionDelegate<BundlePackItemViewController> {
 public:
  static constexpr char kNoticeClassName[] = "Tarnix.BundlePacks.UI.BundlePackViewController";

  /// From a notice: no callback, and a failure shows nothing.
  BundlePackViewController() : BundlePackViewController(nullptr, false) {}
  BundlePackViewController(Delegate<void()> purchaseCallback, bool showErrorDialog);

  /// Each of these starts with no handler: raised to nobody, an event does nothing.
  static Core::QzEvent<>& OnBundlePackDialogShown();
  static Core::QzEvent<>& OnBundlePackDialogHidden();
  /// Lets the notices open it by name.
  static void Register();

  void Present(Tarnix::UI::ViewPresentation type) override;
  /// Asking the store for the pack's products, waiting, loading or showing, or its error is: a
  /// press on what opened it in that time, as a second finger makes, is no new opening.
  bool Opening() const;
  void SetNoticeMessage(const Ref<INoticeMessage>& message) override;
  void OnBuyButtonTapped();
  using ViewPresenter::Dismiss;

  int PoolCount() override;
  Ref<BundlePackItemViewController> MakeViewController(int index) override;
  void ConfigureViewController(BundlePackItemViewController& controller, int index) override;

  void OnViewShowBegin(SceneObject& view) override;

 private:
  void OnViewCreated(Tarnix::UI::ReusableDialog& dialog) override;
  void OnDismissed() override;
  void ShowErrorDialog();
  void HandlePurchaseSuccess(const std::string& message);
  void HandlePurchaseError(const CurrencyShop::PurchaseFailure& failure);
  void HandlePurchaseCancelled();

  Ref<BundlePackView> _bundlePackView;
  // Until set it is empty, and a call of an empty callback does nothing.
  Delegate<void()> _purchaseCallback;
  /// Up while the purchase is under way.
  Tarnix::UI::ProcessingSpinner _spinner;
  /// A purchase is on its way to the store: a second Buy in its frame, before the spinner covers
  /// the button, would begin another, which the store refuses as owned already.
  bool _purchasing = false;
  bool _showErrorDialog = false;
  bool _askingForProducts = false;
  Ref<Tarnix::UI::MessageViewController> _error;
  /// `OnBundlePackDialogShown` was raised for this showing, and its end is owed.
  bool _announced = false;
  Ref<Tarnix::UI::ViewControllerCollection<BundlePackItemViewController>>
      _itemViewControllerCollection;
  /// The pack's items, as they were when the showing began.
  std::vector<Ref<IBundlePackItem>> _items;
};

class BundlePackPurchasedView final : public BundlePackItemContainers {
 public:
  static void Describe(Fields<BundlePackPurchasedView>& fields);
};

/// What was just bought, item by item.
class BundlePackPurchasedViewController final
    : public Tarnix::UI::DialogPresenter<Tarnix::UI::ReusableDialog>,
      public Tarnix::UI::IViewShowBeginSubscriber,
      public Tarnix::UI::IViewHideEndSubscriber,
      public Tarnix::UI::IViewControllerCollectionDelegate<BundlePackItemViewController> {
 public:
  explicit BundlePackPurchasedViewController(Delegate<void()> confirmPositiveCallback = nullptr);

  static void Present(const Ref<BundlePackPurchasedViewController>& controller,
                      Tarnix::UI::ViewPresentation type);
  using ViewPresenter::Dismiss;

  int PoolCount() override;
  Ref<BundlePackItemViewController> MakeViewController(int index) override;
  void ConfigureViewController(BundlePackItemViewController& controller, int index) override;

  void OnViewShowBegin(SceneObject& view) override;
  void OnViewHideEnd(SceneObject& view) override;

 private:
  void OnViewCreated(Tarnix::UI::ReusableDialog& dialog) override;
  void OnDismissed() override;

  Ref<BundlePackPurchasedView> _purchasedView;
  Delegate<void()> _confirmPositive;
  std::vector<Ref<IBundlePackItem>> _items;
  Ref<Tarnix::UI::ViewControllerCollection<BundlePackItemViewController>>
      _itemViewControllerCollection;
};

}  // namespace Tarnix::BundlePacks::UI
