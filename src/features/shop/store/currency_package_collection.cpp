/*
 * Fills a store list's places with packages and carries one purchase from the press to its end. A
 * list's view reports its places through its delegate, and the list's controller, given those
 * places and a data source, asks the source's provider for items and makes one pooled tile for
 * each item that has a place. A buy press goes from the tile's view to its controller, and from
 * there to the list, which holds the tiles' buttons, shows the spinner and hands the item its
 * three outcomes. Each list has its own flag for a purchase under way, and all lists share one
 * weak reference to the list that is buying. A list must be configured before it is shown, and
 * what a purchase needs later is stored before the purchase starts.
 */
#include "features/shop/store/currency_package_collection.h"

#include <algorithm>

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "base/format.h"
#include "base/static.h"
#include "client/context/shared_constants.h"
#include "client/models/app_strings.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "features/ads/interstitial_ads.h"
#include "features/economy/rewards/app_rewards.h"
#include "features/economy/rewards/reward_factory.h"
#include "features/shop/packages/currency_package.h"
#include "features/shop/reward_group_bundles/reward_group_bundle.h"
#include "features/shop/store/purchase_confirmation.h"
#include "game_data/app_constants.h"
#include "game_data/app_shared_strings.h"
#include "input/audio/audio_controller.h"
#include "platform/tracking/iap_tracker.h"
#include "ui/dialogs/processing_dialog.h"
#include "ui/text/font_controller.h"
#include "ui/views/view_owner.h"

