/*
 * Shows the player's own profile in a dialog and opens other dialogs from its buttons. The
 * controller is both the data source and the delegate of its view: `Refresh` hands it over in the
 * config, and `Configure` reads each value from it once, so a later change shows only after
 * another `Refresh`. Taps go the other way, from the view's registered methods through `Forward`
 * to the controller. Login, logout and quest events cause refreshes from the creation of the view
 * until `OnDismissed`. The customization HUD comes later than the rest, when the view begins to
 * show.
 */
#include "game/shell/social/profile_dialog.h"

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "base/format.h"
#include "client/context/shared_constants.h"
#include "client/context/user_info.h"
#include "client/models/app_strings.h"
#include "client/models/user_level.h"
#include "engine/authoring/fields.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/image.h"
#include "features/cosmetics/game_customization_manager.h"
#include "features/cosmetics/hud/game_customization_hud_view.h"
#include "features/quests/dialogs/quest_dialogs.h"
#include "features/quests/dialogs/quest_ui_manager.h"
#include "features/shop/store/currency_store_view_controller.h"
#include "features/shop/store/keys_store_view_controller.h"
#include "features/social/facebook_manager.h"
#include "game/bingo/post_game/bingo_user_achievements.h"
#include "game/bingo/power_ups/power_up_store.h"
#include "game_data/app_constants.h"
#include "game_data/collections/i_collectible_manager.h"
#include "game_data/power_ups/power_up_manager.h"
#include "game_data/rooms/room.h"
#include "game_data/rooms/room_list.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/text/font_controller.h"
#include "ui/views/dialog.h"
#include "ui/views/view_owner.h"
#include "ui/views/view_show_hide_helper.h"

