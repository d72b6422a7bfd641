/*
 * Shows the dialog in which a player picks friends to ask for an item. The dialog's controller
 * sorts the friends and configures the view; when the view begins to show, it asks for the list,
 * and a collection controller is made that fills the rows. A toggled box travels from row to
 * collection controller, which records the index, and on to the dialog's controller, which
 * refreshes the request button. Sending turns the recorded indexes back into friends' ids, so the
 * sorted list must keep its order while the dialog lives.
 */
#include "features/social/dialogs/item_request_dialog.h"

#include <algorithm>

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "engine/authoring/fields.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "features/social/gateway/facebook_helper.h"
#include "features/social/gateway/fb_user_profile.h"
#include "features/social/gifting/fb_gifting_model.h"
#include "game_data/app_constants.h"
#include "ui/collections/collection_view.h"
#include "ui/text/font_controller.h"
#include "ui/views/dialog.h"
#include "ui/views/view_owner.h"
#include "ui/views/view_show_hide_helper.h"

namespace Tarnix::Social {

using namespace UI;

// The label and the box are used unchecked and so are Required; a row without a picture or a
// default sprite still works.
void SocialRequestRecipientRowView::Describe(Fields<SocialRequestRecipientRowView>& fields) {
  using V = SocialRequestRecipientRowView;
  fields.Required("nameLabel", &V::_nameLabel);
  fields.Optional("profileImage", &V::_profileImage);
  fields.Optional("defaultSpriteName", &V::_defaultSpriteName);
  fields.Required("toggle", &V::_toggle);
}
REGISTER_TYPE(SocialRequestRecipientRowView);

// Rows are reused for other friends, so each call has to replace everything that the last friend
// left: name, box, delegate and picture.
void SocialRequestRecipientRowView::Configure(const SocialRequestRecipientRowViewConfig& config) {
  _viewDelegate = nullptr;  // setting the box from here is no choice of the player's
  const ISocialRequestRecipientRowViewDataSource& data = config.rowViewDataSource;
  _nameLabel->SetText(data.Name());
  _toggle->SetIsOnWithoutNotify(config.isSelected);
  _viewDelegate = config.rowViewDelegate;
  // Heard from the first configuration on, the first moment that a row has a friend to tell of,
  // and by then its box is set however the row was made.
  if (!_toggleChanges.Active())
    _toggleChanges = _toggle->onValueChanged.Subscribe(
        BindWeak(this, [this](bool) { OnRecipientRowSelected(_toggle); }));
  // Stopped before the early return and before a new download starts, so that the old routine
  // can't go on to work on the row's image.
  _pictureDownload.Stop();
  _pictureDownload = {};
  if (!_profileImage) return;
  // The friend's picture that the row asked for before may still be on its way; stopping the
  // download above doesn't stop the fetch beneath it.
  FacebookHelper::Instance()->ForgetPictureFor(*_profileImage);
  if (!data.Fbuid().empty()) {
    // Until this friend's picture lands the row shows its template's face, not the last friend's.
    Core::SpriteBehaviourExtensions::AsyncLoadSpriteOrTemplate(_profileImage, "");
    _pictureDownload = StartRoutine(DownloadPicture(data.Fbuid()));
  } else if (!_defaultSpriteName.empty()) {
    // A reused row would otherwise go on showing the face of the friend it showed before.
    Core::SpriteBehaviourExtensions::AsyncLoadSprite(_profileImage, _defaultSpriteName);
  } else {
    // Nothing to show: no face, rather than the last friend's.
    _profileImage->SetSprite(nullptr);
  }
}

// The id is taken by value because the routine outlives the call that starts it; a reference could
// dangle once it suspends. The image is checked again after the wait, as it may have gone
// meanwhile.
Routine SocialRequestRecipientRowView::DownloadPicture(std::string fbuid) {
  co_await FacebookHelper::Instance()->DownloadProfileImageForFbuid(
      std::move(fbuid), "square", _profileImage, _defaultSpriteName, true);
  // A template without a face of its own hid the image meanwhile: the picture that landed shows it.
  if (_profileImage && _profileImage->GetSprite()) _profileImage->SetEnabled(true);
}

// The index is read at the press and not when the handler is bound, since a reused row stands for
// another friend by then.
void SocialRequestRecipientRowView::OnRecipientRowSelected(const Ref<Toggle>& toggle) {
  if (_viewDelegate && toggle) _viewDelegate->OnRowSelected(Index(), toggle->IsOn());
}

SocialRequestCollectionViewController::SocialRequestCollectionViewController(
    std::shared_ptr<const SocialRequestFriendList> requestableFriends,
    Ref<SocialCollectionView> collectionView, Ref<ISocialCollectionViewControllerDelegate> delegate)
    : _requestableFriends(std::move(requestableFriends)),
      _collectionView(std::move(collectionView)),
      _delegate(std::move(delegate)) {}

void SocialRequestCollectionViewController::ReloadData() {
  // Cleared before the collection is configured, because rows being set up read the selection to
  // set their boxes.
  SelectedIndexes.clear();
  if (_collectionView)
    _collectionView->Configure(
        {.isLoadingData = false, .dataProvider = this, .callBackSubscriber = this});
}

void SocialRequestCollectionViewController::Dismiss() {
  SelectedIndexes.clear();
  // The empty config replaces the one that named this controller as data provider and subscriber,
  // and must be passed while the collection is still referenced.
  if (_collectionView) _collectionView->Configure({});
  _collectionView = nullptr;
  _delegate = nullptr;
}

void SocialRequestCollectionViewController::OnSetupElement(ICollectionViewElement& element) {
  const auto row = dynamic_cast<SocialRequestRecipientRowView*>(&element);
  const int index = element.Index();
  // Elements of another type and indexes outside the list are skipped: with 5 friends, 0 to 4
  // pass.
  if (!row || index < 0 || index >= GetElementsCount()) return;
  const auto& profile = (*_requestableFriends)[static_cast<size_t>(index)];
  // The selection lives here and not in the row, so a friend's tick returns when the row is set up
  // again.
  const bool selected =
      std::find(SelectedIndexes.begin(), SelectedIndexes.end(), index) != SelectedIndexes.end();
  row->Configure({.rowViewDataSource = {profile->Fullname(), profile->Fbuid()},
                  .rowViewDelegate = this,
                  .isSelected = selected});
}

// Keeps an index at most once and in the order of ticking: ticking 3, 1 and 3 again leaves 3, 1;
// unticking 3 leaves 1. The list is changed before the delegate is told, because the delegate
// reads it to decide on the button.
void SocialRequestCollectionViewController::OnRowSelected(int index, bool selected) {
  const auto found = std::find(SelectedIndexes.begin(), SelectedIndexes.end(), index);
  if (selected && found == SelectedIndexes.end()) SelectedIndexes.push_back(index);
  if (!selected && found != SelectedIndexes.end()) SelectedIndexes.erase(found);
  if (const auto delegate = _delegate.Lock()) delegate->HandleRowSelected(index, selected);
}

void SocialRequestView::Describe(Fields<SocialRequestView>& fields) {
  using V = SocialRequestView;
  fields.Required("requestItemName", &V::_requestItemName);
  fields.Optional("requestItemImage", &V::_requestItemImage);
  fields.Optional("listContainer", &V::_listContainer);
  fields.Required("collectionView", &V::_collectionView);
  fields.Required("requestButton", &V::_requestButton);
  fields.Method("OnRequestButtonPressed", &V::OnRequestButtonPressed);
}
REGISTER_TYPE(SocialRequestView);

void SocialRequestView::OnWake() {
  _viewEvents = HearShowHideHelper(*this, _viewShowHideHelper, this);
}

void SocialRequestView::OnDestroy() {
  _viewEvents.Reset();
  _viewShowHideHelper = nullptr;
}

// The data source and its item provider are used at once and must not be null.
void SocialRequestView::Configure(Ref<ISocialRequestViewDelegate> delegate,
                                  Ref<ISocialRequestViewDataSource> dataSource) {
  _delegate = std::move(delegate);
  _dataSource = std::move(dataSource);
  const auto item = _dataSource->ItemProvider();
  _requestItemName->SetText(item->SocialRequestItemName());
  if (_requestItemImage)
    Core::SpriteBehaviourExtensions::AsyncLoadSprite(
        _requestItemImage, item->SocialRequestItemImage(), nullptr, true, true);
  // The friend list comes with the view's showing; until then there is no selection and the button
  // is off.
  RefreshRequestButton();
}

void SocialRequestView::RefreshRequestButton() {
  if (_dataSource) _requestButton->SetInteractable(_dataSource->ShouldEnableRequestButton());
}

// The friends are presented at the start of the showing, so Configure must have set the delegate
// by then; without one nothing happens.
void SocialRequestView::OnViewShowBegin(SceneObject&) {
  if (_delegate) _delegate->PresentFriendList(_collectionView);
}

void SocialRequestView::OnRequestButtonPressed() {
  if (_delegate) _delegate->SendItemRequestToFriends();
}

}  // namespace Tarnix::Social