namespace Tarnix::CurrencyShop {
namespace {

// Compared exactly with an item's price currency name when a purchase begins; a match picks the
// success handler that also plays the sound below.
constexpr char kGemsCurrencyName[] = "Gems";
constexpr char kGemPurchaseSound[] = "purchase_with_gems";

/// The list whose purchase is under way, whichever store shows it: the store takes one purchase at
/// a time, and a second, begun from another list, would take over the store's answer and leave the
/// first's spinner standing in for its own. Gone with the list that holds it.
Static<Weak<CurrencyPackageCollectionViewController>> purchaseUnderWay;

std::string Text(const std::string& key) {
  return Core::AppStrings::Instance()->StringForKey(key);
}

/// Also onto a picture not yet on screen: a kept dialog is set up before it shows, and a package
/// taken back from the pool would show the picture of the one it was last.
void LoadSprite(const Ref<Image>& image, const std::string& sprite) {
  // An empty name turns the picture's object off and loads nothing. With a name, the object is
  // turned on before the load is asked for, so a tile whose last package had no picture shows one
  // again.
  if (!image) return;
  image->Owner().SetActive(!sprite.empty());
  if (!sprite.empty()) Core::SpriteBehaviourExtensions::AsyncLoadSprite(image, sprite);
}

// A missing label is passed over, which lets one view class serve templates that leave out their
// optional labels.
void SetText(const Ref<UI::FontController>& label, const std::string& text) {
  if (label) label->SetText(text);
}

void SetActive(const Ref<SceneObject>& object, bool active) {
  if (object) object->SetActive(active);
}

}  // namespace

// The store's lists.

std::string CurrencyStoreItemModel::CurrencyItemPurchaseDescription() const {
  return Text(_values.descriptionKey);
}

// The packages' manager serves the coins, gems, tickets and keys lists alike, and the currency id
// given with the request tells them apart. The bundles' list overrides this.
Ref<ICurrencyShopItemProvider> CurrencyStoreItemModel::ShopItemProvider() const {
  return CurrencyPackageManager::Instance();
}

// The one list here that sets a number format for its amounts; the others leave it empty and get
// the general one.
CoinsCurrencyStoreItemModel::CoinsCurrencyStoreItemModel()
    : CurrencyStoreItemModel({.descriptionKey = "COIN_PURCHASE_DESCRIPTION:TEXT",
                              .regularPrefabName = kCoinsStoreRegularPrefabName,
                              .specialPrefabName = kCoinsStoreSpecialPrefabName,
                              .viewNameForTracking = "CoinStoreDialogView",
                              .amountNumberFormat = "n0"}) {}

int CoinsCurrencyStoreItemModel::CurrencyId() const {
  return Core::SharedConstants::Instance()->CashCurrencyId();
}

GemsCurrencyStoreItemModel::GemsCurrencyStoreItemModel()
    : CurrencyStoreItemModel({.isFavorPackage = true,
                              .descriptionKey = "GEM_PURCHASE_DESCRIPTION:TEXT",
                              .regularPrefabName = kGemsStoreRegularPrefabName,
                              .specialPrefabName = kGemsStoreSpecialPrefabName,
                              .viewNameForTracking = "GemStoreDialogView"}) {}

int GemsCurrencyStoreItemModel::CurrencyId() const {
  return Core::SharedConstants::Instance()->FavorCurrencyId();
}

TicketsCurrencyStoreItemModel::TicketsCurrencyStoreItemModel()
    : CurrencyStoreItemModel({.descriptionKey = "TICKET_PURCHASE_DESCRIPTION:TEXT",
                              .regularPrefabName = kTicketsStoreRegularPrefabName,
                              .specialPrefabName = kTicketsStoreSpecialPrefabName,
                              .viewNameForTracking = "TicketStoreDialogView"}) {}

int TicketsCurrencyStoreItemModel::CurrencyId() const {
  return Game::AppConstants::Instance()->TicketsCurrencyId();
}

KeysCurrencyStoreItemModel::KeysCurrencyStoreItemModel()
    : CurrencyStoreItemModel({.descriptionKey = "KEY_PURCHASE_DESCRIPTION:TEXT",
                              .regularPrefabName = kKeysStoreRegularPrefabName,
                              .specialPrefabName = kKeysStoreSpecialPrefabName,
                              .viewNameForTracking = "KeyMarketView"}) {}

int KeysCurrencyStoreItemModel::CurrencyId() const {
  return Game::AppConstants::Instance()->KeysCurrencyId();
}

// The descriptor flag makes the purchase confirmation show the bundle's rewards from their
// descriptors instead of one picture with one amount. The favor flag, shared with the gems list,
// selects the tracking call that also records the product ids on offer.
RewardGroupBundleStoreItemModel::RewardGroupBundleStoreItemModel()
    : CurrencyStoreItemModel({.isFavorPackage = true,
                              .useRewardDescriptorImages = true,
                              .descriptionKey = "REWARD_GROUP_BUNDLE_DESCRIPTION:TEXT",
                              .regularPrefabName = kSpecialSaleRegularPrefabName,
                              .specialPrefabName = kSpecialSaleSpecialPrefabName,
                              .viewNameForTracking = "SpecialSaleDialogView"}) {}

// Looked up at each call, so the list follows whichever manager the locator holds at that time.
// ShowView uses the result without a check, so a manager must have been set before this list is
// shown.
Ref<ICurrencyShopItemProvider> RewardGroupBundleStoreItemModel::ShopItemProvider() const {
  return RewardGroupBundles::RewardGroupManagerLocator::GetManager();
}

// The places of a list.

REGISTER_TYPE(CurrencyPackageCollectionView);

void CurrencyPackageCollectionView::Describe(Fields<CurrencyPackageCollectionView>& fields) {
  fields.Required("packageItemViews", &CurrencyPackageCollectionView::_packageItemViews);
  fields.Optional("viewShowHideHelper", &CurrencyPackageCollectionView::_viewShowHideHelper);
}

// May be called again for a dialog that is kept: the delegate and the currency are replaced, while
// the subscription is made only if none is active, so one showing is not reported twice.
void CurrencyPackageCollectionView::Configure(const CurrencyPackageCollectionViewConfig& config) {
  _delegate = config.viewDelegate;
  _currencyId = config.currencyId;
  // Heard from here rather than from its waking: a tab that is off has not woken.
  if (!_viewEvents.Active()) _viewEvents = UI::HearShowHideHelper(*this, _viewShowHideHelper, this);
}

// After a dismissal the delegate is gone, and a new showing reports nothing until Configure has
// given another.
void CurrencyPackageCollectionView::OnViewShowBegin(SceneObject&) {
  if (_delegate) _delegate->PresentPackageList(_currencyId, _packageItemViews);
}

// A package.

REGISTER_TYPE(CurrencyPackageView);

// The optional fields here are used only through helpers that accept null, or looped over, where
// an empty list does nothing.
void CurrencyPackageView::Describe(Fields<CurrencyPackageView>& fields) {
  fields.Required("itemPriceIcons", &CurrencyPackageView::_itemPriceIcons);
  fields.Optional("itemNameLabel", &CurrencyPackageView::_itemNameLabel);
  fields.Required("noDiscountPurchaseButtons", &CurrencyPackageView::_noDiscountPurchaseButtons);
  fields.Required("discountedPurchaseButtons", &CurrencyPackageView::_discountedPurchaseButtons);
  fields.Required("priceBeforeDiscountLabels", &CurrencyPackageView::_priceBeforeDiscountLabels);
  fields.Optional("discountedItemPriceLabel", &CurrencyPackageView::_discountedItemPriceLabel);
  fields.Optional("bannerTypes", &CurrencyPackageView::_bannerTypes);
  fields.Optional("discountContainer", &CurrencyPackageView::_discountContainer);
  fields.Optional("discountLabel", &CurrencyPackageView::_discountLabel);
  fields.Optional("adsTag", &CurrencyPackageView::_adsTag);
  fields.Method("OnBuyButtonPressed", &CurrencyPackageView::OnBuyButtonPressed);
}

void CurrencyPackageView::BannerInfo::Describe(Fields<BannerInfo>& fields) {
  fields.Required("bannerType", &BannerInfo::bannerType);
  fields.Required("bannerContainer", &BannerInfo::bannerContainer);
}

// Sets every part both ways, on or off, because a pooled tile may still look as its last package
// left it. With a discount the discounted buttons go on and the others off; without one it is the
// reverse.
void CurrencyPackageView::Configure(const CurrencyPackageConfig& config) {
  SetText(_itemNameLabel, config.itemName);
  SetActive(_discountContainer, config.hasDiscount);
  for (const auto& button : _discountedPurchaseButtons) SetActive(button, config.hasDiscount);
  for (const auto& button : _noDiscountPurchaseButtons) SetActive(button, !config.hasDiscount);
  if (config.hasDiscount) {
    SetText(_discountedItemPriceLabel, config.discountedPrice);
    SetText(_discountLabel, config.discountLabelText);
  }
  // Filled with or without a discount: without one, this is the only price written to the tile.
  for (const auto& label : _priceBeforeDiscountLabels) SetText(label, config.originalPrice);
  for (const auto& icon : _itemPriceIcons) LoadSprite(icon, config.itemPriceIcon);
  // Compares each ribbon with the package's banner, so a ribbon left from an earlier package goes
  // off. Entries that share a type show together, and a type with no entry shows none.
  for (const auto& [bannerType, container] : _bannerTypes)
    SetActive(container, bannerType == config.bannerType);
  SetActive(_adsTag, config.shouldShowAdsTag);
  // Kept until Forget or the next Configure, and a press in between goes to this controller.
  _delegate = config.storeItemViewDelegate;
}

// Covers both sets of buttons, the hidden one too, so that the hold doesn't depend on which set
// the discount has turned on. A missing button, or one without a Selectable, is skipped.
void CurrencyPackageView::SetInteractable(bool interactable) {
  for (const auto& buttons : {_discountedPurchaseButtons, _noDiscountPurchaseButtons}) {
    for (const auto& button : buttons) {
      if (const auto selectable = button ? button->GetComponent<Selectable>() : nullptr)
        selectable->SetInteractable(interactable);
    }
  }
}

void CurrencyPackageView::OnBuyButtonPressed() {
  if (_delegate) _delegate->OnBuyButtonPressed();
}

REGISTER_TYPE(CurrencyPackageRewardView);

void CurrencyPackageRewardView::Describe(Fields<CurrencyPackageRewardView>& fields) {
  fields.Required("itemIcon", &CurrencyPackageRewardView::_itemIcon);
  fields.Required("itemAmountLabel", &CurrencyPackageRewardView::_itemAmountLabel);
  fields.Optional("saleContainer", &CurrencyPackageRewardView::_saleContainer);
  fields.Optional("saleLabel", &CurrencyPackageRewardView::_saleLabel);
  fields.Optional("amountBeforeSaleLabel", &CurrencyPackageRewardView::_amountBeforeSaleLabel);
  fields.Optional("amountAfterSaleLabel", &CurrencyPackageRewardView::_amountAfterSaleLabel);
}

// The plain amount is written first and is all that a template without a sale container shows.
// With a container, a sale hides the plain label in favour of the before and after labels, and no
// sale brings it back for a tile that last showed one.
void CurrencyPackageRewardView::Configure(const CurrencyPackageRewardConfig& config) {
  SetText(_itemAmountLabel, config.itemAmountAfterSale);
  LoadSprite(_itemIcon, config.itemImage);
  if (!_saleContainer) return;
  _saleContainer->SetActive(config.hasSale);
  if (config.hasSale) {
    // Used without a null check, here and below, which relies on the label being a required field.
    _itemAmountLabel->Owner().SetActive(false);
    SetText(_saleLabel, config.saleLabelText);
    SetText(_amountBeforeSaleLabel, config.itemAmountBeforeSale);
    SetText(_amountAfterSaleLabel, config.itemAmountAfterSale);
  } else {
    _itemAmountLabel->Owner().SetActive(true);
    // Replaces the after-sale text written at the top, so a template with a sale container and no
    // sale shows the amount before sale.
    SetText(_itemAmountLabel, config.itemAmountBeforeSale);
  }
}

// The item must not be null: the subclasses' Refresh reads it unchecked. The base gets the parent,
// the template's name and the pool count, and nothing is loaded until Present.
PooledPackageViewController::PooledPackageViewController(
    Ref<SceneObject> parentObject, Ref<ICurrencyShopItem> packageItem, std::string prefabName,
    std::string amountFormat, Delegate<void(const Ref<ICurrencyShopItem>&)> purchaseCallback,
    std::string amountNumberFormat)
    : UI::PooledViewController(std::move(parentObject), std::move(prefabName), kPoolCount),
      _packageItem(std::move(packageItem)),
      _amountFormat(std::move(amountFormat)),
      _amountNumberFormat(std::move(amountNumberFormat)),
      _purchaseCallback(std::move(purchaseCallback)) {}

void PooledPackageViewController::HandleCameWithoutViews() {
  SetActive(ParentObject(), false);
}

// Inactive objects are searched too, so a view is found even if its part of the template is off.
bool CurrencyPackageViewController::FindViews(const SceneObject& instance) {
  _packageItemView = instance.GetComponentInChildren<CurrencyPackageView>(Inactive::Include);
  _packageRewardView =
      instance.GetComponentInChildren<CurrencyPackageRewardView>(Inactive::Include);
  // The package is its price and its buttons; what it gives may be shown elsewhere.
  return static_cast<bool>(_packageItemView);
}

// Only the views go. The item and the pending flag stay with the controller, so a hold set while
// it has no views is applied by the next Refresh that has them.
void CurrencyPackageViewController::ForgetViews() {
  _packageItemView = nullptr;
  _packageRewardView = nullptr;
}

// A bundle among the special offers.

REGISTER_TYPE(SpecialSalePackageRewardCollectionView);

void SpecialSalePackageRewardCollectionView::Describe(
    Fields<SpecialSalePackageRewardCollectionView>& fields) {
  fields.Required("currencyPackageRewardViews",
                  &SpecialSalePackageRewardCollectionView::_currencyPackageRewardViews);
}

void SpecialSalePackageRewardCollectionView::Configure(const std::vector<std::string>& images,
                                                       const std::vector<std::string>& amounts) {
  // The shortest of the three sets the number: three pictures and three amounts over two places
  // fill two, and the third reward isn't shown. This also keeps every index below within range.
  const size_t shown =
      std::min({images.size(), amounts.size(), _currencyPackageRewardViews.size()});
  for (size_t index = 0; index < _currencyPackageRewardViews.size(); ++index) {
    const Ref<CurrencyPackageRewardView>& view = _currencyPackageRewardViews[index];
    if (!view) continue;
    view->Owner().SetActive(index < shown);
    if (index >= shown) continue;
    // Both amounts are the same because the reward view may show either: the after-sale one where
    // it has no sale container, the before-sale one where it has a container and no sale.
    view->Configure({.itemImage = images[index],
                     .hasSale = false,
                     .itemAmountBeforeSale = amounts[index],
                     .itemAmountAfterSale = amounts[index],
                     .saleLabelText = ""});
  }
}

void SpecialSalePackageRewardCollectionView::SetVisible(bool visible) {
  Owner().SetActive(visible);
}

REGISTER_TYPE(SpecialSalePackageView);

void SpecialSalePackageView::Describe(Fields<SpecialSalePackageView>& fields) {
  fields.Required("currencyPackageView", &SpecialSalePackageView::_currencyPackageView);
  fields.Required("rewardViews", &SpecialSalePackageView::_rewardViews);
}

void SpecialSalePackageView::Configure(const CurrencyPackageConfig& config) {
  _currencyPackageView->Configure(config);
}

// Works in two steps: the number becomes text by the number format, then that text goes into the
// amount format. With an empty number format and an amount format of "x{0}", 5 gives "x5".
std::string SpecialSalePackageView::FormatAmount(int amount, const std::string& amountFormat,
                                                 const std::string& amountNumberFormat) {
  return FormatRuntime(amountFormat, ToText(amount, amountNumberFormat));
}

// Builds the rewards from the item's descriptors, sorts them, turns on the one layout made for
// their number and fills it. The sort matters beyond looks: when there are more rewards than
// places, those last in the order are left out.
void SpecialSalePackageView::ConfigureRewards(const ICurrencyShopItem& shopItem,
                                              const std::string& amountFormat,
                                              const std::string& amountNumberFormat) {
  Rewards::RewardList rewards = Rewards::MakeRewardsWithDescriptorList(
      *Rewards::RewardFactoryManager::GetFactory(), shopItem.RewardDescriptors());
  // Stable, so rewards that compare as equal keep the order of their descriptors and don't change
  // places between refreshes.
  std::ranges::stable_sort(rewards, [](const auto& a, const auto& b) {
    return Rewards::AppRewardUtils::RewardComparer(*a, *b) < 0;
  });
  // With five layouts, three rewards give index 2, seven give 4, the last layout, and none gives
  // -1. At -1 the loop below hides every layout and the method then returns.
  const int chosen = std::min(Count(rewards), Count(_rewardViews)) - 1;
  for (int index = 0; index < Count(_rewardViews); ++index) {
    if (_rewardViews[index]) _rewardViews[index]->SetVisible(index == chosen);
  }
  if (chosen < 0 || !_rewardViews[chosen]) return;
  std::vector<std::string> images;
  std::vector<std::string> amounts;
  for (const Ref<Rewards::IReward>& reward : rewards) {
    images.push_back(reward->DisplaySpriteName());
    amounts.push_back(FormatAmount(reward->Count(), amountFormat, amountNumberFormat));
  }
  _rewardViews[chosen]->Configure(images, amounts);
}

void SpecialSalePackageView::SetInteractable(bool interactable) {
  _currencyPackageView->SetInteractable(interactable);
}

// The buttons and the rewards are both reached through this one view, so without it there is
// nothing to show and the answer is false.
bool SpecialSalePackageViewController::FindViews(const SceneObject& instance) {
  _specialSalePackageView =
      instance.GetComponentInChildren<SpecialSalePackageView>(Inactive::Include);
  return static_cast<bool>(_specialSalePackageView);
}

void SpecialSalePackageViewController::ForgetViews() {
  _specialSalePackageView = nullptr;
}

// The price part is filled first, with this controller as the one its buttons report to, then the
// rewards. The hold is applied last, when the tile is otherwise set up for this bundle.
void SpecialSalePackageViewController::Refresh() {
  if (!_specialSalePackageView) return;
  const ICurrencyShopItem& item = *_packageItem;
  // A bundle never carries the no-ads tag.
  _specialSalePackageView->Configure(
      {.itemPriceIcon = item.PriceImage(),
       .itemName = item.Name(),
       .originalPrice = item.PriceStringBeforeDiscount(),
       .discountedPrice = item.PriceString(),
       .discountLabelText = Core::AppStrings::Instance()->StringForKey(
           "CURRENCY_STORE:DISCOUNT_LABEL", item.Discount()),
       .shouldShowAdsTag = false,
       .hasDiscount = item.Discount() > 0,
       .bannerType = item.BannerType(),
       .storeItemViewDelegate = this});
  _specialSalePackageView->ConfigureRewards(item, _amountFormat, _amountNumberFormat);
  ShowWhetherHeld();
}

void SpecialSalePackageViewController::SetInteractable(bool interactable) {
  // Without a view only the pending flag changes, and that was done by the caller; Refresh applies
  // it later.
  if (_specialSalePackageView) _specialSalePackageView->SetInteractable(interactable);
}

std::string CurrencyPackageViewController::FormatAmount(int amount) const {
  return FormatRuntime(_amountFormat, ToText(amount, _amountNumberFormat));
}

void CurrencyPackageViewController::Refresh() {
  const ICurrencyShopItem& item = *_packageItem;
  if (_packageRewardView) {
    // One figure decides both whether there is a sale and what its label says: 25 shows the sale
    // with 25 put into the label, while 0 shows the package without a sale.
    const int salePercent = SalePercent(item);
    _packageRewardView->Configure(
        {.itemImage = item.Image(),
         .hasSale = salePercent > 0,
         .itemAmountBeforeSale = FormatAmount(item.RewardAmountBeforeSale()),
         .itemAmountAfterSale = FormatAmount(item.RewardAmount()),
         .saleLabelText =
             Core::AppStrings::Instance()->StringForKey("CURRENCY_STORE:SALE_LABEL", salePercent)});
  }
  if (_packageItemView) {
    // Only real-money packages carry the tag, for players who would otherwise see ads.
    const bool eligibleForInterstitialAds =
        Tarnix::RewardedVideoAds::InterstitialAdsManagerFactory::GetInterstitialAdsManager()
            ->IsUserEligibleForInterstitialAds();
    const auto constants = Core::SharedConstants::Instance();
    // The no-ads tag needs four things at once: a product id, a player eligible for interstitial
    // ads, and both of the constants. A discount counts from 1 percent up; at 0 the ordinary
    // buttons are used.
    _packageItemView->Configure({.itemPriceIcon = item.PriceImage(),
                                 .itemName = item.Name(),
                                 .originalPrice = item.PriceStringBeforeDiscount(),
                                 .discountedPrice = item.PriceString(),
                                 .discountLabelText = Core::AppStrings::Instance()->StringForKey(
                                     "CURRENCY_STORE:DISCOUNT_LABEL", item.Discount()),
                                 .shouldShowAdsTag = !item.ProductId().empty() &&
                                                     eligibleForInterstitialAds &&
                                                     constants->InterstitialAdsForNonPayerOnly() &&
                                                     constants->ShowNoAdsBanner(),
                                 .hasDiscount = item.Discount() > 0,
                                 .bannerType = item.BannerType(),
                                 .storeItemViewDelegate = this});
  }
  ShowWhetherHeld();
}

void CurrencyPackageViewController::SetInteractable(bool interactable) {
  if (_packageItemView) _packageItemView->SetInteractable(interactable);
}

// The list.

CurrencyPackageCollectionViewController::CurrencyPackageCollectionViewController(
    CurrencyPackageCollectionViewControllerConfig config)
    : _storeItemViewControllerCollection(
          New<UI::ViewControllerCollection<ICurrencyPackageItemViewController>>(
              Weak<UI::IViewControllerCollectionDelegate<ICurrencyPackageItemViewController>>(
                  this))) {
  // The collection made above refers back to this list weakly, since the list owns it and a strong
  // reference would keep both alive. No items are asked for here; that waits for ShowView.
  Configure(std::move(config));
}

// Swaps the source, the delegate and the places only. Tiles already made stay until ShowView or
// ReloadView, and a purchase under way keeps the source it began with in its own field.
void CurrencyPackageCollectionViewController::Configure(
    CurrencyPackageCollectionViewControllerConfig config) {
  _dataSource = std::move(config.dataSource);
  _delegate = config.delegate;
  _currencyPackageViews = std::move(config.packageItemViews);
}

void CurrencyPackageCollectionViewController::ShowView() {
  if (!_dataSource) return;
  _shown = true;
  // If the list is shown twice before an answer comes, the requests are 1 and 2, and the answer to
  // 1 no longer matches and is dropped. The number is taken before the call, so an answer given
  // within the call is accepted too.
  const int request = ++_request;
  _dataSource->ShopItemProvider()->GetCurrencyShopItems(
      _dataSource->CurrencyId(),
      Bind(this,
           [this, request](const ShopItems& items) {
             if (request == _request) HandleItemsReceived(items);
           }),
      Closure([](const std::string&) {}));  // an empty tab says enough
}

void CurrencyPackageCollectionViewController::HandleItemsReceived(const ShopItems& items) {
  _currencyShopItems = items;
  // Places left empty take no room, so that a short list stays centred.
  const int shown = PoolCount();
  // With four items and six places the first four go on and the last two off; with eight items all
  // six go on and two items get no tile. This also gives back a place that a tile without views
  // had turned off.
  for (int index = 0; index < Count(_currencyPackageViews); ++index)
    SetActive(_currencyPackageViews[index], index < shown);
  _storeItemViewControllerCollection->Refresh();
  // Recorded for each answer accepted, so the reload after a purchase counts as a page view as
  // well.
  QzLog::QzLogIAPTracker::TrackPageView(_dataSource->ViewNameForTracking());
}

// Lets the present tiles go before asking again, so the new ones are made from the new answer
// rather than mixed with the old.
void CurrencyPackageCollectionViewController::ReloadView() {
  _storeItemViewControllerCollection->Clear();
  ShowView();
}

// Ends the showing, and the purchase too if its confirmation is up. A purchase still waiting for
// its answer is left alone: its flag and spinner stay until the outcome arrives and ends them.
void CurrencyPackageCollectionViewController::Dismiss() {
  if (_purchaseConfirmationController) {
    // Unhooked first, so a later dismissal of the confirmation doesn't complete the purchase a
    // second time. CompletePurchase is then called here in the handler's stead, before the tiles
    // are cleared.
    _purchaseConfirmationController->OnViewDismissed -=
        BindWeak(this, &CurrencyPackageCollectionViewController::HandleConfirmationDismissed);
    _purchaseConfirmationController = nullptr;
    CompletePurchase();
  }
  // An answer still on its way now carries an old number and won't fill the places of a list that
  // has gone.
  ++_request;
  _shown = false;
  _storeItemViewControllerCollection->Clear();
}

// The items and the places both limit the number, which keeps the index given to
// MakeViewController valid for both lists.
int CurrencyPackageCollectionViewController::PoolCount() {
  return std::min(Count(_currencyShopItems), Count(_currencyPackageViews));
}

Ref<ICurrencyPackageItemViewController> CurrencyPackageCollectionViewController::MakeViewController(
    int index) {
  // Judged by the number of places, not of items: with six places only index 5 gets the special
  // template, so a list of four items has none.
  const bool last = index == Count(_currencyPackageViews) - 1;
  const std::string prefab =
      last ? _dataSource->SpecialPrefabName() : _dataSource->RegularPrefabName();
  const Ref<ICurrencyShopItem>& item = _currencyShopItems[index];
  // Bound weakly, because the list owns the collection that holds the tiles, and a tile should not
  // keep its list alive.
  const auto purchase = BindWeak(this, &CurrencyPackageCollectionViewController::OnPurchasePressed);
  const std::string format = Game::AppSharedStrings::CurrencyShopItemAmountFormat();
  Ref<ICurrencyPackageItemViewController> controller;
  // The item's own product type picks the controller, while the template's name comes from the
  // list. The two must agree, since each controller looks for its own kind of view in the
  // template.
  if (item->ProductType() == StoreProductType::RewardGroupBundle) {
    controller =
        New<SpecialSalePackageViewController>(_currencyPackageViews[index], item, prefab, format,
                                              purchase, _dataSource->AmountNumberFormat());
  } else {
    controller =
        New<CurrencyPackageViewController>(_currencyPackageViews[index], item, prefab, format,
                                           purchase, _dataSource->AmountNumberFormat());
  }
  // A tile that the list's reload brings while the purchase's confirmation is up waits with the
  // rest.
  if (_purchasing) controller->HandlePurchasePending();
  return controller;
}

// Also works for tiles still loading: each keeps the pending flag and applies it when it
// refreshes.
void CurrencyPackageCollectionViewController::SetItemsInteractable(bool interactable) {
  for (const auto& controller : _storeItemViewControllerCollection->Controllers()) {
    if (interactable) {
      controller->HandlePurchaseComplete();
    } else {
      controller->HandlePurchasePending();
    }
  }
}

void CurrencyPackageCollectionViewController::OnPurchasePressed(
    const Ref<ICurrencyShopItem>& item) {
  // One at a time, from the press to its end: a place that loaded meanwhile, or a second finger,
  // would begin another beside it, whose spinner, never shown, would stand in for the first's.
  // The same holds across lists: the currency store's tabs, the keys store and the special sales.
  if (_purchasing) return;
  // The reference is weak, so a list destroyed in the middle of a purchase reads as null here and
  // doesn't block the others.
  if (const auto other = purchaseUnderWay->Get(); other && other != this) return;
  _purchasing = true;
  *purchaseUnderWay = this;
  // The item, the source and the product ids are stored now because the list may show another tab,
  // or have been reloaded, when the answer comes. The ids are those of all items received,
  // including any beyond the last place.
  _purchasedItem = item;
  _purchasedFrom = _dataSource;
  _purchaseSurfaced.clear();
  for (const auto& each : _currencyShopItems) _purchaseSurfaced.push_back(each->ProductId());
  _processingSpinner.Show();
  SetItemsInteractable(false);
  const auto success =
      item->PriceCurrencyName() == kGemsCurrencyName
          ? Bind(this, &CurrencyPackageCollectionViewController::HandleGemPurchaseSucceeded)
          : Bind(this, &CurrencyPackageCollectionViewController::HandlePurchaseSucceeded);
  // Called last, when the flags, the stored details and the hold are all in place, so an outcome
  // that arrives within the call finds them ready. Each of the three outcomes leads to
  // CompletePurchase, success only once its confirmation has gone.
  item->Purchase(success,
                 Bind(this, &CurrencyPackageCollectionViewController::HandlePurchaseFailed),
                 Bind(this, &CurrencyPackageCollectionViewController::HandlePurchaseCancelled));
}

// Differs from the ordinary success only by the sound; everything else, tracking included, is left
// to the common handler.
void CurrencyPackageCollectionViewController::HandleGemPurchaseSucceeded(
    const std::string& message) {
  Core::AudioController::Instance()->PlaySFX(kGemPurchaseSound, 1, 0);
  HandlePurchaseSucceeded(message);
}

// Reloads the list if it still shows, then puts up the confirmation and records the purchase. The
// purchase doesn't end here: the flag stays set and the tiles stay held until the confirmation is
// dismissed or the list is.
void CurrencyPackageCollectionViewController::HandlePurchaseSucceeded(const std::string&) {
  const Ref<ICurrencyShopItem> item = _purchasedItem;
  const auto from = _purchasedFrom ? _purchasedFrom : _dataSource;
  if (_shown) ReloadView();
  _processingSpinner.Hide();

  const std::string description =
      FormatRuntime(from->CurrencyItemPurchaseDescription(), item->RewardAmount(),
                    item->PriceString(), item->PriceCurrencyName());
  // The source that the purchase began on decides, not the tab showing now: a bundle gets its
  // rewards from their descriptors, other packages one picture and the amount.
  PurchaseConfirmationItemViewConfig config =
      from->UseRewardDescriptorImages()
          ? PurchaseConfirmationItemViewConfig(description, item->RewardDescriptors())
          : PurchaseConfirmationItemViewConfig(description, item->Image(),
                                               ToText(item->RewardAmount()));
  _purchaseConfirmationController = New<PurchaseConfirmationViewController>(std::move(config));
  // Hooked before the dialog is presented, so that no dismissal can be missed; a missed one would
  // leave the list, and every other list, unable to buy.
  _purchaseConfirmationController->OnViewDismissed +=
      BindWeak(this, &CurrencyPackageCollectionViewController::HandleConfirmationDismissed);
  PurchaseConfirmationViewController::Present(_purchaseConfirmationController,
                                              UI::ViewPresentation::Immediate);
  TrackPurchase(true);
}

// Unhooks from the same dialog it was hooked to and lets it go before completing, so a later
// Dismiss finds no confirmation and doesn't complete the purchase again.
void CurrencyPackageCollectionViewController::HandleConfirmationDismissed() {
  if (_purchaseConfirmationController) {
    _purchaseConfirmationController->OnViewDismissed -=
        BindWeak(this, &CurrencyPackageCollectionViewController::HandleConfirmationDismissed);
  }
  _purchaseConfirmationController = nullptr;
  CompletePurchase();
}

void CurrencyPackageCollectionViewController::HandlePurchaseFailed(const PurchaseFailure& failure) {
  const auto from = _purchasedFrom ? _purchasedFrom : _dataSource;
  // Completed before the delegate is told, so the buttons are free and no purchase counts as under
  // way if the delegate opens another store in answer.
  CompletePurchase();
  const auto owner = _delegate.Lock();
  // The currency is the one sold by the list the purchase began on, even if another tab shows now.
  // A false answer skips the tracking; if the delegate has gone, the failure is still recorded.
  if (owner && !owner->HandleNotEnoughCurrency(from->CurrencyId(), failure.mayHaveCharged)) return;
  TrackPurchase(false);
}

// A cancelled purchase only frees the list: the delegate isn't told and nothing is tracked.
void CurrencyPackageCollectionViewController::HandlePurchaseCancelled() {
  CompletePurchase();
}

// Harmless without a purchase, and clears the shared reference only if it is this list's, so it
// can't end another list's turn. The stored item, source and ids are kept on purpose: a failed
// purchase is tracked after this call and still reads them.
void CurrencyPackageCollectionViewController::CompletePurchase() {
  if (_purchasing && purchaseUnderWay->Get() == this) *purchaseUnderWay = nullptr;
  _purchasing = false;
  _processingSpinner.Hide();
  SetItemsInteractable(true);
}

// Reads the details stored at the press, so the record names the tab and the products of that
// moment. Coins, tickets and keys take the first call; gems and bundles take the second, which
// adds the product's id and the ids offered beside it.
void CurrencyPackageCollectionViewController::TrackPurchase(bool success) {
  const Ref<ICurrencyShopItem>& item = _purchasedItem;
  const auto from = _purchasedFrom ? _purchasedFrom : _dataSource;
  if (!item || !from) return;
  if (!from->IsFavorPackage()) {
    QzLog::QzLogIAPTracker::TrackPurchase(from->ViewNameForTracking(), item->Price(),
                                          item->PriceCurrencyName(), success, 0);
    return;
  }
  QzLog::QzLogIAPTracker::TrackFavorPurchase(from->ViewNameForTracking(), item->ProductId(),
                                             _purchaseSurfaced, item->Price(),
                                             item->PriceCurrencyName(), success, 0);
}

}  // namespace Tarnix::CurrencyShop
