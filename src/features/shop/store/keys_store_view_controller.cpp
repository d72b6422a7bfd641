/*
 * Runs the keys store dialog and answers its buttons. When the dialog is created, the controller
 * gives itself to the view as delegate and data source, and to the package collection as delegate;
 * PresentPackageList then receives the row objects and hands them to a package controller that it
 * makes once and reconfigures afterwards. A press on the friends' button passes a row of checks
 * that end in a message or in the request dialog, for which this controller also supplies the
 * item. Dismissal drops the view and the package controller.
 */
#include "features/shop/store/keys_store_view_controller.h"

#include "client/context/shared_constants.h"
#include "client/models/app_strings.h"
#include "engine/authoring/fields.h"
#include "features/shop/store/currency_shop_utils.h"
#include "features/social/facebook_manager.h"
#include "features/social/gifting/fb_gifting_model.h"
#include "features/social/requests/app_request_manager.h"
#include "game_data/app_constants.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/text/font_controller.h"

namespace Tarnix::Game::Shop {
namespace {

std::string Text(std::string_view key) {
  return Core::AppStrings::Instance()->StringForKey(key);
}

}  // namespace

// Configure uses the friends' button container without a null check, so it is Required; the label
// is touched by no code here and may be absent from the template.
void KeysStoreView::Describe(Fields<KeysStoreView>& fields) {
  fields.Optional("inventoryAmountLabel", &KeysStoreView::_inventoryAmountLabel);
  fields.Required("askFriendsButtonContainer", &KeysStoreView::_askFriendsButtonContainer);
  fields.Method("OnInfoPressed", &KeysStoreView::OnInfoPressed);
  fields.Method("OnAskFriendsPressed", &KeysStoreView::OnAskFriendsPressed);
  fields.Method("OnClosePressed", &KeysStoreView::OnClosePressed);
}
REGISTER_TYPE(KeysStoreView);

// The delegate is kept for later presses, until OnDisable drops it. The data source is read just
// once, so a change in Facebook support shows at the next Configure.
void KeysStoreView::Configure(const KeysStoreViewConfig& config) {
  _delegate = config.viewDelegate;
  // Set both ways, since the dialog is reused: a button hidden for one showing has to come back
  // for another.
  _askFriendsButtonContainer->SetActive(config.dataSource->IsFacebookSupported());
}

KeysStoreViewController::KeysStoreViewController() : DialogPresenter(kPrefabName, false) {}

void KeysStoreViewController::Present(const Ref<KeysStoreViewController>& controller,
                                      UI::ViewPresentation type) {
  // One at a time: a second tap in the frame of the first would bring up a second store.
  PresentUnique<KeysStoreViewController>(controller, type);
}

void KeysStoreViewController::OnViewCreated(UI::ReusableDialog& dialog) {
  _keysStoreView = dialog.GetComponent<KeysStoreView>();
  const auto packages =
      dialog.GetComponentInChildren<CurrencyShop::CurrencyPackageCollectionView>();
  // Both components are dereferenced below, so a dialog without either one is left unconfigured.
  if (!CameWith(_keysStoreView) || !CameWith(packages)) return;
  _keysStoreView->Configure({.viewDelegate = this, .dataSource = this});
  packages->Configure(
      {.viewDelegate = this, .currencyId = AppConstants::Instance()->KeysCurrencyId()});
}

// The currency id is ignored, as the data source made here already stands for keys. It may be
// called again with new rows: the same package controller then takes them, which leaves
// OnDismissed a single one to dismiss.
void KeysStoreViewController::PresentPackageList(
    int, const std::vector<Ref<SceneObject>>& packageItemViews) {
  CurrencyShop::CurrencyPackageCollectionViewControllerConfig config{
      .dataSource = New<CurrencyShop::KeysCurrencyStoreItemModel>(),
      .delegate = this,
      .packageItemViews = packageItemViews};
  if (_currencyPackageCollectionViewController) {
    _currencyPackageCollectionViewController->Configure(std::move(config));
  } else {
    _currencyPackageCollectionViewController =
        New<CurrencyShop::CurrencyPackageCollectionViewController>(std::move(config));
  }
  _currencyPackageCollectionViewController->ShowView();
}

// Whatever currency is reported short, the store opened is the one for cash, and the caller gets
// that call's result.
bool KeysStoreViewController::HandleNotEnoughCurrency(int, bool) {
  return Tarnix::Shop::CurrencyShopUtils::OpenCurrencyStore(
      Core::SharedConstants::Instance()->CashCurrencyId());
}

void KeysStoreViewController::OpenKeysInfoDialog() {
  KeysStoreInfoViewController::Present(New<KeysStoreInfoViewController>(),
                                       UI::ViewPresentation::Immediate);
}

bool KeysStoreViewController::IsFacebookSupported() const {
  return AppConstants::Instance()->IsFacebookSupported();
}

// Serves both the limit check below and, through the item provider interface, the request that is
// sent, so the two speak of the same item.
int KeysStoreViewController::SocialRequestItemId() const {
  return AppConstants::Instance()->FbGiftKeysItemId();
}

// The store's header doubles as the item's name, in the request dialog and in the limit message.
std::string KeysStoreViewController::SocialRequestItemName() const {
  return Text("KEYS_STORE_DIALOG:HEADER");
}

void KeysStoreViewController::OpenSocialItemRequestDialog() {
  // The answer to a press still waits or shows: a second press in its frame, as two fingers make,
  // would stack a second.
  if (const auto& asked = _requestAnswer; asked && asked->UnderWay()) return;
  // The checks run in order and the first to fail decides the message: connection, then requests
  // left, then friends. A player who is not connected is thus never told about limits or friends.
  if (!::Tarnix::Social::FacebookManager::Instance()->IsConnected()) return OpenFbConnectDialog();
  const auto requests = ::Tarnix::Social::AppRequestManagerFactory::GetManager();
  // With 0 requests left the limit message appears; with 1 the press goes on.
  if (requests->GetNumAskForHelpSendRequestsAllowed(SocialRequestItemId()) < 1)
    return OpenLimitReachedErrorDialog();
  auto friends = ::Tarnix::Social::FBGiftingModel::Instance()->AvailableFriendsPlayingGame();
  // Has to be checked before the list is moved into the request dialog's controller.
  if (friends.empty()) return OpenYouHaveNoFriendsErrorDialog();
  ::Tarnix::Game::Social::SocialRequestViewController::Present(
      New<::Tarnix::Game::Social::SocialRequestViewController>(this, std::move(friends)),
      UI::ViewPresentation::Immediate);
}

void KeysStoreViewController::OpenFbConnectDialog() {
  // The log-in callback captures nothing, so it doesn't depend on this store still being there
  // when the player answers.
  _requestAnswer = UI::MessageViewController::Present(
      {.header = Text("GENERAL_TEXT:ERROR_MESSAGE_HEADER"),
       .message = Text("SOCIAL:FB_NOT_CONNECTED:ERROR_MESSAGE:LABEL"),
       .prefabName = "facebook_message_dialog",
       .confirmPositiveCallback = [] { ::Tarnix::Social::FacebookManager::Instance()->Login(); },
       .showCloseButton = true});
}

void KeysStoreViewController::OpenLimitReachedErrorDialog() {
  _requestAnswer = UI::MessageViewController::Present(
      {.header = Text("GENERAL_TEXT:ERROR_MESSAGE_HEADER"),
       .message = Core::AppStrings::Instance()->StringForKey(
           "APP_REQUEST_LIMIT_REACHED_DIALOG:BODY", SocialRequestItemName()),
       .showCloseButton = true});
}

void KeysStoreViewController::OpenYouHaveNoFriendsErrorDialog() {
  _requestAnswer =
      UI::MessageViewController::Present({.header = Text("GENERAL_TEXT:ERROR_MESSAGE_HEADER"),
                                          .message = Text("APP_REQUEST_NO_FRIENDS:BODY"),
                                          .positiveButtonText = Text("GENERAL_TEXT:CONTINUE"),
                                          .showCloseButton = true});
}

void KeysStoreViewController::OnDismissed() {
  _keysStoreView = nullptr;
  // The member is emptied before Dismiss runs, so a call back into this controller meanwhile finds
  // no package controller to dismiss twice.
  if (const auto collection = std::exchange(_currencyPackageCollectionViewController, nullptr)) {
    collection->Dismiss();
  }
}

}  // namespace Tarnix::Game::Shop
