/*
 * Shows the power-up store and its info dialog: what the player holds, the packages for sale, the
 * course of a purchase and requests to friends. Once a dialog exists, its view is configured and
 * calls back with its containers; the controller keeps these and refreshes its tile collections,
 * which ask it for counts and tiles through delegates. A purchase stays in `_purchasedPowerUp`
 * from the press until it fails, is cancelled, or its confirmation or the store is dismissed, and
 * further presses are refused meanwhile. The info dialog takes the same path with one collection
 * and sells nothing.
 */
#include "game/bingo/power_ups/power_up_store.h"

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "base/format.h"
#include "client/context/shared_constants.h"
#include "client/models/app_strings.h"
#include "core/text/string_utils.h"
#include "engine/animation/animator.h"
#include "engine/authoring/fields.h"
#include "engine/ui/image.h"
#include "features/shop/store/currency_shop_utils.h"
#include "features/shop/store/purchase_confirmation.h"
#include "features/social/facebook_manager.h"
#include "features/social/gifting/fb_gifting_model.h"
#include "features/social/requests/app_request_manager.h"
#include "game_data/app_constants.h"
#include "platform/tracking/iap_tracker.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/text/font_controller.h"

namespace Tarnix::Game {

using namespace PowerUps;

namespace {

std::string Text(std::string_view key) {
  return Core::AppStrings::Instance()->StringForKey(key);
}

void LoadSprite(const Ref<Image>& image, const std::string& sprite) {
  // The tiles are pooled: one for a power-up that names no picture shows the template's. Also set
  // while the store is not yet on screen, as a kept store is set up before it shows, or a tile
  // taken back from the pool would show the badge of the power-up it was last.
  if (image) Core::SpriteBehaviourExtensions::AsyncLoadSpriteOrTemplate(image, sprite);
}

// A label that is not there is passed over, so the rest of the tile is still filled in.
void SetText(const Ref<UI::FontController>& label, const std::string& text) {
  if (label) label->SetText(text);
}

/// A dismissed tile goes back to a pool of its template rather than being destroyed, as every
/// pooled tile of the game does: a store opened again makes its tiles from the pool.
constexpr int kTilePoolCount = 8;

}  // namespace

// An inventory tile.

void PowerUpInventoryItemView::Describe(Fields<PowerUpInventoryItemView>& fields) {
  fields.Required("powerUpImage", &PowerUpInventoryItemView::_powerUpImage);
  fields.Required("powerUpCount", &PowerUpInventoryItemView::_powerUpCount);
  // The one optional part: Configure tests for it before it pulls the trigger, so a tile without
  // an animation only changes its number.
  fields.Optional("refreshAnimationController",
                  &PowerUpInventoryItemView::_refreshAnimationController);
  fields.Method("OnPowerUpItemPressed", &PowerUpInventoryItemView::OnPowerUpItemPressed);
}
REGISTER_TYPE(PowerUpInventoryItemView);

void PowerUpInventoryItemView::Configure(const PowerUpInventoryItemConfig& config) {
  LoadSprite(_powerUpImage, config.powerUpImage);
  SetText(_powerUpCount, config.powerUpCount);
  if (config.triggerRefreshAnimation && _refreshAnimationController)
    _refreshAnimationController->SetTrigger(kRefreshTrigger);
  // The view belongs to whichever controller configured it last, so a view taken from the pool
  // reports its presses to the new owner from here on.
  _delegate = config.PowerUpInventoryItemDelegate;
}

void PowerUpInventoryItemView::OnPowerUpItemPressed() {
  if (_delegate) _delegate->OnPowerUpItemPressed();
}

// The callback is what a tap on the tile leads to; the store hands in the opening of its info
// dialog, so a tap explains the power-ups and does not use one.
PowerUpInventoryItemViewController::PowerUpInventoryItemViewController(
    Ref<SceneObject> parentObject, Delegate<void()> itemTappedCallback)
    : UI::PooledViewController(std::move(parentObject), kPrefabName, kTilePoolCount),
      _itemTappedCallback(std::move(itemTappedCallback)) {}

// Only stores the two values. The view gets them in Refresh, so a caller follows this with a
// Refresh, and chooses there whether the change is animated.
void PowerUpInventoryItemViewController::Configure(std::string powerUpImage,
                                                   std::string powerUpCount) {
  _powerUpImage = std::move(powerUpImage);
  _powerUpCount = std::move(powerUpCount);
}

bool PowerUpInventoryItemViewController::FindViews(const SceneObject& instance) {
  // Inactive children are searched too, so an instance that is still switched off gives up its
  // view. If there is none, the false result says so and Refresh does nothing.
  _itemView = instance.GetComponentInChildren<PowerUpInventoryItemView>(Inactive::Include);
  return static_cast<bool>(_itemView);
}

void PowerUpInventoryItemViewController::Refresh(bool triggerAnimation) {
  if (!_itemView) return;
  _itemView->Configure({.powerUpImage = _powerUpImage,
                        .powerUpCount = _powerUpCount,
                        .triggerRefreshAnimation = triggerAnimation,
                        .PowerUpInventoryItemDelegate = this});
}

// The store's view.

void PowerUpStoreView::Describe(Fields<PowerUpStoreView>& fields) {
  fields.Required("inventoryContainer", &PowerUpStoreView::_inventoryContainer);
  fields.Required("askFriendsButtonContainer", &PowerUpStoreView::_askFriendsButtonContainer);
  fields.Required("packageItemViews", &PowerUpStoreView::_packageItemViews);
  fields.Method("OnPowerUpInfoPressed", &PowerUpStoreView::OnPowerUpInfoPressed);
  fields.Method("OnAskFriendsPressed", &PowerUpStoreView::OnAskFriendsPressed);
  fields.Method("OnClosePressed", &PowerUpStoreView::OnClosePressed);
}
REGISTER_TYPE(PowerUpStoreView);

void PowerUpStoreView::Configure(const PowerUpStoreViewConfig& config) {
  // The delegate has to be set first, since the last two calls go through it. They hand over the
  // containers and are what fills the store: the controller lists nothing until it has them.
  _delegate = config.viewDelegate;
  _askFriendsButtonContainer->SetActive(config.dataSource->IsFacebookSupported());
  _delegate->PresentPowerUpInventoryList(_inventoryContainer);
  _delegate->PresentPowerUpPackageList(_packageItemViews);
}

// The collections.

int PowerUpInventoryCollectionDelegate::PoolCount() {
  // Both collections ask their delegate the same questions, and the store has a different answer
  // for each, so these two classes only pass a question on to the store's inventory or package
  // method. An index is a position in the store's list of that kind.
  return _store.InventoryPoolCount();
}
Ref<PowerUpInventoryItemViewController> PowerUpInventoryCollectionDelegate::MakeViewController(
    int index) {
  return _store.MakeInventoryViewController(index);
}
void PowerUpInventoryCollectionDelegate::ConfigureViewController(
    PowerUpInventoryItemViewController& tile, int index) {
  _store.ConfigureInventoryViewController(tile, index);
}
int PowerUpPackageCollectionDelegate::PoolCount() {
  return _store.PackagePoolCount();
}
Ref<CurrencyShop::CurrencyPackageViewController>
PowerUpPackageCollectionDelegate::MakeViewController(int index) {
  return _store.MakePackageViewController(index);
}

// The store.

PowerUpStoreViewController::PowerUpStoreViewController()
    : DialogPresenter(kPrefabName),
      _powerUpInventoryList(PowerUpManager::Instance()->GetUserPowerUpListDisplay()),
      _powerUpPackageList(PowerUpPackageManager::Instance()->StorePowerUpPackages()),
      _inventoryDelegate(New<PowerUpInventoryCollectionDelegate>(*this)),
      _packageDelegate(New<PowerUpPackageCollectionDelegate>(*this)) {
  // Each collection refers to its delegate weakly, so it is the store's own member that keeps the
  // delegate alive. The two lists read above are only a first state: both are read again when the
  // view hands over its containers.
  _inventoryViewControllerCollection =
      New<UI::ViewControllerCollection<PowerUpInventoryItemViewController>>(
          Weak<UI::IViewControllerCollectionDelegate<PowerUpInventoryItemViewController>>(
              _inventoryDelegate));
  _storeItemViewControllerCollection =
      New<UI::ViewControllerCollection<CurrencyShop::CurrencyPackageViewController>>(
          Weak<UI::IViewControllerCollectionDelegate<CurrencyShop::CurrencyPackageViewController>>(
              _packageDelegate));
}

void PowerUpStoreViewController::Present(const Ref<PowerUpStoreViewController>& controller,
                                         UI::ViewPresentation type) {
  // One at a time: a second tap in the frame of the first would bring up a second store.
  PresentUnique<PowerUpStoreViewController>(controller, type);
}

void PowerUpStoreViewController::OnViewCreated(UI::ReusableDialog& dialog) {
  const auto shown = dialog.GetComponent<PowerUpStoreView>();
  // Without its view the dialog has nothing to configure, and no page view is tracked. With it,
  // Configure runs through to both lists before the tracking call.
  if (!CameWith(shown)) return;
  shown->Configure({.viewDelegate = this, .dataSource = this});
  QzLog::QzLogIAPTracker::TrackPageView(kViewNameForTracking, kChannelNameForTracking);
}

void PowerUpStoreViewController::PresentPowerUpInventoryList(
    const Ref<SceneObject>& inventoryContainer) {
  // Kept before the refresh: InventoryPoolCount answers 0 while there is no container, so in the
  // other order the first showing would list nothing.
  _powerUpInventoryContainer = inventoryContainer;
  RefreshPowerUpInventory();
}

void PowerUpStoreViewController::PresentPowerUpPackageList(
    const std::vector<Ref<SceneObject>>& packageItemViews) {
  _powerUpItemViews = packageItemViews;
  // Read again as the slots come: an update of the catalogue since the store was made is sold as
  // it now stands. Slots left without a package take no room, so that a short list stays centred.
  _powerUpPackageList = PowerUpPackageManager::Instance()->StorePowerUpPackages();
  // Counted only now that both the slots and the packages are the current ones. A slot that is
  // null is passed over.
  const int shown = PackagePoolCount();
  for (int index = 0; index < Count(_powerUpItemViews); ++index)
    if (_powerUpItemViews[index]) _powerUpItemViews[index]->SetActive(index < shown);
  _storeItemViewControllerCollection->Refresh();
}

void PowerUpStoreViewController::RefreshPowerUpInventory() {
  // Replaced before the refresh, because the collection's questions are answered from this list:
  // the count, and then the entry at each index.
  _powerUpInventoryList = PowerUpManager::Instance()->GetUserPowerUpListDisplay();
  _inventoryViewControllerCollection->Refresh();
}

int PowerUpStoreViewController::InventoryPoolCount() {
  return _powerUpInventoryContainer ? Count(_powerUpInventoryList) : 0;
}

Ref<PowerUpInventoryItemViewController> PowerUpStoreViewController::MakeInventoryViewController(
    int index) {
  auto tile = New<PowerUpInventoryItemViewController>(
      _powerUpInventoryContainer,
      BindWeak(this, &PowerUpStoreViewController::OpenPowerUpInfoDialog));
  // A new tile is filled by the same method that the collection reaches through its delegate, so
  // both ways give the same content.
  ConfigureInventoryViewController(*tile, index);
  return tile;
}

void PowerUpStoreViewController::ConfigureInventoryViewController(
    PowerUpInventoryItemViewController& tile, int index) {
  // The index must lie below InventoryPoolCount, as taken from this same list; it is not tested
  // here.
  const PowerUpAmount& entry = *_powerUpInventoryList[index];
  // RefreshRewardedPowerUpInventory finds the tiles to update by this id, so it has to change
  // together with the picture and the count.
  tile.SetPowerUpId(entry.powerUp->PowerUpId());
  tile.Configure(entry.powerUp->StoreThumbnail(),
                 Core::StringUtils::FormatInBMK(static_cast<float>(entry.amount), "n0", false));
  // A plain listing plays no animation; that is left to tiles whose power-up came with a purchase.
  tile.Refresh(false);
}

int PowerUpStoreViewController::PackagePoolCount() {
  // The shorter list decides, so an index below this fits both. With 6 packages and 5 slots the
  // answer is 5 and the sixth package is not shown; with 3 packages and 5 slots it is 3, and slots
  // 3 and 4 are switched off.
  return std::min(Count(_powerUpPackageList), Count(_powerUpItemViews));
}

Ref<CurrencyShop::CurrencyPackageViewController>
PowerUpStoreViewController::MakePackageViewController(int index) {
  // The last slot is the special one, not the last package. With 5 slots that is index 4; with
  // only 3 packages the indexes end at 2, and each tile gets the regular prefab.
  const bool last = index == Count(_powerUpItemViews) - 1;
  return New<CurrencyShop::CurrencyPackageViewController>(
      _powerUpItemViews[index], _powerUpPackageList[index],
      last ? kSpecialPackagePrefabName : kRegularPackagePrefabName, "x{0}",
      BindWeak(this, &PowerUpStoreViewController::OnPurchasePressed), "");
}

std::vector<Ref<PowerUpInventoryItemViewController>> PowerUpStoreViewController::InventoryTiles()
    const {
  return _inventoryViewControllerCollection->Controllers();
}

std::vector<Ref<CurrencyShop::CurrencyPackageViewController>>
PowerUpStoreViewController::PackageTiles() const {
  return _storeItemViewControllerCollection->Controllers();
}

std::vector<std::string> PowerUpStoreViewController::PackagePrefabNames() const {
  std::vector<std::string> names;
  for (const auto& tile : _storeItemViewControllerCollection->Controllers())
    names.push_back(tile->PrefabName());
  return names;
}

// Tells all package tiles, not just the pressed one, since the store takes no other purchase
// meanwhile. RefreshHandlePurchaseComplete is the counterpart, and a way out of a purchase that
// leaves the store open has to reach it: failure, cancel and the confirmation's dismissal do.
void PowerUpStoreViewController::RefreshHandlePurchasePending() {
  for (const auto& tile : _storeItemViewControllerCollection->Controllers())
    tile->HandlePurchasePending();
}

void PowerUpStoreViewController::RefreshHandlePurchaseComplete() {
  for (const auto& tile : _storeItemViewControllerCollection->Controllers())
    tile->HandlePurchaseComplete();
}

void PowerUpStoreViewController::OnPurchasePressed(
    const Ref<CurrencyShop::ICurrencyShopItem>& item) {
  if (_purchasedPowerUp) return;  // one purchase at a time
  // Both this and the pending state must come before the call to Purchase, because a power-up
  // package answers inside that call. Set afterwards, the item would be missing when the success
  // handler looks for it, and would then block later presses; the tiles would be told of the
  // pending purchase after a failure had already ended it.
  _purchasedPowerUp = item;
  RefreshHandlePurchasePending();
  item->Purchase(Bind(this, &PowerUpStoreViewController::HandlePurchaseSucceeded),
                 Bind(this, &PowerUpStoreViewController::HandlePurchaseFailed),
                 Bind(this, &PowerUpStoreViewController::HandlePurchaseCancelled));
}

void PowerUpStoreViewController::RefreshRewardedPowerUpInventory(
    const PowerUpCounts& powerUpRewards) {
  _powerUpInventoryList = PowerUpManager::Instance()->GetUserPowerUpListDisplay();
  // The tiles stay in place and only those of the rewarded kinds change. If the rewards hold ids 3
  // and 7, the tiles with these ids get their new count and the animation, and the others are left
  // alone.
  for (const auto& tile : _inventoryViewControllerCollection->Controllers()) {
    if (!powerUpRewards.Contains(tile->PowerUpId())) continue;
    // Stays 0 if the list just read has no entry for this tile's power-up.
    int count = 0;
    for (const auto& entry : _powerUpInventoryList)
      if (entry->powerUp->PowerUpId() == tile->PowerUpId()) count = entry->amount;
    // The picture is handed back as it was, because Configure sets both values at once.
    tile->Configure(tile->PowerUpImage(), std::to_string(count));
    tile->Refresh(true);
  }
}

void PowerUpStoreViewController::HandlePurchaseSucceeded(const std::string&) {
  const Ref<CurrencyShop::ICurrencyShopItem> item = _purchasedPowerUp;
  // OnDismissed empties the pending item, so a success that arrives after it changes no tile,
  // shows no confirmation and is not tracked here.
  if (!item) return;
  if (const auto package = As<IPowerUpPackage>(item)) {
    // The counts change and animate at once, while the confirmation waits for the delay below, so
    // the player can see the tiles move first.
    RefreshRewardedPowerUpInventory(package->GetLastPurchasedPowerupRewards());
    // A dismissal in the meantime stops the wait, and the confirmation stays away: left to come,
    // it would thank the player for the next purchase of a store opened again, while that one is
    // still on its way.
    if (_confirmationDelay) _confirmationDelay->Stop();
    _confirmationDelay = Core::CoroutineHelper::DoAfterDelay(kDisplayPowerUpRewardViewDelay,
                                                             Bind(this, [this](bool stopped) {
                                                               // A stopped wait leaves the member alone: the code
                                                               // that stopped it has already emptied it or is about
                                                               // to put a new wait there.
                                                               if (stopped) return;
                                                               _confirmationDelay = nullptr;
                                                               ShowPurchaseConfirmation();
                                                             }));
    // Tracked now and not with the confirmation, so a store dismissed during the delay still has
    // its purchase recorded. For a package, Price is the discounted price, which is the one
    // charged.
    QzLog::QzLogIAPTracker::TrackPurchase(kViewNameForTracking, item->Price(),
                                          item->PriceCurrencyName(), true, item->ItemId());
  } else {
    // A shop item of another kind, which this store's tiles never hold: they are made from the
    // catalogue's power-up packages alone. Its row keeps the form that the tracking gives a
    // purchase that isn't one of the store's own, no cost in "Unknown", and the counts are read
    // again whatever it granted.
    RefreshPowerUpInventory();
    ShowPurchaseConfirmation();
    QzLog::QzLogIAPTracker::TrackPurchase(kViewNameForTracking, 0, "Unknown", true, item->ItemId());
  }
}

void PowerUpStoreViewController::ShowPurchaseConfirmation() {
  // Read from the member when the wait is over, not handed in, so that a purchase dropped in
  // between shows nothing. It is left in place here: while the confirmation is up,
  // OnPurchasePressed goes on refusing presses.
  const Ref<CurrencyShop::ICurrencyShopItem> item = _purchasedPowerUp;
  if (!item) return;
  const std::string description = Core::AppStrings::Instance()->StringForKey(
      "POWERUP_PURCHASE_DESCRIPTION:TEXT", item->RewardAmount(), item->Price(),
      item->PriceCurrencyName());
  _purchaseConfirmationController = New<CurrencyShop::PurchaseConfirmationViewController>(
      CurrencyShop::PurchaseConfirmationItemViewConfig(description, item->Image(),
                                                       std::to_string(item->RewardAmount())));
  // Subscribed before the dialog is presented, so its dismissal can't go unheard. That dismissal
  // is what frees the store for the next purchase.
  _purchaseConfirmationController->OnViewDismissed +=
      BindWeak(this, &PowerUpStoreViewController::HandleConfirmationDismissed);
  CurrencyShop::PurchaseConfirmationViewController::Present(_purchaseConfirmationController,
                                                            UI::ViewPresentation::Immediate);
}

void PowerUpStoreViewController::HandleConfirmationDismissed() {
  if (_purchaseConfirmationController) {
    // The handler is taken off by naming the same object and method that ShowPurchaseConfirmation
    // added, so the two bindings have to be changed together. OnDismissed does the same.
    _purchaseConfirmationController->OnViewDismissed -=
        BindWeak(this, &PowerUpStoreViewController::HandleConfirmationDismissed);
  }
  _purchaseConfirmationController = nullptr;
  // Emptied before the tiles hear of the end, so that the store already takes a press by the time
  // they do.
  _purchasedPowerUp = nullptr;
  RefreshHandlePurchaseComplete();
}

void PowerUpStoreViewController::HandlePurchaseFailed(const CurrencyShop::PurchaseFailure&) {
  // Frees the store for another purchase at once, and keeps the item at hand for the tracking
  // below.
  const Ref<CurrencyShop::ICurrencyShopItem> item = std::exchange(_purchasedPowerUp, nullptr);
  // Whatever went wrong, the player is shown where to get more coins. A store already up or on
  // its way was opened by the twin of this press, two fingers in one frame: no second try.
  const bool opened = ::Tarnix::Shop::CurrencyShopUtils::OpenCurrencyStore(
      Core::SharedConstants::Instance()->CashCurrencyId());
  RefreshHandlePurchaseComplete();
  // Only the press that really opened the currency store records a failed purchase, so two presses
  // in one frame leave one row. An item already gone, as after a dismissal, leaves none.
  if (item && opened) {
    QzLog::QzLogIAPTracker::TrackPurchase(kViewNameForTracking, item->Price(),
                                          item->PriceCurrencyName(), false, item->ItemId());
  }
}

// A power-up package ignores its cancel callback, so this serves only an item of another kind.
// Unlike a failure, a cancel opens no currency store and tracks nothing.
void PowerUpStoreViewController::HandlePurchaseCancelled() {
  _purchasedPowerUp = nullptr;
  RefreshHandlePurchaseComplete();
}

void PowerUpStoreViewController::OpenPowerUpInfoDialog() {
  PowerUpInfoViewController::Present(New<PowerUpInfoViewController>(),
                                     UI::ViewPresentation::Immediate);
}

bool PowerUpStoreViewController::IsFacebookSupported() const {
  return AppConstants::Instance()->IsFacebookSupported();
}

int PowerUpStoreViewController::SocialRequestItemId() const {
  return AppConstants::Instance()->FbGiftPowerUpItemId();
}

std::string PowerUpStoreViewController::SocialRequestItemName() const {
  return Text("BOOSTS_STORE_DIALOG:HEADER");
}

void PowerUpStoreViewController::OpenSocialItemRequestDialog() {
  // The answer to a press still waits or shows: a second press in its frame, as two fingers make,
  // would stack a second.
  if (const auto& asked = _requestAnswer; asked && asked->UnderWay()) return;
  const auto header = Text("GENERAL_TEXT:ERROR_MESSAGE_HEADER");
  // The checks run in order and the first that fails gives the only answer: not connected, no
  // requests left, nobody to ask. Each of these answers is kept in `_requestAnswer`, which is what
  // the test above looks at on the next press, so a new answer added here should be kept there
  // too.
  if (!::Tarnix::Social::FacebookManager::Instance()->IsConnected()) {
    _requestAnswer = UI::MessageViewController::Present(
        {.header = header,
         .message = Text("SOCIAL:FB_NOT_CONNECTED:ERROR_MESSAGE:LABEL"),
         .prefabName = "facebook_message_dialog",
         .confirmPositiveCallback = [] { ::Tarnix::Social::FacebookManager::Instance()->Login(); },
         .showCloseButton = true});
    return;
  }
  const auto requests = ::Tarnix::Social::AppRequestManagerFactory::GetManager();
  // The allowance is asked for this store's gift item, not for requests in general. At 0 or less
  // the player gets a message that names the item.
  if (requests->GetNumAskForHelpSendRequestsAllowed(SocialRequestItemId()) < 1) {
    _requestAnswer = UI::MessageViewController::Present(
        {.header = header,
         .message = Core::AppStrings::Instance()->StringForKey(
             "APP_REQUEST_LIMIT_REACHED_DIALOG:BODY", SocialRequestItemName())});
    return;
  }
  // The list tested for being empty is the very one moved into the request dialog, so that dialog
  // is not opened with nobody to choose from.
  auto friends = ::Tarnix::Social::FBGiftingModel::Instance()->AvailableFriendsPlayingGame();
  if (friends.empty()) {
    _requestAnswer =
        UI::MessageViewController::Present({.header = header,
                                            .message = Text("APP_REQUEST_NO_FRIENDS:BODY"),
                                            .positiveButtonText = Text("GENERAL_TEXT:CONTINUE")});
    return;
  }
  ::Tarnix::Game::Social::SocialRequestViewController::Present(
      New<::Tarnix::Game::Social::SocialRequestViewController>(this, std::move(friends)),
      UI::ViewPresentation::Immediate);
}

void PowerUpStoreViewController::OnDismissed() {
  // The member is emptied before the stop, so nothing that runs during Stop finds the old wait in
  // place. The callback returns early when it is told that it was stopped.
  if (const Ref<Core::CoroutineHelper> delay = std::exchange(_confirmationDelay, nullptr)) {
    delay->Stop();
  }
  if (_purchaseConfirmationController) {
    // The confirmation may outlast the store's dismissal. Unsubscribed first, it can't report back
    // later and end a purchase begun since then.
    _purchaseConfirmationController->OnViewDismissed -=
        BindWeak(this, &PowerUpStoreViewController::HandleConfirmationDismissed);
    _purchaseConfirmationController = nullptr;
  }
  // Must not survive the dismissal: a store shown again with an item still pending would refuse
  // each press on a package.
  _purchasedPowerUp = nullptr;
  // Cleared last, when no purchase or confirmation is left that would still update a tile. The
  // next showing fills both collections again through the view's Configure.
  _inventoryViewControllerCollection->Clear();
  _storeItemViewControllerCollection->Clear();
}

// The info dialog.

void PowerUpInfoItemView::Describe(Fields<PowerUpInfoItemView>& fields) {
  fields.Required("powerUpImage", &PowerUpInfoItemView::_powerUpImage);
  fields.Required("powerUpName", &PowerUpInfoItemView::_powerUpName);
  fields.Required("powerUpDescription", &PowerUpInfoItemView::_powerUpDescription);
}
REGISTER_TYPE(PowerUpInfoItemView);

void PowerUpInfoItemView::Configure(const PowerUpInfoItemConfig& config) {
  // All three parts are set each time, since a row from the pool may still carry the picture and
  // texts of another power-up.
  LoadSprite(_powerUpImage, config.powerUpImage);
  SetText(_powerUpName, config.powerUpName);
  SetText(_powerUpDescription, config.powerUpDescription);
}

// A row gets its whole content here, where an inventory tile gets its own through Configure
// afterwards. It is kept in the row, and Refresh hands it to the view once there is one.
PowerUpInfoItemViewController::PowerUpInfoItemViewController(Ref<SceneObject> parentObject,
                                                             PowerUpInfoItemConfig config)
    : UI::PooledViewController(std::move(parentObject), kPrefabName), _config(std::move(config)) {}

bool PowerUpInfoItemViewController::FindViews(const SceneObject& instance) {
  _itemView = instance.GetComponentInChildren<PowerUpInfoItemView>(Inactive::Include);
  return static_cast<bool>(_itemView);
}

void PowerUpInfoItemViewController::Refresh() {
  if (_itemView) _itemView->Configure(_config);
}

void PowerUpInfoView::Describe(Fields<PowerUpInfoView>& fields) {
  fields.Required("infoViewContainer", &PowerUpInfoView::_infoViewContainer);
}
REGISTER_TYPE(PowerUpInfoView);

void PowerUpInfoView::Configure(const PowerUpInfoViewConfig& config) {
  // As in the store's view, the delegate has to be there before the next line calls it to fill the
  // container.
  _delegate = config.PowerUpInfoViewDelegate;
  _delegate->PresentPowerUpInfoList(_infoViewContainer);
}

// Lists what GetPowerUpList gives, not the player's stock as the store does, and reads it once:
// the dialog shows the power-ups as they stood when it was made. With a single list to show, the
// controller can be the collection's delegate itself and needs no forwarding class.
PowerUpInfoViewController::PowerUpInfoViewController()
    : DialogController(kPrefabName, false),
      _powerUpInfoList(PowerUpManager::Instance()->GetPowerUpList()),
      _infoViewControllerCollection(
          New<UI::ViewControllerCollection<PowerUpInfoItemViewController>>(
              Weak<UI::IViewControllerCollectionDelegate<PowerUpInfoItemViewController>>(this))) {}

void PowerUpInfoViewController::OnViewCreated(UI::Dialog& dialog) {
  _powrUpInfoView = dialog.GetComponent<PowerUpInfoView>();
  if (!CameWith(_powrUpInfoView)) return;
  _powrUpInfoView->Configure({.PowerUpInfoViewDelegate = this});
}

void PowerUpInfoViewController::PresentPowerUpInfoList(const Ref<SceneObject>& itemViewContainer) {
  // Kept before the refresh, because a row made during it takes this container as its parent.
  _powerUpInfoContainer = itemViewContainer;
  _infoViewControllerCollection->Refresh();
}

// The one place that turns a power-up into a row's content, used for new rows and for those given
// another index, so both show the same fields. The index must lie within the list read at
// construction.
PowerUpInfoItemConfig PowerUpInfoViewController::ConfigFor(int index) const {
  const IPowerUp& powerUp = *_powerUpInfoList[index];
  return {.powerUpImage = powerUp.StoreThumbnail(),
          .powerUpName = powerUp.Name(),
          .powerUpDescription = powerUp.Description()};
}

Ref<PowerUpInfoItemViewController> PowerUpInfoViewController::MakeViewController(int index) {
  return New<PowerUpInfoItemViewController>(_powerUpInfoContainer, ConfigFor(index));
}

void PowerUpInfoViewController::ConfigureViewController(PowerUpInfoItemViewController& row,
                                                        int index) {
  row.Configure(ConfigFor(index));
}

void PowerUpInfoViewController::OnDismissed() {
  // Let go with the dialog it came from. The list itself is kept, so another showing needs only a
  // new view and its container to fill the rows again.
  _powrUpInfoView = nullptr;
  _infoViewControllerCollection->Clear();
}

}  // namespace Tarnix::Game
