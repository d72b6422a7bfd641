/*
 * Shows the current bundle pack for sale, runs its purchase, and then shows what was bought. The
 * offer's controller first asks the manager for the products and queues its dialog only with both
 * in hand. The created view gets its texts and flags in one config; as it begins to show, the
 * items are read and a collection makes a controller for each. A tap on buy goes from the view
 * back to the controller, and the purchase ends in one of three handlers. Success opens the second
 * dialog, which builds its row with the same item controllers.
 */
#include "features/shop/bundle_packs/bundle_pack_dialog.h"

#include "assets/templates/prefab_loader.h"
#include "base/numbers.h"
#include "base/static.h"
#include "client/context/shared_constants.h"
#include "client/models/app_strings.h"
#include "engine/authoring/fields.h"
#include "features/ads/interstitial_ads.h"
#include "features/shop/items/store_packages.h"
#include "platform/tracking/iap_tracker.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/dialogs/processing_dialog.h"
#include "ui/presentation/view_type_priority.h"
#include "ui/text/countdown_label.h"
#include "ui/text/font_controller.h"
#include "ui/visuals/models/ui_3d_image.h"

namespace Tarnix::BundlePacks::UI {
namespace {

using Tarnix::UI::FontController;
using Tarnix::UI::ViewPresentation;

constexpr char kOfferPrefabName[] = "bundle_pack_dialog";
constexpr char kPurchasedPrefabName[] = "bundle_pack_purchased_dialog";
constexpr char kViewNameForTracking[] = "BundlePackView";
constexpr int kItemPoolLimit = 5;

std::string Text(std::string_view key) {
  return Core::AppStrings::Instance()->StringForKey(key);
}

// Used both to make an item's object and to give it back, so that the two calls agree on the
// pool's limit.
Core::PrefabObjectPoolingConfig ItemPool() {
  return {.objectPoolingLimit = kItemPoolLimit};
}

/// The first label under `object`, hidden ones too.
Ref<FontController> FirstLabel(const Ref<SceneObject>& object) {
  // Hidden labels count because Configure may have just switched the tag off: the label of the old
  // price is still found then, and its text replaced.
  return object ? object->GetComponentInChildren<FontController>(Inactive::Include) : nullptr;
}

// Reports how a purchase ended, under the same view name as the report of the tap on buy. That one
// carries no success value, as the outcome isn't known yet.
void TrackResult(const std::string& productId, bool success, std::string_view error = {}) {
  QzLog::QzLogIAPTracker::TrackFavorPurchase(kViewNameForTracking, productId, {}, 0, {}, success, 0,
                                             "ResponseReceived", error);
}

/// Item `index` of `items` in the container of its position, or in the default one.
Ref<BundlePackItemViewController> MakeItemController(const BundlePackItemContainers& view,
                                                     const std::vector<Ref<IBundlePackItem>>& items,
                                                     int index, bool forResult) {
  // A position without a container of its own, or with a null one, falls back to the default: with
  // three containers set, items 0 to 2 go into their own and item 3 into the shared one.
  Ref<SceneObject> container = view.ItemContainerAtIndex(index);
  if (!container) container = view.ItemContainer();
  // The index isn't checked here: it has to be below the PoolCount() that the caller gave for the
  // same list.
  const auto& item = items[index];
  return New<BundlePackItemViewController>(
      container, item, BundlePacksManager::Instance()->BundlePackItemTouchResponder(),
      forResult ? item->RewardPrefabName() : item->PrefabName());
}

// Its own place in the queue, behind the other notices.
const Tarnix::UI::ViewTypePriority::Entry<BundlePackViewController> kPriority{4};

}  // namespace

Ref<SceneObject> BundlePackItemContainers::ItemContainerAtIndex(int index) const {
  return IsIndexOf(_itemContainers, index) ? _itemContainers[index] : nullptr;
}

// A template because each view is described through a Fields of its own type; both dialogs' views
// take the same two container names this way.
template <class T>
void BundlePackItemContainers::DescribeContainers(Fields<T>& fields) {
  fields.Optional("itemContainer", &T::_itemContainer);
  fields.Optional("itemContainers", &T::_itemContainers);
}

// Every field is optional, so a prefab may leave out what it doesn't show, and Configure has to
// test each one before using it.
void BundlePackView::Describe(Fields<BundlePackView>& fields) {
  DescribeContainers(fields);
  fields.Optional("newPriceLabel", &BundlePackView::_newPriceLabel);
  fields.Optional("priceLabelNoSale", &BundlePackView::_priceLabelNoSale);
  fields.Optional("timerLabel", &BundlePackView::_timerLabel);
  fields.Optional("timerLabelReplacement", &BundlePackView::_timerLabelReplacement);
  fields.Optional("saleTag", &BundlePackView::_saleTag);
  fields.Optional("originalPriceTag", &BundlePackView::_originalPriceTag);
  fields.Optional("titleLabel", &BundlePackView::_titleLabel);
  fields.Optional("adsTagContainer", &BundlePackView::_adsTagContainer);
  fields.Method("OnBuyButtonTapped", &BundlePackView::OnBuyButtonTapped);
}
REGISTER_TYPE(BundlePackView);

// Once the controller is dropped, a tap on the buy button does nothing until the next Configure.
void BundlePackView::Forget() {
  if (_timerLabel) _timerLabel->StopCountdown();
  _controller = nullptr;
}

// Each part is switched both ways, on or off, so that a view configured a second time shows
// nothing left over from the first.
void BundlePackView::Configure(const BundlePackConfig& config) {
  _controller = config.controller;

  // The countdown needs both time left and the manager's consent. With 3600 seconds left but
  // ShouldShowTimer false, the replacement text stands in its place; if that text is empty, its
  // label is hidden too and neither shows.
  if (config.TimeLeft > 0 && config.ShouldShowTimer) {
    if (_timerLabel) {
      _timerLabel->Owner().SetActive(true);
      _timerLabel->SetupCountdown(config.TimeLeft, Bind(this, &BundlePackView::FormatTime), nullptr,
                                  nullptr);
      _timerLabel->RestartCountdown();
    }
    if (_timerLabelReplacement) _timerLabelReplacement->Owner().SetActive(false);
  } else {
    if (_timerLabelReplacement) {
      _timerLabelReplacement->Owner().SetActive(!config.LabelInPlaceOfTimer.empty());
      _timerLabelReplacement->SetText(config.LabelInPlaceOfTimer);
    }
    if (_timerLabel) _timerLabel->Owner().SetActive(false);
  }

  if (_saleTag) {
    // At a discount of 0 the tag goes off and its label is left alone; at 30 the tag shows and 30
    // is put into the label's text.
    _saleTag->SetActive(config.DisplayedDiscount >= 1);
    if (const auto label = FirstLabel(_saleTag); label && config.DisplayedDiscount >= 1) {
      label->SetText(Core::AppStrings::Instance()->StringForKey("BUNDLEPACKS:PERCENT_OFF",
                                                                config.DisplayedDiscount));
    }
  }
  if (_adsTagContainer) _adsTagContainer->SetActive(config.ShouldShowAdsTag);

  // The old price decides the layout. With one, its tag and the new-price label show together;
  // without one, both go and the no-sale label shows alone. Both price labels get the same text,
  // so only their visibility differs.
  const bool hasOldPrice = !config.OldPriceText.empty();
  if (_originalPriceTag) {
    _originalPriceTag->SetActive(hasOldPrice);
    if (const auto label = FirstLabel(_originalPriceTag)) label->SetText(config.OldPriceText);
  }
  if (_newPriceLabel) {
    _newPriceLabel->Owner().SetActive(hasOldPrice);
    _newPriceLabel->SetText(config.NewPriceText);
  }
  if (_priceLabelNoSale) {
    _priceLabelNoSale->Owner().SetActive(!hasOldPrice);
    _priceLabelNoSale->SetText(config.NewPriceText);
  }
  if (_titleLabel) _titleLabel->SetText(config.Title);
}

// The manager words the bare time, and this sets it into the localized "ends in" sentence.
std::string BundlePackView::FormatTime(int seconds) const {
  return Core::AppStrings::Instance()->StringForKey(
      "BUNDLEPACKS:ENDS_IN", BundlePacksManager::Instance()->FormatTimeLeftString(seconds));
}

void BundlePackView::OnBuyButtonTapped() {
  if (_controller) _controller->OnBuyButtonTapped();
}

// Unlike the offer's fields, these three are required, which is why Configure and Cleanup use them
// without a test.
void BundlePackItemView::Describe(Fields<BundlePackItemView>& fields) {
  fields.Required("icon", &BundlePackItemView::_icon);
  fields.Required("quantityLabel", &BundlePackItemView::_quantityLabel);
  fields.Required("nameLabel", &BundlePackItemView::_nameLabel);
  fields.Method("OnItemPressed", &BundlePackItemView::OnItemPressed);
}
REGISTER_TYPE(BundlePackItemView);

void BundlePackItemView::Configure(const BundlePackItemViewConfig& config) {
  _controller = config.controller;
  const auto& item = config.bundlePackItem;
  // Without a model of its own, the item shows its icon.
  _icon->Setup(item->ImagePrefabName(), item->FallbackSprite(), true);
  _quantityLabel->SetText(item->QuantityLabelText());
  _nameLabel->SetText(item->NameLabelText());
}

// Undoes Configure: the icon is released, and a press finds no controller to go to.
void BundlePackItemView::Cleanup() {
  _controller = nullptr;
  _icon->Cleanup();
}

void BundlePackItemView::OnItemPressed() {
  if (_controller) _controller->OnItemPressed();
}

// Nothing is loaded until Present(). The prefab's name is kept because Dismiss() has to give the
// object back under the name it was made from.
BundlePackItemViewController::BundlePackItemViewController(
    Ref<SceneObject> parentObject, Ref<IBundlePackItem> bundlePackItem,
    Ref<IBundlePackItemTouchResponder> touchResponder, std::string prefabName)
    : _parentObject(std::move(parentObject)),
      _touchResponder(std::move(touchResponder)),
      _prefabName(std::move(prefabName)),
      _bundlePackItem(std::move(bundlePackItem)) {}

// The request is kept so that Dismiss() can cancel it while the prefab is still loading.
void BundlePackItemViewController::Present() {
  _loadRequest = Core::PrefabLoader::InstantiateObject(
      _parentObject, _prefabName, nullptr, Bind(this, &BundlePackItemViewController::OnViewLoaded),
      nullptr, ItemPool(), false);
}

// When nothing was loaded, or the prefab has no item view, `_itemView` stays null; Refresh,
// Dismiss and OnItemPressed all test for that, so the rest of the row is unaffected.
void BundlePackItemViewController::OnViewLoaded(const Ref<SceneObject>& view) {
  if (!view) return;
  _itemView = view->GetComponent<BundlePackItemView>();
  if (!_itemView) {
    // An item that can't be made is left out of the pack's row rather than drawn bare in it.
    Destroy(*view);
    return;
  }
  Refresh();
}

// Does nothing until both the view and the item are there, so a call before the prefab has loaded
// is harmless: OnViewLoaded calls it again.
void BundlePackItemViewController::Refresh() {
  if (_itemView && _bundlePackItem) {
    _itemView->Configure({.bundlePackItem = _bundlePackItem, .controller = this});
  }
}

// Each member is emptied before its old value is used, so a second call, even one made from within
// the first, finds nothing left to cancel or destroy.
void BundlePackItemViewController::Dismiss() {
  if (const auto request = std::exchange(_loadRequest, nullptr)) request->Cancel();
  if (const auto view = std::exchange(_itemView, nullptr)) {
    Core::PrefabLoader::DestroyObject(&view->Owner(), _prefabName, ItemPool());
  }
}

// The responder gets the pressed item's rectangle along with the item; without a view, a responder
// or a rectangle the press is dropped.
void BundlePackItemViewController::OnItemPressed() {
  if (!_itemView || !_touchResponder) return;
  if (auto* rect = _itemView->Owner().GetRectTransform()) {
    _touchResponder->OnBundlePackItemTouched(*rect, _bundlePackItem);
  }
}

// With `showErrorDialog` false, a failure to load the products or to buy the pack brings up no
// message.
BundlePackViewController::BundlePackViewController(Delegate<void()> purchaseCallback,
                                                   bool showErrorDialog)
    : DialogPresenter(kOfferPrefabName),
      _purchaseCallback(std::move(purchaseCallback)),
      _showErrorDialog(showErrorDialog) {}

// One event for all offer controllers, so a subscriber needs no hold on a particular one.
Core::QzEvent<>& BundlePackViewController::OnBundlePackDialogShown() {
  static Static<Core::QzEvent<>> event;
  return *event;
}

Core::QzEvent<>& BundlePackViewController::OnBundlePackDialogHidden() {
  static Static<Core::QzEvent<>> event;
  return *event;
}

// Registers a way to make a controller, not a controller: each call of it gives a new one, built
// with the constructor's default arguments.
void BundlePackViewController::Register() {
  Tarnix::DisplayNotice::NoticeViewControllers::Register(kNoticeClassName, [] {
    return Ref<Tarnix::DisplayNotice::INoticeViewController>(New<BundlePackViewController>());
  });
}

// The message itself isn't read, since the offer comes from the manager; the call only records
// that a notice brought the page up.
void BundlePackViewController::SetNoticeMessage(const Ref<INoticeMessage>&) {
  QzLog::QzLogIAPTracker::TrackPageView(kViewNameForTracking, "BundlePopup", "NoticeScheduled");
}

// With no pack on offer this ends quietly, without a dialog or an error. Otherwise the dialog
// comes only after the products do, so a caller can't take it as shown when this returns.
void BundlePackViewController::Present(ViewPresentation type) {
  const auto manager = BundlePacksManager::Instance();
  if (!manager->ShouldShowBundlePack()) return;
  // Set before the request: if the answer came within the call itself, setting it afterwards would
  // leave it true for good, and Opening() with it.
  _askingForProducts = true;
  manager->RequestProducts(Bind(this,
                                [this, type](const Ref<CurrencyShop::IStoreProduct>& product,
                                             const Ref<CurrencyShop::IStoreProduct>& baseProduct) {
                                  _askingForProducts = false;
                                  // An answer can arrive and still lack a product; either one
                                  // missing is treated like a failed request.
                                  if (!product || !baseProduct) {
                                    ShowErrorDialog();
                                    return;
                                  }
                                  // Once, however many fingers or offers asked for it meanwhile.
                                  PresentUniqueOverWaiting<BundlePackViewController>(this, type);
                                }),
                           Bind(this, [this] {
                             _askingForProducts = false;
                             ShowErrorDialog();
                           }));
}

// Covers the whole way from the request for products through the dialog to the error that may come
// in its place. The HUD's button asks this to drop a second press.
bool BundlePackViewController::Opening() const {
  return _askingForProducts || UnderWay() || (_error && _error->UnderWay());
}

// Serves failed loads and failed purchases alike, with the same text. The dialog is kept in
// `_error` so that Opening() can take it into account.
void BundlePackViewController::ShowErrorDialog() {
  if (!_showErrorDialog) return;
  // With an OK to close it: a dialog with neither a button nor a close would leave a player without
  // a back key, as on a desktop, nothing to take it away with.
  _error =
      Tarnix::UI::MessageViewController::Present({.header = Text("DIALOG:HEADER_FAILURE"),
                                                  .message = Text("IAP:LOAD_PRODUCT_FAILURE"),
                                                  .positiveButtonText = Text("GENERAL_TEXT:OK")});
}

void BundlePackViewController::OnViewCreated(Tarnix::UI::ReusableDialog& dialog) {
  _bundlePackView = dialog.GetComponent<BundlePackView>();
  // Past this check `_bundlePackView` is used without a test, here and in MakeViewController.
  if (!CameWith(_bundlePackView)) return;
  const auto manager = BundlePacksManager::Instance();
  // It may have waited its turn behind another showing of the offer, in which the pack was bought,
  // or past the offer's end: it would sell what is no longer on offer.
  if (!manager->ShouldShowBundlePack()) {
    // Leaves before `_announced` is set, so this dialog raises neither the shown nor the hidden
    // event.
    Dismiss();
    return;
  }
  // Remembers that the shown event went out, so that OnDismissed raises the hidden one once for
  // it, and not at all for a dialog that never got this far.
  _announced = true;
  OnBundlePackDialogShown().Invoke();
  const bool showAdsTag =
      Tarnix::RewardedVideoAds::InterstitialAdsManagerFactory::GetInterstitialAdsManager()
          ->IsUserEligibleForInterstitialAds() &&
      Core::SharedConstants::Instance()->ShowNoAdsBanner();
  // The values are read from the manager once, here; of what the view shows, only the countdown
  // moves on afterwards.
  _bundlePackView->Configure({.controller = this,
                              .TimeLeft = manager->TimeLeft(),
                              .ShouldShowTimer = manager->ShouldShowTimer(),
                              .LabelInPlaceOfTimer = manager->LabelInPlaceOfTimer(),
                              .OldPriceText = manager->PriceStringBeforeDiscount(),
                              .NewPriceText = manager->PriceString(),
                              .Title = manager->Title(),
                              .DisplayedDiscount = manager->DisplayedDiscount(),
                              .ShouldShowAdsTag = showAdsTag});
}

void BundlePackViewController::OnViewShowBegin(SceneObject&) {
  // Read once for the showing: each read makes every item anew, and the collection asks for the
  // count and an item at each index, which read them all for each of them.
  _items = BundlePacksManager::Instance()->Items();
  // Made at the first show and kept until OnDismissed. It refers to this controller weakly,
  // because the controller owns it and a strong reference back would keep both alive.
  if (!_itemViewControllerCollection) {
    _itemViewControllerCollection =
        New<Tarnix::UI::ViewControllerCollection<BundlePackItemViewController>>(
            Weak<IViewControllerCollectionDelegate<BundlePackItemViewController>>(this));
  }
  _itemViewControllerCollection->Refresh();
}

// Counts the list read for this showing, so the count and the indexes that follow agree even if
// the manager's pack changes meanwhile.
int BundlePackViewController::PoolCount() {
  return static_cast<int>(_items.size());
}

// `false` picks the item's PrefabName(), where the purchased dialog passes `true` for
// RewardPrefabName(), in the game's items "bundle_pack_result_item_view".
Ref<BundlePackItemViewController> BundlePackViewController::MakeViewController(int index) {
  return MakeItemController(*_bundlePackView, _items, index, false);
}

void BundlePackViewController::ConfigureViewController(BundlePackItemViewController& controller,
                                                       int index) {
  if (IsIndexOf(_items, index)) controller.SetBundlePackItem(_items[index]);
}

void BundlePackViewController::OnBuyButtonTapped() {
  const auto product = BundlePacksManager::Instance()->Product();
  // The first tap sets `_purchasing`, and each of the three handlers clears it, so taps in between
  // do nothing. The product has to be tested first: were the flag set with no product, no purchase
  // would follow to clear it, and every later tap would be dropped.
  if (!product || std::exchange(_purchasing, true)) return;
  _spinner.Show();
  const auto pack = New<CurrencyShop::BundlePackStoreProduct>(product);
  pack->Purchase(Bind(this, &BundlePackViewController::HandlePurchaseSuccess),
                 Bind(this, &BundlePackViewController::HandlePurchaseError),
                 Bind(this, &BundlePackViewController::HandlePurchaseCancelled));
  // Records the tap, not the outcome: success is left unset here and reported by TrackResult from
  // the handlers. The price goes in as a whole number, so 4.99 is sent as 4.
  QzLog::QzLogIAPTracker::TrackFavorPurchase(kViewNameForTracking, product->ProductId(), {},
                                             TruncateToInt(product->NumericPrice()), {},
                                             std::nullopt, 0, "BuyClicked");
}

// The result is tracked first, so that the product's id is read before the manager is told of the
// purchase. The offer is dismissed before the dialog with the bought items is presented.
void BundlePackViewController::HandlePurchaseSuccess(const std::string&) {
  _purchasing = false;
  TrackResult(BundlePacksManager::Instance()->ProductId(), true);
  BundlePacksManager::Instance()->MarkUserBundlePackAsPurchased();
  _purchaseCallback();
  _spinner.Hide();
  Dismiss();
  BundlePackPurchasedViewController::Present(New<BundlePackPurchasedViewController>(),
                                             ViewPresentation::Immediate);
}

// The offer isn't dismissed: with `_purchasing` cleared, the player can close the error and tap
// buy again.
void BundlePackViewController::HandlePurchaseError(const CurrencyShop::PurchaseFailure& failure) {
  _purchasing = false;
  _spinner.Hide();
  ShowErrorDialog();
  TrackResult(BundlePacksManager::Instance()->ProductId(), false, failure.error);
}

// Unlike an error, a cancelled purchase closes the offer and shows no message. It is still tracked
// as unsuccessful, with "UserCancelled" as its error.
void BundlePackViewController::HandlePurchaseCancelled() {
  _purchasing = false;
  _spinner.Hide();
  Dismiss();
  TrackResult(BundlePacksManager::Instance()->ProductId(), false, "UserCancelled");
}

// Takes back what OnViewCreated and OnViewShowBegin set up, so another showing would start with a
// new collection and freshly read items.
void BundlePackViewController::OnDismissed() {
  if (const auto items = std::exchange(_itemViewControllerCollection, nullptr)) items->Clear();
  _items.clear();
  _bundlePackView = nullptr;
  if (std::exchange(_announced, false)) OnBundlePackDialogHidden().Invoke();
}

void BundlePackPurchasedView::Describe(Fields<BundlePackPurchasedView>& fields) {
  DescribeContainers(fields);
}
REGISTER_TYPE(BundlePackPurchasedView);

BundlePackPurchasedViewController::BundlePackPurchasedViewController(
    Delegate<void()> confirmPositiveCallback)
    : DialogPresenter(kPurchasedPrefabName),
      _confirmPositive(std::move(confirmPositiveCallback)),
      // What was bought, read before the next pack can take its place.
      _items(BundlePacksManager::Instance()->Items()) {}

void BundlePackPurchasedViewController::Present(
    const Ref<BundlePackPurchasedViewController>& controller, ViewPresentation type) {
  ViewPresenter::Present(controller, type);
}

void BundlePackPurchasedViewController::OnViewCreated(Tarnix::UI::ReusableDialog& dialog) {
  _purchasedView = dialog.GetComponent<BundlePackPurchasedView>();
  if (!CameWith(_purchasedView)) return;
}

// Works from the list taken in the constructor and doesn't ask the manager again, which may have
// moved on to another pack while this dialog waited its turn.
void BundlePackPurchasedViewController::OnViewShowBegin(SceneObject&) {
  if (!_itemViewControllerCollection) {
    _itemViewControllerCollection =
        New<Tarnix::UI::ViewControllerCollection<BundlePackItemViewController>>(
            Weak<IViewControllerCollectionDelegate<BundlePackItemViewController>>(this));
  }
  _itemViewControllerCollection->Refresh();
}

// Empties the row but keeps the collection, so a later show fills it again through Refresh();
// OnDismissed is what drops it.
void BundlePackPurchasedViewController::OnViewHideEnd(SceneObject&) {
  if (_itemViewControllerCollection) _itemViewControllerCollection->Clear();
}

int BundlePackPurchasedViewController::PoolCount() {
  return static_cast<int>(_items.size());
}

Ref<BundlePackItemViewController> BundlePackPurchasedViewController::MakeViewController(int index) {
  return MakeItemController(*_purchasedView, _items, index, true);
}

void BundlePackPurchasedViewController::ConfigureViewController(
    BundlePackItemViewController& controller, int index) {
  if (IsIndexOf(_items, index)) controller.SetBundlePackItem(_items[index]);
}

void BundlePackPurchasedViewController::OnDismissed() {
  // The row may already have been emptied by OnViewHideEnd; clearing it here covers a dismissal
  // that comes without that hide.
  if (const auto items = std::exchange(_itemViewControllerCollection, nullptr)) items->Clear();
  _purchasedView = nullptr;
  // One dismissed before it showed (the game left, or restarted, under it) was never seen, and so
  // never confirmed.
  if (HowItEnded() != Ending::Abandoned) _confirmPositive();
}

}  // namespace Tarnix::BundlePacks::UI