namespace Tarnix::Game {

using namespace UI;

namespace {

// Does nothing for a null object, so `Configure` can pass the optional containers without checking
// each one.
void SetActive(const Ref<SceneObject>& object, bool active) {
  if (object) object->SetActive(active);
}

// Null-tolerant like `SetActive`, for the labels registered as optional; the required ones are set
// directly.
void SetText(const Ref<FontController>& label, const std::string& text) {
  if (label) label->SetText(text);
}

std::string Text(const char* key) {
  return Core::AppStrings::Instance()->StringForKey(key);
}

}  // namespace

// Binds quoted names to members and handlers. `Configure` dereferences the required labels with no
// check, while each use of an optional field is guarded; turning a required field into an optional
// one therefore needs a guard where it is used. The quoted name is separate from the member's, so
// renaming a member leaves its key as it was.
void ProfileView::Describe(Fields<ProfileView>& fields) {
  using V = ProfileView;
  fields.Required("userNameText", &V::_userNameText);
  fields.Required("userLevelNumberText", &V::_userLevelNumberText);
  fields.Optional("userExperienceSlider", &V::_userExperienceSlider);
  fields.Optional("editProfileButtonContainer", &V::_editProfileButtonContainer);
  fields.Optional("facebookButtonContainer", &V::_facebookButtonContainer);
  fields.Optional("avatarImage", &V::_avatarImage);
  fields.Optional("defaultAvatarImageName", &V::_defaultAvatarImageName);
  fields.Optional("unseenAchievementsCountContainer", &V::_unseenAchievementsCountContainer);
  fields.Optional("unseenAchievementsCount", &V::_unseenAchievementsCount);
  fields.Required("cardsBingoedNumberText", &V::_cardsBingoedNumberText);
  fields.Required("userDaubsNumberText", &V::_userDaubsNumberText);
  fields.Required("cardsPlayedNumberText", &V::_cardsPlayedNumberText);
  fields.Required("boostsUsedNumberText", &V::_boostsUsedNumberText);
  fields.Required("tournamentsPlayedNumberText", &V::_tournamentsPlayedNumberText);
  fields.Required("highestRankNumberText", &V::_highestRankNumberText);
  fields.Optional("collectionCompletedTexts", &V::_collectionCompletedTexts);
  fields.Optional("userPowerUpCountText", &V::_userPowerUpCountText);
  fields.Optional("gameCustomizationHUDView", &V::_gameCustomizationHUDView);
  fields.Optional("gameCustomizationEnabledContainer", &V::_gameCustomizationEnabledContainer);
  fields.Optional("gameCustomizationDisabledContainer", &V::_gameCustomizationDisabledContainer);
  fields.Method("HandleCloseButtonTapped", &V::HandleCloseButtonTapped);
  fields.Method("OpenPowerUpStoreDialog", &V::OpenPowerUpStoreDialog);
  fields.Method("OpenKeysStoreDialog", &V::OpenKeysStoreDialog);
  fields.Method("OpenCoinsStoreDialog", &V::OpenCoinsStoreDialog);
  fields.Method("OpenGemsStoreDialog", &V::OpenGemsStoreDialog);
  fields.Method("OpenTicketsStoreDialog", &V::OpenTicketsStoreDialog);
  fields.Method("OnFacebookButtonTapped", &V::OnFacebookButtonTapped);
  fields.Method("OnEditProfileButtonTapped", &V::OnEditProfileButtonTapped);
  fields.Method("OnAchievementsButtonTapped", &V::OnAchievementsButtonTapped);
  fields.Method("OnCollectionButtonTapped", &V::OnCollectionButtonTapped);
}
REGISTER_TYPE(ProfileView);

// Runs at the first fill and again at each `Refresh`, so everything here has to bear repetition.
// The data source is only read during the call and not kept, while the delegate stays for later
// taps.
void ProfileView::Configure(const ProfileViewConfig& config) {
  _delegate = config.viewDelegate;
  const IProfileViewDataSource& data = *config.viewDataSource;

  _userNameText->SetText(data.UserName());
  _userLevelNumberText->SetText(data.UserLevelString());
  // A layout without the slider still shows the level as a number.
  if (_userExperienceSlider)
    _userExperienceSlider->SetValueWithoutNotify(data.ExperienceProgress());
  _cardsBingoedNumberText->SetText(data.CardsBingoedString());
  _userDaubsNumberText->SetText(data.UserDaubsString());
  _cardsPlayedNumberText->SetText(data.CardsPlayedString());
  _boostsUsedNumberText->SetText(data.BoostsUsedString());
  _tournamentsPlayedNumberText->SetText(data.TournamentsPlayedString());
  _highestRankNumberText->SetText(data.HighestTournamentRank());
  // The text is built once and then shared, because the layout may hold several labels for it, or
  // none.
  const std::string collected = data.CollectionCompletedString();
  for (const auto& label : _collectionCompletedTexts) SetText(label, collected);
  SetText(_userPowerUpCountText, data.UserPowerUpCountString());

  // Exactly one of the two containers is active after this, since the second gets the negated
  // flag.
  const bool looks = data.IsGameCustomizationEnabled();
  SetActive(_gameCustomizationEnabledContainer, looks);
  SetActive(_gameCustomizationDisabledContainer, !looks);
  // One flag drives both containers: editing the profile leads to the same login as the Facebook
  // button, so the two disappear together once the player is connected.
  const bool facebook = data.IsFacebookLoginEnabled();
  SetActive(_editProfileButtonContainer, facebook);
  SetActive(_facebookButtonContainer, facebook);
  // The picture's download belongs to no view: it ends by itself, on the default picture when the
  // player has no network id.
  if (_avatarImage)
    Core::SpriteBehaviourExtensions::AsyncLoadFBSprite(_avatarImage, data.FacebookUserId(),
                                                       _defaultAvatarImageName, "large");
  // The count is written even when its container is hidden. With no unseen quest the label reads
  // "0" inside an inactive container; with two it reads "2" and shows.
  SetActive(_unseenAchievementsCountContainer, data.ShowUnseenAchievementCount());
  SetText(_unseenAchievementsCount, data.UnseenAchievementCount());
  SubscribeToShowHideHelper();
}

// Listens for the view's show and dismiss events, which arrive at `OnViewShowBegin` and
// `OnViewDismiss`.
void ProfileView::SubscribeToShowHideHelper() {
  // The old subscription ends before the new one is made. With the assignment alone, the right
  // side would subscribe first and both would exist for a moment, as `Configure` comes here at
  // each refresh.
  _viewEvents.Reset();
  _viewEvents = HearShowHideHelper(*this, _viewShowHideHelper, this);
}

// The HUD is filled here and not in `Configure`, so a refresh of the profile's values doesn't
// present it again. A layout without a HUD view skips the step.
void ProfileView::OnViewShowBegin(SceneObject&) {
  if (_delegate && _gameCustomizationHUDView)
    _delegate->PresentGameCustomizationHUDView(_gameCustomizationHUDView);
}

// Ends the link with the controller: after this, a late tap finds no delegate in `Forward` and is
// dropped.
void ProfileView::OnViewDismiss(SceneObject&) {
  _viewEvents.Reset();
  _viewShowHideHelper = nullptr;
  _delegate = nullptr;
}

// Calls the given delegate method, or nothing when there is no delegate, as before `Configure` and
// after dismissal. The method is a template argument and must take no parameters. The body stands
// in this source file, so it can be instantiated only here.
template <auto Method>
void ProfileView::Forward() {
  if (_delegate) ((*_delegate).*Method)();
}

void ProfileView::HandleCloseButtonTapped() {
  Forward<&IProfileViewDelegate::HandleCloseButtonTapped>();
}
void ProfileView::OpenPowerUpStoreDialog() {
  Forward<&IProfileViewDelegate::OpenPowerUpStoreDialog>();
}
void ProfileView::OpenKeysStoreDialog() {
  Forward<&IProfileViewDelegate::OpenKeysStoreDialog>();
}
void ProfileView::OpenCoinsStoreDialog() {
  Forward<&IProfileViewDelegate::OpenCoinsStoreDialog>();
}
void ProfileView::OpenGemsStoreDialog() {
  Forward<&IProfileViewDelegate::OpenGemsStoreDialog>();
}
void ProfileView::OpenTicketsStoreDialog() {
  Forward<&IProfileViewDelegate::OpenTicketsStoreDialog>();
}
void ProfileView::OnFacebookButtonTapped() {
  Forward<&IProfileViewDelegate::OnFacebookButtonTapped>();
}
void ProfileView::OnEditProfileButtonTapped() {
  Forward<&IProfileViewDelegate::OnEditProfileButtonTapped>();
}
void ProfileView::OnAchievementsButtonTapped() {
  Forward<&IProfileViewDelegate::OnAchievementsButtonTapped>();
}
// The view's name has "Collection" where the delegate's has "Collections"; `Describe` registers
// the view's spelling.
void ProfileView::OnCollectionButtonTapped() {
  Forward<&IProfileViewDelegate::OnCollectionsButtonTapped>();
}

// The HUD controller is made here and lives as long as the profile's controller, which is why
// `OnDismissed` and `PresentGameCustomizationHUDView` use it without a null check.
ProfileViewController::ProfileViewController()
    : DialogPresenter(kViewPrefabName),
      _gameCustomizationHUDViewController(
          New<GameCustomization::GameCustomizationHUDViewController>(
              New<GameCustomization::UserGameCustomizationHUDViewControllerDelegate>())) {}

void ProfileViewController::Present(const Ref<ProfileViewController>& controller,
                                    ViewPresentation type) {
  // One at a time: a second tap in the frame of the first would bring up a second profile.
  PresentUnique<ProfileViewController>(controller, type);
}

// Finds the view in the new dialog, subscribes to what can change the shown values, then fills the
// view for the first time.
void ProfileViewController::OnViewCreated(ReusableDialog& dialog) {
  _profileView = dialog.GetComponent<ProfileView>();
  // Leaves before subscribing when the dialog didn't bring the view, as there would be nothing to
  // refresh.
  if (!CameWith(_profileView)) return;
  using ::Tarnix::Social::FacebookManager;
  // Shared by the two events that carry no arguments. The others need lambdas of their own to
  // match their parameters, which they ignore: `Refresh` reads the current state again instead of
  // relying on what the event says.
  const auto refresh = [this] { Refresh(); };
  _listeners += FacebookManager::OnLoginSuccess().Subscribe(BindWeak(this, refresh));
  _listeners += FacebookManager::OnLoginFailure().Subscribe(
      BindWeak(this, [this](std::string, bool) { Refresh(); }));
  _listeners += FacebookManager::OnLogoutSuccess().Subscribe(BindWeak(this, refresh));
  _listeners += FacebookManager::OnLogoutFailure().Subscribe(
      BindWeak(this, [this](std::string) { Refresh(); }));
  _listeners += ::Tarnix::Quests::QuestUIManager::OnQuestNewlyCompleted().Subscribe(
      BindWeak(this, [this](const Ref<::Tarnix::Quests::IQuest>&) { Refresh(); }));
  Refresh();
}

// Does nothing without a view, so a call before creation or after dismissal is harmless. The
// controller passes itself in both roles.
void ProfileViewController::Refresh() {
  if (_profileView) _profileView->Configure({.viewDataSource = this, .viewDelegate = this});
}

// Stops the events first, then takes down the HUD and drops the view. The view has the controller
// as its delegate and the controller holds the view, so each side lets go at dismissal: this one
// here, the other in `OnViewDismiss`.
void ProfileViewController::OnDismissed() {
  _listeners.Clear();
  _gameCustomizationHUDViewController->Dismiss();
  _profileView = nullptr;
}

std::string ProfileViewController::UserName() const {
  const auto facebook = ::Tarnix::Social::FacebookManager::Instance();
  // The network profile is touched only when connected; otherwise a localized word stands in for
  // the name.
  return facebook->IsConnected() ? facebook->GetMyProfile()->Fullname() : Text("GENERAL_TEXT:ME");
}

std::string ProfileViewController::UserLevelString() const {
  return std::to_string(Core::UserInfo::Instance()->Level());
}

// The result goes to the slider unscaled, so it has to be in the range that the slider uses.
float ProfileViewController::ExperienceProgress() const {
  const auto user = Core::UserInfo::Instance();
  return Core::LevelScheduleManager::Instance()->GetExperiencePercentage(user->Level(),
                                                                         user->Experience());
}

std::string ProfileViewController::CardsBingoedString() const {
  return std::to_string(Bingo::BingoUserAchievements::Instance()->CardsBingoed());
}
std::string ProfileViewController::UserDaubsString() const {
  return std::to_string(Bingo::BingoUserAchievements::Instance()->UserDaubs());
}
std::string ProfileViewController::CardsPlayedString() const {
  return std::to_string(Bingo::BingoUserAchievements::Instance()->CardsPlayed());
}
std::string ProfileViewController::BoostsUsedString() const {
  return std::to_string(Bingo::BingoUserAchievements::Instance()->BoostsUsed());
}
std::string ProfileViewController::UserPowerUpCountString() const {
  return std::to_string(PowerUps::PowerUpManager::Instance()->GetTotalUserPowerUpAmount());
}

// True only where Facebook is supported and the player isn't connected yet; a successful login
// turns it false, and the refresh on that event hides the buttons.
bool ProfileViewController::IsFacebookLoginEnabled() const {
  return AppConstants::Instance()->IsFacebookSupported() &&
         !::Tarnix::Social::FacebookManager::Instance()->IsConnected();
}

std::string ProfileViewController::FacebookUserId() const {
  return ::Tarnix::Social::FacebookManager::Instance()->GetMyUserId();
}

bool ProfileViewController::ShowUnseenAchievementCount() const {
  return !::Tarnix::Quests::QuestUIManager::Instance()->NewlyCompletedQuests().empty();
}
std::string ProfileViewController::UnseenAchievementCount() const {
  return std::to_string(
      ::Tarnix::Quests::QuestUIManager::Instance()->NewlyCompletedQuests().size());
}

// Both counts are taken over the same list of rooms, so the completed and the completable levels
// describe the same set. The localized format receives the completed count first: 3 levels done of
// 12 are passed as 3, then 12.
std::string ProfileViewController::CollectionCompletedString() const {
  const Rooms rooms = RoomList::Instance()->GetRoomsWithCollectibles();
  const auto collectibles = Collectibles::CollectibleManagerFactory::GetManager();
  return FormatRuntime(Text("COLLECTIBLES_DIALOG:COLLECTIBLE_PROGRESS"),
                       collectibles->GetCompletedCollectionLevelsCount(rooms),
                       collectibles->GetCompletableCollectionLevelsCount(rooms));
}

std::string ProfileViewController::TournamentsPlayedString() const {
  return std::to_string(Bingo::BingoUserAchievements::Instance()->TournamentsPlayedCount());
}

std::string ProfileViewController::HighestTournamentRank() const {
  const int rank = Bingo::BingoUserAchievements::Instance()->HighestTournamentRank();
  // Ranks start at 1, so anything lower means none: 0 gives the localized text for no rank, while
  // 1 gives "1".
  return rank < 1 ? Text(kNoRankKey) : std::to_string(rank);
}

bool ProfileViewController::IsGameCustomizationEnabled() const {
  return GameCustomization::GameCustomizationManagerLocator::GetManager()
      ->GameCustomizationEnabledForUser();
}

// Makes a new controller at each tap, unlike the currency stores below, which reuse one where they
// can.
void ProfileViewController::OpenPowerUpStoreDialog() {
  PowerUpStoreViewController::Present(New<PowerUpStoreViewController>(),
                                      ViewPresentation::Immediate);
}
void ProfileViewController::OpenKeysStoreDialog() {
  using Shop::KeysStoreViewController;
  KeysStoreViewController::Present(New<KeysStoreViewController>(), ViewPresentation::Immediate);
}

namespace {

/// The currency store on the tab of that currency, the one already made when there is one.
void OpenCurrencyStore(int currencyId) {
  using CurrencyShop::CurrencyStoreViewController;
  CurrencyStoreViewController::Present(
      CurrencyStoreViewController::ReuseOrMakeViewController(currencyId),
      ViewPresentation::Immediate);
}

}  // namespace

// The button names and the currency names differ: coins open the cash currency and gems the favor
// currency, both from `SharedConstants`, while the tickets' id comes from `AppConstants`.
void ProfileViewController::OpenCoinsStoreDialog() {
  OpenCurrencyStore(Core::SharedConstants::Instance()->CashCurrencyId());
}
void ProfileViewController::OpenGemsStoreDialog() {
  OpenCurrencyStore(Core::SharedConstants::Instance()->FavorCurrencyId());
}
void ProfileViewController::OpenTicketsStoreDialog() {
  OpenCurrencyStore(AppConstants::Instance()->TicketsCurrencyId());
}

void ProfileViewController::OnFacebookButtonTapped() {
  ::Tarnix::Social::FacebookManager::Instance()->Login();
}

void ProfileViewController::OnEditProfileButtonTapped() {
  // One message, presented again: a second press while it waits or shows, as two fingers in one
  // frame make, is ignored instead of stacking a second.
  if (!_editProfileMessage) {
    // The texts are looked up at the first press and kept with the message for later ones. The
    // confirm callback captures nothing, so it doesn't depend on this controller still being
    // there.
    _editProfileMessage = New<MessageViewController>(MessageOptions{
        .header = Text("GENERAL_TEXT:FACEBOOK_CONNECT"),
        .message = Text("PROFILE_DIALOG:NO_FBCONNECT:MESSAGE"),
        .prefabName = "facebook_message_dialog",
        .confirmPositiveCallback = [] { ::Tarnix::Social::FacebookManager::Instance()->Login(); },
        .showCloseButton = true,
    });
  }
  // Stands outside the `if`, so a press after the message has closed brings the same one up again.
  MessageViewController::Present(_editProfileMessage, ViewPresentation::Immediate);
}

void ProfileViewController::OnAchievementsButtonTapped() {
  ::Tarnix::Quests::QuestViewController::Present(New<::Tarnix::Quests::QuestViewController>(),
                                                 ViewPresentation::Immediate);
}

void ProfileViewController::OnCollectionsButtonTapped() {
  // With no room that has collectibles, the collections dialog opens on the null room.
  const Rooms rooms = RoomList::Instance()->GetRoomsWithCollectibles();
  // The emptiness test has to come first, because `front()` on an empty list is undefined.
  const Ref<IRoom> room = rooms.empty() ? NullRoom::Instance() : rooms.front();
  CollectiblesViewController::Present(New<CollectiblesViewController>(room, this),
                                      ViewPresentation::Immediate);
}

// Reached from the view's `OnViewShowBegin`. The view is handed over before `Present`, which takes
// no argument and so relies on what `Configure` was given.
void ProfileViewController::PresentGameCustomizationHUDView(
    const Ref<GameCustomization::GameCustomizationHUDView>& view) {
  _gameCustomizationHUDViewController->Configure(view);
  _gameCustomizationHUDViewController->Present();
  _gameCustomizationHUDViewController->Refresh();
}

}  // namespace Tarnix::Game
