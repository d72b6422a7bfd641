/*
 * Draws the rows of the friends dialog and acts on their taps. A controller holds one gift,
 * request or friend and hands out a config that names it as the view's delegate and, but for a
 * friend to invite, as its data source too; the view copies the texts into its labels and sends
 * taps back. When the gifting model answers, the controller changes its flags first and then
 * raises its update event, on which the view reads everything again. Views are recycled, so
 * Configure must replace, and Forget release, whatever the last row left behind. Friend pictures
 * load in routines that outlive a single call, and the end of the code holds the hook through
 * which a friend's profile is opened.
 */
#include "features/social/lists/social_rows.h"

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "base/format.h"
#include "client/models/app_strings.h"
#include "engine/authoring/fields.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "features/cosmetics/hud/game_customization_hud_view.h"
#include "features/social/gateway/facebook_helper.h"
#include "features/social/gifting/fb_gifting_model.h"
#include "features/social/gifting/social_gift_items.h"
#include "features/social/profiles/friend_profile_data.h"
#include "game_data/items/app_items.h"
#include "game_data/items/item_factory.h"
#include "protocol/messages/core/user/i_fb_user_profile.h"
#include "protocol/messages/core/user/news.gen.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/text/font_controller.h"

namespace Tarnix::Social {
namespace {

/// A row's friend picture: cleared, then the friend's own when it comes. A picture without one
/// stays hidden, so that the frame's default face shows through rather than a blank square.
Routine LoadFriendPicture(Behaviour& row, Ref<Image> image, std::string fbuid,
                          std::shared_ptr<bool> done) {
  // Cleared before the load, because the last step takes a sprite in the image as proof that this
  // friend's picture came; one left from an earlier friend would pass for it.
  image->SetSprite(nullptr);
  image->SetEnabled(false);
  // The last friend's picture may still be on its way to this recycled row.
  FacebookHelper::Instance()->ForgetPictureFor(*image);
  // Without an id there is nothing to fetch, yet the load counts as done, or Resume would start it
  // again each time the row is enabled.
  if (fbuid.empty()) {
    *done = true;
    co_return;
  }
  // A routine stopped during this wait never gets to the next line, so the flag stays false, and
  // that is how Resume knows that the picture is still owed.
  co_await Wait(row.StartRoutine(FacebookHelper::Instance()->DownloadProfileImageForFbuid(
      std::move(fbuid), "square", image, "", true)));
  *done = true;
  // The image is tested again since the row may have changed during the wait. It is shown only if
  // the download left a sprite in it.
  if (image) image->SetEnabled(image->GetSprite() != nullptr);
}

using Game::Items::ISocialGiftAppItem;
using Game::Items::ItemFactory;

std::string Text(const std::string& key) {
  return Core::AppStrings::Instance()->StringForKey(key);
}

/// The null gift for an item that the catalogue lacks.
Ref<ISocialGiftAppItem> GiftItem(int itemId) {
  const auto item = ItemFactory::LoadById<ISocialGiftAppItem>(itemId);
  return item ? item : Game::Social::NullSocialGiftItem::Instance();
}

// Either the gift or the item inside it may be null; both cases give an empty name, so the
// descriptions can be formatted without a test of their own.
std::string ItemName(const Ref<ISocialGiftAppItem>& item) {
  const auto inner = item ? item->GetItem() : nullptr;
  return inner ? inner->Name() : std::string();
}

// Zero stands for a missing gift or a missing inner item, as the empty text does in ItemName.
int ItemQuantity(const Ref<ISocialGiftAppItem>& item) {
  const auto inner = item ? item->GetItem() : nullptr;
  return inner ? inner->Quantity() : 0;
}

}  // namespace

// Ends any earlier load before it takes the new image and id. Each start makes a fresh flag, so a
// routine from an earlier start, which holds its own copy of the old one, can't mark this load as
// done.
void FriendPictureLoad::Start(Behaviour& row, Ref<Image> image, std::string fbuid) {
  Stop();
  _image = std::move(image);
  _fbuid = std::move(fbuid);
  _done = std::make_shared<bool>(false);
  // On a row that is away, it begins when the row is back.
  if (row.Owner().IsActiveInHierarchy())
    _load = row.StartRoutine(LoadFriendPicture(row, _image, _fbuid, _done));
}

// Starts the load over only if one was asked for, hasn't finished and isn't running. After a Start
// on an inactive row the flag is false and no routine runs, so the load begins here; after a
// finished load the flag is true and nothing happens; after Stop there is no flag at all.
void FriendPictureLoad::Resume(Behaviour& row) {
  if (_done && !*_done && _image && !_load.IsRunning())
    _load = row.StartRoutine(LoadFriendPicture(row, _image, _fbuid, _done));
}

// Dropping the flag and the image is what keeps a later Resume from reviving the load; the id may
// stay, as it isn't read without them. The image itself is left as it looks now.
void FriendPictureLoad::Stop() {
  _load.Stop();
  _done = nullptr;
  _image = nullptr;
}

// --- a received gift ---

SocialRowFriendGiftViewController::SocialRowFriendGiftViewController(Ref<GiftMessage> giftMessage)
    : _giftMessage(std::move(giftMessage)), _giftItem(GiftItem(_giftMessage->itemId)) {}

std::string SocialRowFriendGiftViewController::GiftImage() const {
  return _giftItem ? _giftItem->Image() : std::string();
}

// The accepted text is given the sender's name alone, the other one the sender, the quantity and
// the item's name in that order. For 3 of an item called Coins from Ann the arguments are Ann, 3,
// Coins, so every translation must count its placeholders the same way.
std::string SocialRowFriendGiftViewController::GiftDescription() const {
  if (!_giftButtonEnabled)
    return FormatRuntime(Text("SOCIAL:GIFT_ACCEPTED_DESCRIPTION:LABEL"),
                         _giftMessage->senderFBName);
  return FormatRuntime(Text("SOCIAL:GIFT_RECEIVED_DESCRIPTION:LABEL"), _giftMessage->senderFBName,
                       ItemQuantity(_giftItem), ItemName(_giftItem));
}

std::string SocialRowFriendGiftViewController::GiftButtonDescription() const {
  return Text(_giftButtonEnabled ? "SOCIAL:GIFT_RECEIVED_BUTTON_ENABLED:LABEL"
                                 : "SOCIAL:GIFT_RECEIVED_BUTTON_DISABLED:LABEL");
}

// The index is not needed, as the controller holds its own gift. The callback keeps a reference to
// the controller, so an answer that comes after the list has dropped the row still finds it alive.
void SocialRowFriendGiftViewController::GiftAcceptTappedOnIndex(int) {
  const Ref<SocialRowFriendGiftViewController> self(this);
  FBGiftingModel::Instance()->AcceptGifts(
      {_giftMessage->giftId}, [](int, int) {}, "", kDialogTitle, "",
      [self](int count) {
        // A negative count leaves the button open for another try; zero or more closes it for
        // good.
        if (count < 0) return;
        self->_giftButtonEnabled = false;
        // Raised after the flag is set: the view answers by reading the description, the button's
        // text and its state, which all follow from that flag.
        self->_dataSourceUpdated.Invoke();
      },
      nullptr);
}

// Ties the members and the tap handler to names given as text. The compiler can't check these
// against the data that uses them, so a name must change in both places together.
void SocialRowFriendGiftView::Describe(Fields<SocialRowFriendGiftView>& fields) {
  using V = SocialRowFriendGiftView;
  fields.Required("descriptionLabel", &V::_descriptionLabel);
  fields.Required("acceptGiftButtonLabel", &V::_acceptGiftButtonLabel);
  fields.Optional("giftItemImage", &V::_giftItemImage);
  fields.Required("acceptGiftButton", &V::_acceptGiftButton);
  fields.Method("OnGiftAccepted", &V::OnGiftAccepted);
}
REGISTER_TYPE(SocialRowFriendGiftView);

// The subscription goes first, so that an update from the old gift can't redraw the view once it
// waits for another row.
void SocialRowFriendGiftView::Forget() {
  _updated.Reset();
  _viewDelegate = nullptr;
  _viewDataSource = nullptr;
}

// Drops the old subscription before anything else, even if the new config has no source; in that
// case the view stays unbound and its labels keep their last text.
void SocialRowFriendGiftView::Configure(const SocialRowFriendGiftViewConfig& config) {
  _updated.Reset();
  _viewDelegate = config.viewDelegate;
  _viewDataSource = config.viewDataSource;
  if (!_viewDataSource) return;
  // A row taken again for a gift of an unknown item shows the template's picture.
  Core::SpriteBehaviourExtensions::AsyncLoadSpriteOrTemplate(
      _giftItemImage, _viewDataSource->GiftImage(), nullptr, true, true);
  // The event tells only of later changes, so the present state has to be drawn once by hand.
  Refresh();
  _updated = _viewDataSource->DataSourceUpdated().Subscribe(
      BindWeak(this, &SocialRowFriendGiftView::Refresh));
}

// Runs at Configure and again at each update. The gift's picture isn't loaded here, because
// accepting the gift doesn't change it.
void SocialRowFriendGiftView::Refresh() {
  if (!_viewDataSource) return;
  _descriptionLabel->SetText(_viewDataSource->GiftDescription());
  _acceptGiftButtonLabel->SetText(_viewDataSource->GiftButtonDescription());
  _acceptGiftButton->SetInteractable(_viewDataSource->GiftButtonEnabled());
}

// Ends the updates only. The delegate and the source stay until Forget or the next Configure, so a
// tap in between is still passed on.
void SocialRowFriendGiftView::Dispose() {
  _updated.Reset();
}

void SocialRowFriendGiftView::OnGiftAccepted() {
  if (_viewDelegate) _viewDelegate->GiftAcceptTappedOnIndex(Index());
}

// --- a received item request ---

SocialRowFriendRequestViewController::SocialRowFriendRequestViewController(
    Ref<ReceivedRequestMessage> requestMessage, Ref<IAppFriendProfileData> friendData)
    : _friendData(friendData ? std::move(friendData) : NullAppFriendProfileData::Instance()),
      _requestMessage(std::move(requestMessage)),
      _requestItem(GiftItem(_requestMessage->itemId)) {}

// Needs no null test, here or in the two getters below: the constructor puts the null profile in
// place of a missing one.
std::string SocialRowFriendRequestViewController::Name() const {
  return _friendData->Name();
}

std::string SocialRowFriendRequestViewController::LevelInfo() const {
  return _friendData->LevelString();
}

std::string SocialRowFriendRequestViewController::FriendFbuid() const {
  return _friendData->Fbuid();
}

// An answered request shows its outcome instead of the item asked for. The order of the two tests
// doesn't matter as long as the flags are never both true, which the tap callbacks see to.
std::string SocialRowFriendRequestViewController::Description() const {
  if (_isRequestAccepted) return Text("SOCIAL_ROW_VIEW:DESCRIPTION_SENT:LABEL");
  if (_isRequestIgnored) return Text("SOCIAL_ROW_VIEW:DESCRIPTION_IGNORED:LABEL");
  return FormatRuntime(Text("SOCIAL:REQUEST_DESCRIPTION:LABEL"), ItemName(_requestItem));
}

// Each button looks only at its own flag. After a request is sent, the send button reads as sent
// while this one keeps its usual text, and RefreshButtons disables both.
std::string SocialRowFriendRequestViewController::IgnoreButton() const {
  return Text(_isRequestIgnored ? "SOCIAL_ROW_VIEW:IGNORE_DONE_BUTTON:LABEL"
                                : "SOCIAL_ROW_VIEW:IGNORE_BUTTON:LABEL");
}

std::string SocialRowFriendRequestViewController::SendButton() const {
  return Text(_isRequestAccepted ? "SOCIAL_ROW_VIEW:SEND_BUTTON_SENT:LABEL"
                                 : "SOCIAL_ROW_VIEW:SEND_BUTTON:LABEL");
}

// Asks the gifting model to ignore this one request, and holds a reference to the controller until
// the answer is in. Nothing on the row changes before that.
void SocialRowFriendRequestViewController::IgnoreRequestTapped(int) {
  const Ref<SocialRowFriendRequestViewController> self(this);
  FBGiftingModel::Instance()->IgnoreRequests({_requestMessage->requestId}, [self](int count) {
    // With a count of zero or less nothing was ignored, so both flags stay as they are and the row
    // can be tapped again.
    if (count <= 0) return;
    // Both flags are written together, so that at most one is true when the view reads them.
    self->_isRequestIgnored = true;
    self->_isRequestAccepted = false;
    self->_dataSourceUpdated.Invoke();
  });
}

// Works as IgnoreRequestTapped does, with the flags the other way round. The last callback is
// empty, so the row changes only through a count above zero.
void SocialRowFriendRequestViewController::AcceptItemRequestTapped(int) {
  const Ref<SocialRowFriendRequestViewController> self(this);
  FBGiftingModel::Instance()->AcceptRequests(
      {_requestMessage->requestId}, "", kDialogTitle, "",
      [self](int count) {
        if (count <= 0) return;
        self->_isRequestAccepted = true;
        self->_isRequestIgnored = false;
        self->_dataSourceUpdated.Invoke();
      },
      [] {});
}

// The picture is the one optional field here, which is why Configure tests it before starting a
// load; the others are used without a test.
void SocialRowFriendRequestView::Describe(Fields<SocialRowFriendRequestView>& fields) {
  using V = SocialRowFriendRequestView;
  fields.Required("nameLabel", &V::_nameLabel);
  fields.Required("levelLabel", &V::_levelLabel);
  fields.Required("descriptionLabel", &V::_descriptionLabel);
  fields.Optional("profileImage", &V::_profileImage);
  fields.Required("ignoreButton", &V::_ignoreButton);
  fields.Required("acceptButton", &V::_acceptButton);
  fields.Required("ignoreButtonText", &V::_ignoreButtonText);
  fields.Required("acceptButtonText", &V::_acceptButtonText);
  fields.Method("OnIgnoreTapped", &V::OnIgnoreTapped);
  fields.Method("OnSendTapped", &V::OnSendTapped);
}
REGISTER_TYPE(SocialRowFriendRequestView);

// The picture load is stopped as well, or the last friend's face could turn up in the row of the
// next one.
void SocialRowFriendRequestView::Forget() {
  _picture.Stop();
  _updated.Reset();
  _viewDelegate = nullptr;
  _viewDataSource = nullptr;
}

// The name, the level and the picture are set once for each row. Only what an answer can change is
// subscribed, through RefreshButtons.
void SocialRowFriendRequestView::Configure(const SocialRowFriendRequestViewConfig& config) {
  _updated.Reset();
  _viewDelegate = config.viewDelegate;
  _viewDataSource = config.viewDataSource;
  if (!_viewDataSource) return;
  _nameLabel->SetText(_viewDataSource->Name());
  _levelLabel->SetText(_viewDataSource->LevelInfo());
  if (_profileImage) _picture.Start(*this, _profileImage, _viewDataSource->FriendFbuid());
  RefreshButtons();
  _updated = _viewDataSource->DataSourceUpdated().Subscribe(
      BindWeak(this, &SocialRowFriendRequestView::RefreshButtons));
}

void SocialRowFriendRequestView::RefreshButtons() {
  if (!_viewDataSource) return;
  _descriptionLabel->SetText(_viewDataSource->Description());
  _acceptButtonText->SetText(_viewDataSource->SendButton());
  _ignoreButtonText->SetText(_viewDataSource->IgnoreButton());
  // Either answer closes both buttons: with accepted true and ignored false, open is false, so a
  // request that was sent can't be ignored afterwards.
  const bool open = !_viewDataSource->IsRequestAccepted() && !_viewDataSource->IsRequestIgnored();
  _acceptButton->SetInteractable(open);
  _ignoreButton->SetInteractable(open);
}

// Ends the updates but not the picture load, which Forget stops.
void SocialRowFriendRequestView::Dispose() {
  _updated.Reset();
}

void SocialRowFriendRequestView::OnIgnoreTapped() {
  if (_viewDelegate) _viewDelegate->IgnoreRequestTapped(Index());
}

void SocialRowFriendRequestView::OnSendTapped() {
  if (_viewDelegate) _viewDelegate->AcceptItemRequestTapped(Index());
}

// --- friends ---

SocialRowViewFriendData::SocialRowViewFriendData(Ref<::Tarnix::IFBUserProfile> profile)
    : _profile(std::move(profile)) {
  // A profile gives exactly one entry, even if its link is empty, and an empty entry makes
  // SocialRowFriendView load its default sprite. Without a profile the list is empty and no load
  // is begun.
  if (_profile) _profileImageUrls = {_profile->ProfileImageLink()};
}

std::string SocialRowViewFriendData::Name() const {
  return _profile ? _profile->Fullname() : std::string();
}

std::string SocialRowViewFriendData::Fbuid() const {
  return _profile ? _profile->Fbuid() : std::string();
}

// The profile data is replaced by the null profile before the customization delegate reads the
// selected id from it. That relies on the order in which the header declares the members, not on
// the order written here.
SocialRowViewFriendPlayingGameController::SocialRowViewFriendPlayingGameController(
    Ref<IAppSocialRowViewFriend> friendData, Ref<IAppFriendProfileData> friendProfileData)
    : _friendData(std::move(friendData)),
      _friendProfileData(friendProfileData ? std::move(friendProfileData)
                                           : NullAppFriendProfileData::Instance()),
      _gameCustomizationHUDViewController(
          New<Game::GameCustomization::GameCustomizationHUDViewController>(
              New<Game::GameCustomization::OtherPlayerCustomizationHUDViewControllerDelegate>(
                  _friendProfileData->SelectedGameCustomizationId()))) {}

// Only the playing source is set. SocialRowFriendView, which looks for the other one, would
// therefore show nothing for this config.
SocialRowViewFriendConfig SocialRowViewFriendPlayingGameController::GetConfiguration() {
  return {.viewFriendNotPlayingGameDataSource = nullptr,
          .viewDelegate = this,
          .viewFriendPlayingGameDataSource = this};
}

// Asked anew at each call and not kept, so the update raised after a gift is sent is enough to
// bring the button up to date.
bool SocialRowViewFriendPlayingGameController::GiftButtonEnabled() const {
  return FBGiftingModel::Instance()->IsFacebookFriendGiftable(_friendProfileData->Fbuid());
}

// The controller is given the view before it presents, because each recycled row brings its own
// view.
void SocialRowViewFriendPlayingGameController::PresentGameCustomizationHUDView(
    const Ref<Game::GameCustomization::GameCustomizationHUDView>& view) {
  _gameCustomizationHUDViewController->Configure(view);
  _gameCustomizationHUDViewController->Present();
}

void SocialRowViewFriendPlayingGameController::DismissGameCustomizationHUDView() {
  _gameCustomizationHUDViewController->Dismiss();
}

// Passes itself as the listener, so a gift sent from inside the profile comes back through
// HandleFriendProfileGiftSendSucceeded and redraws the row.
void SocialRowViewFriendPlayingGameController::ProfileViewTapped() {
  Game::FriendProfileOpener::Present(_friendProfileData, this, UI::ViewPresentation::Immediate);
}

// The id comes from the friend data, while GiftButtonEnabled asks with that of the profile data,
// so both must describe the same friend. Missing friend data gives an empty id.
void SocialRowViewFriendPlayingGameController::GiftTapped() {
  SocialGiftChooseViewController::Present(
      New<SocialGiftChooseViewController>(_friendData ? _friendData->Fbuid() : std::string(), this),
      UI::ViewPresentation::Immediate);
}

// Which gift was sent makes no difference to the row: the update only has the view ask again
// whether the friend can be given one.
void SocialRowViewFriendPlayingGameController::HandleGiftSendSucceeded(
    const Ref<Game::Items::ISocialGiftAppItem>&) {
  _dataSourceUpdated.Invoke();
}

void SocialRowViewFriendPlayingGameController::HandleFriendProfileGiftSendSucceeded() {
  _dataSourceUpdated.Invoke();
}

void SocialRowFriendPlayingGameView::Describe(Fields<SocialRowFriendPlayingGameView>& fields) {
  using V = SocialRowFriendPlayingGameView;
  fields.Optional("profileImage", &V::_profileImage);
  fields.Required("nameLabel", &V::_nameLabel);
  fields.Required("levelLabel", &V::_levelLabel);
  fields.Required("bingosLabel", &V::_bingosLabel);
  fields.Required("cardsPlayedLabel", &V::_cardsPlayedLabel);
  fields.Required("giftButton", &V::_giftButton);
  fields.Optional("gameCustomizationHUDView", &V::_gameCustomizationHUDView);
  fields.Method("OnSendGiftPressed", &V::OnSendGiftPressed);
  fields.Method("OnViewProfilePressed", &V::OnViewProfilePressed);
}
REGISTER_TYPE(SocialRowFriendPlayingGameView);

// Dispose dismisses the customization through the delegate that is cleared here, so it has an
// effect only if it runs before this.
void SocialRowFriendPlayingGameView::Forget() {
  _picture.Stop();
  _updated.Reset();
  _viewDelegate = nullptr;
  _viewDataSource = nullptr;
  _friendProfileData = nullptr;
}

// A config for a friend who doesn't play is turned away before anything is touched, so the row
// keeps what it showed and its subscription.
void SocialRowFriendPlayingGameView::Configure(const SocialRowViewFriendConfig& config) {
  if (!config.viewFriendPlayingGameDataSource) return;
  _updated.Reset();
  _viewDataSource = config.viewFriendPlayingGameDataSource;
  _viewDelegate = config.viewDelegate;
  _friendProfileData = _viewDataSource->FriendProfileData();
  _updated = _viewDataSource->DataSourceUpdated().Subscribe(
      BindWeak(this, &SocialRowFriendPlayingGameView::Refresh));
  if (_profileImage)
    _picture.Start(*this, _profileImage, _friendProfileData ? _friendProfileData->Fbuid() : "");
  Refresh();
  if (_viewDelegate && _gameCustomizationHUDView)
    _viewDelegate->PresentGameCustomizationHUDView(_gameCustomizationHUDView);
}

// Repeats the texts and the button's state at each update, but not the picture, whose load would
// hide the face and fetch it again.
void SocialRowFriendPlayingGameView::Refresh() {
  if (!_viewDataSource || !_friendProfileData) return;
  _nameLabel->SetText(_friendProfileData->Name());
  _levelLabel->SetText(_friendProfileData->LevelString());
  _bingosLabel->SetText(std::to_string(_friendProfileData->Bingos()));
  _cardsPlayedLabel->SetText(std::to_string(_friendProfileData->CardsPlayed()));
  _giftButton->SetInteractable(_viewDataSource->GiftButtonEnabled());
}

void SocialRowFriendPlayingGameView::Dispose() {
  if (_viewDelegate) _viewDelegate->DismissGameCustomizationHUDView();
  _updated.Reset();
}

void SocialRowFriendPlayingGameView::OnSendGiftPressed() {
  if (_viewDelegate) _viewDelegate->GiftTapped();
}

void SocialRowFriendPlayingGameView::OnViewProfilePressed() {
  if (_viewDelegate) _viewDelegate->ProfileViewTapped();
}

// Here the friend data is itself the source and the controller only the delegate. The playing
// source stays null, which makes SocialRowFriendPlayingGameView turn the config away.
SocialRowViewFriendConfig SocialRowViewFriendNotPlayingGameController::GetConfiguration() {
  return {.viewFriendNotPlayingGameDataSource = _friendData,
          .viewDelegate = this,
          .viewFriendPlayingGameDataSource = nullptr};
}

void SocialRowViewFriendNotPlayingGameController::InviteTapped() {
  // The friend is tested first, so a row without one never asks for the frame's single turn.
  if (!_friendData || !_invites.First()) return;
  FacebookHelper::Instance()->AddAppRequest(
      Text("INVITE_FB_DIALOG:HEADER"), {_friendData->Fbuid()}, Text("INVITE_FB_DIALOG:MESSAGE"), "",
      [](const std::string&, const std::vector<std::string>& recipients) {
        // No recipients means that nobody was invited, so no confirmation is shown.
        if (recipients.empty()) return;
        UI::MessageViewController::Present({.header = Text("PURCHASE_CONFIRMATION_DIALOG:HEADER"),
                                            .message = Text("INVITE_CONFIRMATION_DIALOG:MESSAGE"),
                                            .positiveButtonText = Text("GENERAL_TEXT:CONTINUE")});
      },
      [](const std::string&) {}, nullptr);
}

// Everything here is optional, so a template may leave out the label or the images; Configure and
// LoadPictures cope with either.
void SocialRowFriendView::Describe(Fields<SocialRowFriendView>& fields) {
  using V = SocialRowFriendView;
  fields.Optional("nameLabel", &V::_nameLabel);
  fields.Optional("profileImages", &V::_profileImages);
  fields.Optional("defaultSpriteName", &V::_defaultSpriteName);
  fields.Method("OnInviteTapped", &V::OnInviteTapped);
  fields.Method("OnProfileViewTapped", &V::OnProfileViewTapped);
  fields.Method("OnGiftTapped", &V::OnGiftTapped);
}
REGISTER_TYPE(SocialRowFriendView);

// Loads already begun stay listed in the view, and the next LoadPictures stops them before it
// starts its own.
void SocialRowFriendView::Forget() {
  _viewDelegate = nullptr;
  _viewDataSource = nullptr;
}

// The return on a null source also guards LoadPictures, which reads the source without a test.
void SocialRowFriendView::Configure(const SocialRowViewFriendConfig& config) {
  _viewDataSource = config.viewFriendNotPlayingGameDataSource;
  _viewDelegate = config.viewDelegate;
  if (!_viewDataSource) return;
  LoadPictures();
  if (_nameLabel) _nameLabel->SetText(_viewDataSource->Name());
}

// Stops the old loads, resets every image, then pairs links with images by position. The stops
// must come first, or an old load could still fill an image that was just reset.
void SocialRowFriendView::LoadPictures() {
  for (const auto& load : _pictureLoads)
    if (load) load->Stop();
  _pictureLoads.clear();
  // The row is kept for the next friend: a picture it names none for shows no spinner of the one
  // that the last friend's row was still loading.
  for (const auto& image : _profileImages)
    Core::SpriteBehaviourExtensions::AsyncLoadSpriteOrTemplate(image, "");
  const auto links = _viewDataSource->ProfileImageURLS();
  // The shorter list decides. With 1 link and 3 images only the first image gets a load and the
  // other two keep the reset from above; with 3 links and 1 image the last two links go unused.
  const size_t count = std::min(links.size(), _profileImages.size());
  for (size_t i = 0; i < count; ++i) {
    const auto& image = _profileImages[i];
    // A missing image is skipped together with its link, so the later links still land on the
    // images at their own positions.
    if (!image) continue;
    image->SetSprite(nullptr);
    // An empty link loads the default sprite by name, any other is fetched as a URL. Both kinds
    // are kept in one list, so that the next row can stop them alike.
    _pictureLoads.push_back(links[i].empty()
                                ? Core::SpriteBehaviourExtensions::AsyncLoadSprite(
                                      image, _defaultSpriteName, nullptr, true, true)
                                : Core::SpriteBehaviourExtensions::AsyncLoadSpriteFromURL(
                                      image, links[i], nullptr, true, true));
  }
}

void SocialRowFriendView::OnInviteTapped() {
  if (_viewDelegate) _viewDelegate->InviteTapped();
}

void SocialRowFriendView::OnProfileViewTapped() {
  if (_viewDelegate) _viewDelegate->ProfileViewTapped();
}

void SocialRowFriendView::OnGiftTapped() {
  if (_viewDelegate) _viewDelegate->GiftTapped();
}

REGISTER_TYPE(TestSocialRowView);

}  // namespace Tarnix::Social

// --- the way into a friend's profile ---

namespace Tarnix::Game {
namespace {
FriendProfileOpener::Open registeredOpener = nullptr;  // set before main and never again
}  // namespace

// Passes the call on to whatever was registered, so that the rows needn't know the profile's own
// view. With nothing registered the tap does nothing and the listener hears nothing.
void FriendProfileOpener::Present(Ref<::Tarnix::Social::IAppFriendProfileData> profile,
                                  Ref<IFriendProfileViewControllerListener> listener,
                                  UI::ViewPresentation type) {
  if (registeredOpener) registeredOpener(std::move(profile), std::move(listener), type);
}

// Holds a single opener: a second call would replace the first.
void FriendProfileOpener::Register(Open open) {
  registeredOpener = open;
}

}  // namespace Tarnix::Game