namespace Tarnix::Game::Social {

using namespace UI;
using ::Tarnix::Social::FBGiftingModel;

SocialRequestViewController::SocialRequestViewController(
    Ref<ISocialRequestItemProvider> itemProvider, SocialRequestFriendList requestableFriendList)
    : DialogController(kViewPrefabName), _itemProvider(std::move(itemProvider)) {
  // Ordinal order, byte by byte: capitals before small letters, the empty name first.
  std::stable_sort(
      requestableFriendList.begin(), requestableFriendList.end(),
      [](const Ref<::Tarnix::IFBUserProfile>& a, const Ref<::Tarnix::IFBUserProfile>& b) {
        // A missing profile counts as an empty name and so sorts to the front. "Bob" comes before
        // "alice", as 'B' is 66 and 'a' is 97.
        return (a ? a->Fullname() : std::string()) < (b ? b->Fullname() : std::string());
      });
  // Shared with the collection controller, so both read an index against the same sorted list.
  _requestableFriendList =
      std::make_shared<SocialRequestFriendList>(std::move(requestableFriendList));
}

void SocialRequestViewController::Present(const Ref<SocialRequestViewController>& controller,
                                          ViewPresentation type) {
  // Two fingers on a store's Ask Friends open one request: a twin is refused while one waits or
  // shows.
  PresentUnique<SocialRequestViewController>(controller, type);
}

void SocialRequestViewController::OnViewCreated(Dialog& dialog) {
  _socialRequestView = dialog.GetComponent<SocialRequestView>();
  if (!CameWith(_socialRequestView)) return;
  _socialRequestView->Configure(this, this);
}

void SocialRequestViewController::OnDismissed() {
  // Detaches the collection view before the last reference here is dropped.
  if (_collectionViewController) _collectionViewController->Dismiss();
  _collectionViewController = nullptr;
  _socialRequestView = nullptr;
}

// False too before the friend list is presented and after dismissal, when there is no collection
// controller.
bool SocialRequestViewController::ShouldEnableRequestButton() const {
  return _collectionViewController && !_collectionViewController->SelectedIndexes.empty();
}

void SocialRequestViewController::PresentFriendList(
    const Ref<SocialCollectionView>& listContainer) {
  // A new controller starts with an empty selection, so the button is refreshed once the rows are
  // loaded.
  _collectionViewController =
      New<SocialRequestCollectionViewController>(_requestableFriendList, listContainer, this);
  _collectionViewController->ReloadData();
  if (_socialRequestView) _socialRequestView->RefreshRequestButton();
}

void SocialRequestViewController::HandleRowSelected(int index, bool) {
  if (index >= 0 && index < static_cast<int>(_requestableFriendList->size()) && _socialRequestView)
    _socialRequestView->RefreshRequestButton();
}

void SocialRequestViewController::SendItemRequestToFriends() {
  // The press is checked against the selection itself, so an empty request isn't sent even if the
  // button's state lags behind.
  if (!ShouldEnableRequestButton()) return;
  std::vector<std::string> recipients;
  // Ids go out in the order in which the friends were ticked.
  for (const int index : _collectionViewController->SelectedIndexes)
    if (index >= 0 && index < static_cast<int>(_requestableFriendList->size()))
      recipients.push_back((*_requestableFriendList)[static_cast<size_t>(index)]->Fbuid());
  // Both callbacks are empty and the dialog hides straight after the call, so the outcome isn't
  // reported here.
  FBGiftingModel::Instance()->SendRequests(
      recipients, Game::AppConstants::Instance()->FbTimeLimitPerRequest(),
      _itemProvider->SocialRequestItemId(), "", kDialogTitle, "", [](int) {}, [] {});
  Hide();
}

}  // namespace Tarnix::Game::Social
