/*
 * Shows a friend's profile in a dialog whose controller is at once its presenter, its data source
 * and its delegate. When the dialog is created, the view copies the friend's figures from the
 * controller into its labels. As the view begins to show, it hands its optional parts back to the
 * controller, which makes a controller for each of the two lists and sets up the customization
 * view. The list controllers fill their elements by index when the collection views ask. Dismissal
 * forgets the view and then releases these parts.
 */
#include "game/shell/social/friend_profile_dialog.h"

#include <unordered_set>

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "client/models/app_strings.h"
#include "client/models/user_level.h"
#include "core/routines/coroutine_helper.h"
#include "engine/authoring/fields.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "features/cosmetics/hud/game_customization_hud_view.h"
#include "features/quests/dialogs/quest_dialogs.h"
#include "features/quests/quest_manager.h"
#include "features/social/gifting/fb_gifting_model.h"
#include "features/social/profiles/friend_profile_data.h"
#include "game_data/app_constants.h"
#include "game_data/rooms/room.h"
#include "ui/collections/collection_view.h"
#include "ui/text/font_controller.h"
#include "ui/views/dialog.h"
#include "ui/views/view_owner.h"
#include "ui/views/view_show_hide_helper.h"

namespace Tarnix::Game {

using namespace UI;

void FriendAchievementCollectionView::Describe(Fields<FriendAchievementCollectionView>& fields) {
  fields.Required("collectionView", &FriendAchievementCollectionView::_collectionView);
}
REGISTER_TYPE(FriendAchievementCollectionView);

// The subscriber and the provider are set before the reload, so that the reload already finds the
// new friend's goals.
void FriendAchievementCollectionView::Configure(const FriendListViewConfig& config) {
  _collectionView->SetElementCallbackSubscriber(config.callBackSubscriber);
  _collectionView->SetDataProvider(config.dataProvider);
  _collectionView->ReloadData();
}

// The subscriber is taken away after the clean-up, so a callback that the clean-up raises still
// reaches it. Both are then cleared because the dialog can be kept for reuse, and its collection
// view must not go on referring to a controller that has been let go.
void FriendAchievementCollectionView::Release() {
  _collectionView->Cleanup();
  _collectionView->SetElementCallbackSubscriber(nullptr);
  _collectionView->SetDataProvider(nullptr);
}

void FriendAchievementItemView::Describe(Fields<FriendAchievementItemView>& fields) {
  fields.Required("achievementImage", &FriendAchievementItemView::_achievementImage);
}
REGISTER_TYPE(FriendAchievementItemView);

FriendAchievementCollectionViewController::FriendAchievementCollectionViewController(
    Ref<FriendAchievementCollectionView> view, std::vector<int> completedQuestIds)
    : _friendAchievementCollectionView(std::move(view)),
      _completedQuestIds(std::move(completedQuestIds)) {}

// A controller made without a view does nothing here or in Release.
void FriendAchievementCollectionViewController::Configure() {
  if (_friendAchievementCollectionView)
    _friendAchievementCollectionView->Configure({.dataProvider = this, .callBackSubscriber = this});
}

void FriendAchievementCollectionViewController::Release() {
  if (_friendAchievementCollectionView) _friendAchievementCollectionView->Release();
}

void FriendAchievementCollectionViewController::OnSetupElement(
    UI::ICollectionViewElement& element) {
  const auto item = dynamic_cast<FriendAchievementItemView*>(&element);
  const int index = element.Index();
  // GetElementData indexes the list without a test, so this one has to come first. With three
  // goals, places 0 to 2 are filled, and a place numbered 3 or -1 is left as it is.
  if (!item || index < 0 || index >= static_cast<int>(_completedQuestIds.size())) return;
  item->Configure({.achievementImageName = GetElementData(index)});
}

// The index must be in range already. A goal that the quest manager can't find gives an empty
// name, which the item's Configure turns into a place with its image switched off.
std::string FriendAchievementCollectionViewController::GetElementData(int index) {
  const auto quest = ::Tarnix::Quests::QuestManager::Instance()->LoadQuestById(
      _completedQuestIds[static_cast<size_t>(index)]);
  return quest ? ::Tarnix::Quests::QuestDisplay::IconName(*quest) : std::string();
}

void FriendAchievementItemView::Configure(const FriendAchievementItemViewConfig& config) {
  if (!_achievementImage) return;
  // A reused place may still show, or be loading, the goal of the friend shown before. A goal that
  // promotes another game names its thumbnail by a web address, which the goals' own screens
  // download; it is none of the game's pictures.
  Core::ICoroutineHelperExtensions::ClearCoroutineHelpers(_pictureLoads);
  ::Tarnix::Quests::QuestDisplay::LoadPicture(_pictureLoads, _achievementImage,
                                              config.achievementImageName, true);
  // A goal that the quests don't know leaves its place without a picture, and without the spinner
  // of the load stopped above.
  if (config.achievementImageName.empty()) _achievementImage->SetEnabled(false);
}

void FriendCollectionListView::Describe(Fields<FriendCollectionListView>& fields) {
  fields.Required("collectionView", &FriendCollectionListView::_collectionView);
}
REGISTER_TYPE(FriendCollectionListView);

void FriendCollectionListView::Configure(const FriendListViewConfig& config) {
  _collectionView->SetElementCallbackSubscriber(config.callBackSubscriber);
  _collectionView->SetDataProvider(config.dataProvider);
  _collectionView->ReloadData();
}

// The order matters for the rows: OnCleanupElement is what stops a row's banner load, so the
// subscriber stays set until the collection view has been cleaned up.
void FriendCollectionListView::Cleanup() {
  _collectionView->Cleanup();
  _collectionView->SetElementCallbackSubscriber(nullptr);
  _collectionView->SetDataProvider(nullptr);
}

// A layout may leave out the banner and the title, and Configure tests for both. It uses the
// room's name and the progress label without a test, so those two must stay required.
void FriendCollectionListItemView::Describe(Fields<FriendCollectionListItemView>& fields) {
  using V = FriendCollectionListItemView;
  fields.Required("roomName", &V::_roomName);
  fields.Optional("collectionLevelBanner", &V::_collectionLevelBanner);
  fields.Optional("collectionLevelTitle", &V::_collectionLevelTitle);
  fields.Required("collectionProgressLabel", &V::_collectionProgressLabel);
}
REGISTER_TYPE(FriendCollectionListItemView);

void FriendCollectionListItemView::Configure(const FriendCollectionListItemViewConfig& config) {
  // A reused row may still be loading the banner of the room it showed before.
  Cleanup();
  _roomName->SetText(config.roomName);
  // The load is kept so that Cleanup can stop it when the row is reused or taken down before the
  // picture has arrived.
  if (_collectionLevelBanner)
    _bannerLoad = Core::SpriteBehaviourExtensions::AsyncLoadSpriteOrTemplate(
        _collectionLevelBanner, config.collectionLevelBannerImageName, nullptr, true, true);
  if (_collectionLevelTitle) _collectionLevelTitle->SetText(config.collectionLevelTitle);
  _collectionProgressLabel->SetText(config.collectionProgressLabel);
}

void FriendCollectionListItemView::Cleanup() {
  // The member is emptied before Stop is called, so a second clean-up, or one that Stop itself led
  // to, finds nothing left to stop.
  if (_bannerLoad) std::exchange(_bannerLoad, nullptr)->Stop();
}

// The data source is held weakly. The profile's controller owns this one and passes itself as the
// source, so a strong reference back would keep both alive for good.
FriendCollectionListViewController::FriendCollectionListViewController(
    Ref<FriendCollectionListView> view,
    Ref<IFriendCollectionListViewControllerDataSource> dataSource)
    : _collectionListView(std::move(view)), _dataSource(std::move(dataSource)) {}

void FriendCollectionListViewController::Configure() {
  const auto source = _dataSource.Lock();
  // The rooms are fetched once for each Configure and held, so an index means the same room from
  // one row's set-up to the next. A source that is already gone gives an empty list.
  _rooms = source ? source->GetRooms() : Rooms{};
  if (_collectionListView)
    _collectionListView->Configure({.dataProvider = this, .callBackSubscriber = this});
}

void FriendCollectionListViewController::Cleanup() {
  if (_collectionListView) _collectionListView->Cleanup();
}

FriendCollectionListRowViewData FriendCollectionListViewController::GetElementData(int index) {
  const auto& room = _rooms[static_cast<size_t>(index)];
  const int roomId = room->RoomId();
  const auto source = _dataSource.Lock();
  // The source may go after the rooms were fetched. The row can still name its room then, and the
  // banner, title and progress stay at their defaults.
  if (!source) return {.collectionName = room->DisplayName()};
  return {.collectionName = room->DisplayName(),
          .collectionLevelBannerImageName = source->GetCollectionLevelBannerImageName(roomId),
          .collectionLevelTitle = source->GetCollectionLevelTitle(roomId),
          .progressText = source->GetCollectionProgressText(roomId)};
}

void FriendCollectionListViewController::OnSetupElement(UI::ICollectionViewElement& element) {
  const auto row = dynamic_cast<FriendCollectionListItemView*>(&element);
  const int index = element.Index();
  // This keeps the unchecked index in GetElementData within the rooms: with four of them, 3 is the
  // last index that passes.
  if (!row || index < 0 || index >= static_cast<int>(_rooms.size())) return;
  const auto data = GetElementData(index);
  row->Configure({.roomName = data.collectionName,
                  .collectionLevelBannerImageName = data.collectionLevelBannerImageName,
                  .collectionLevelTitle = data.collectionLevelTitle,
                  .collectionProgressLabel = data.progressText});
}

// A row that leaves the list stops its banner load here, so a late picture can't turn up on a row
// that is no longer in use.
void FriendCollectionListViewController::OnCleanupElement(UI::ICollectionViewElement& element) {
  if (const auto row = dynamic_cast<FriendCollectionListItemView*>(&element)) row->Cleanup();
}

void FriendProfileView::Describe(Fields<FriendProfileView>& fields) {
  using V = FriendProfileView;
  fields.Required("headerName", &V::_headerName);
  fields.Required("userName", &V::_userName);
  fields.Required("cardsBingoedCount", &V::_cardsBingoedCount);
  fields.Required("daubsCount", &V::_daubsCount);
  fields.Required("cardsPlayedCount", &V::_cardsPlayedCount);
  fields.Required("boostUsedCount", &V::_boostUsedCount);
  fields.Required("level", &V::_level);
  fields.Required("tournamentsCompleted", &V::_tournamentsCompleted);
  fields.Required("highestTournamentRank", &V::_highestTournamentRank);
  fields.Optional("experienceSlider", &V::_experienceSlider);
  fields.Optional("avatarImage", &V::_avatarImage);
  fields.Optional("defaultAvatarImageName", &V::_defaultAvatarImageName);
  fields.Optional("achievementCollectionView", &V::_achievementCollectionView);
  fields.Optional("collectionListView", &V::_collectionListView);
  fields.Optional("giftButton", &V::_giftButton);
  fields.Optional("gameCustomizationHUDView", &V::_gameCustomizationHUDView);
  fields.Method("OnCloseButtonPressed", &V::OnCloseButtonPressed);
  fields.Method("OnSendGiftButtonPressed", &V::OnSendGiftButtonPressed);
}
REGISTER_TYPE(FriendProfileView);

void FriendProfileView::OnWake() {
  _viewEvents = HearShowHideHelper(*this, _viewShowHideHelper, this);
}

void FriendProfileView::OnDestroy() {
  // The subscription goes before the helper that it was made with, so the view hears no more of
  // showing and hiding while it is torn down.
  _viewEvents.Reset();
  _viewShowHideHelper = nullptr;
}

// Runs when the dialog is created and again after a gift is sent, so it must be able to run twice
// for the same friend. The data source is used without a test and must be set; the delegate may be
// null, which the handlers below allow for.
void FriendProfileView::Configure(const FriendProfileViewConfig& config) {
  _delegate = config.friendProfileViewDelegate;
  const IFriendProfileViewDataSource& data = *config.friendProfileViewDataSource;
  _headerName->SetText(data.HeaderName());
  _userName->SetText(data.Name());
  _cardsBingoedCount->SetText(data.CardsBingoedCount());
  _daubsCount->SetText(data.DaubsCount());
  _cardsPlayedCount->SetText(data.CardsPlayedCount());
  _boostUsedCount->SetText(data.BoostsUsedCount());
  _level->SetText(data.Level());
  // Filling the bar must not pass for the player moving it, so the slider's listeners aren't told.
  if (_experienceSlider) _experienceSlider->SetValueWithoutNotify(data.ExperienceProgress());
  if (_giftButton) _giftButton->SetInteractable(data.GiftButtonEnabled());
  _tournamentsCompleted->SetText(data.TournamentsCompleted());
  _highestTournamentRank->SetText(data.HighestTournamentRank());
  if (_avatarImage) {
    // A reused dialog still has the picture of the friend shown before; clearing it first keeps
    // that face from standing over the new name while the load runs.
    _avatarImage->SetSprite(nullptr);
    Core::SpriteBehaviourExtensions::AsyncLoadFBSprite(_avatarImage, data.Fbuid(),
                                                       _defaultAvatarImageName, "large");
  }
}

// The lists are handed over here and not in Configure, so a refresh after a gift rewrites the
// labels and the button but leaves the lists as they stand. A part that the layout lacks is
// skipped, and no list controller is made for it.
void FriendProfileView::OnViewShowBegin(SceneObject&) {
  if (!_delegate) return;
  if (_achievementCollectionView)
    _delegate->PresentAchievementCollectionViewController(_achievementCollectionView);
  if (_collectionListView) _delegate->PresentCollectionListViewController(_collectionListView);
  if (_gameCustomizationHUDView)
    _delegate->PresentGameCustomizationHUDView(_gameCustomizationHUDView);
}

void FriendProfileView::OnCloseButtonPressed() {
  if (_delegate) _delegate->OnCloseButtonPressed();
}

void FriendProfileView::OnSendGiftButtonPressed() {
  if (_delegate) _delegate->OnSendGiftButtonPressed();
}

// The last initializer reads the member _profileData because the parameter has been moved from by
// then. This relies on _profileData being declared before _gameCustomizationHUDViewController in
// the class, as members are initialized in the order of declaration. The profile must not be null:
// it is used here at once.
FriendProfileViewController::FriendProfileViewController(
    Ref<::Tarnix::Social::IAppFriendProfileData> profileData,
    Ref<IFriendProfileViewControllerListener> listener)
    : DialogPresenter(kViewPrefabName),
      _profileData(std::move(profileData)),
      _listener(std::move(listener)),
      _gameCustomizationHUDViewController(
          New<GameCustomization::GameCustomizationHUDViewController>(
              New<GameCustomization::OtherPlayerCustomizationHUDViewControllerDelegate>(
                  _profileData->SelectedGameCustomizationId()))) {}

void FriendProfileViewController::Present(const Ref<FriendProfileViewController>& controller,
                                          ViewPresentation type) {
  // Two fingers on a friend's row open one profile: a twin is refused while one waits or shows.
  PresentUnique<FriendProfileViewController>(controller, type);
}

void FriendProfileViewController::OnViewCreated(ReusableDialog& dialog) {
  _friendProfileView = dialog.GetComponent<FriendProfileView>();
  if (!CameWith(_friendProfileView)) return;
  Refresh();
}

// Word of a sent gift can arrive after the profile was dismissed; the view is null by then, and
// the call does nothing.
void FriendProfileViewController::Refresh() {
  if (_friendProfileView)
    _friendProfileView->Configure(
        {.friendProfileViewDataSource = this, .friendProfileViewDelegate = this});
}

void FriendProfileViewController::OnDismissed() {
  // The view is forgotten first, so a refresh from here on has no effect. The list controllers
  // exist only if the view handed over their parts, hence the tests, and each lets go of its
  // collection view before it is dropped. The customization controller needs no test, since the
  // constructor makes it.
  _friendProfileView = nullptr;
  _gameCustomizationHUDViewController->Dismiss();
  if (_collectionListViewController) _collectionListViewController->Cleanup();
  _collectionListViewController = nullptr;
  if (_achievementListViewController) _achievementListViewController->Release();
  _achievementListViewController = nullptr;
}

// The gifting model is asked again at each refresh, so the button follows the model's answer after
// a gift has gone out.
bool FriendProfileViewController::GiftButtonEnabled() const {
  return ::Tarnix::Social::FBGiftingModel::Instance()->IsFacebookFriendGiftable(
      _profileData->Fbuid());
}
std::string FriendProfileViewController::Fbuid() const {
  return _profileData->Fbuid();
}
std::string FriendProfileViewController::HeaderName() const {
  return Core::AppStrings::Instance()->StringForKey("FRIEND_PROFILE_DIALOG:HEADER",
                                                    _profileData->Name());
}
std::string FriendProfileViewController::Name() const {
  return _profileData->Name();
}
std::string FriendProfileViewController::Level() const {
  return Core::AppStrings::Instance()->StringForKey("GENERAL_TEXT:LEVEL_SHORT_FORMAT_CAPITALIZED",
                                                    _profileData->Level());
}
// The value reaches the slider unscaled, so the slider's range in the layout has to match what the
// level schedule returns.
float FriendProfileViewController::ExperienceProgress() const {
  return Core::LevelScheduleManager::Instance()->GetExperiencePercentage(
      _profileData->Level(), _profileData->Experience());
}
std::string FriendProfileViewController::CardsBingoedCount() const {
  return std::to_string(_profileData->Bingos());
}
std::string FriendProfileViewController::DaubsCount() const {
  return std::to_string(_profileData->Daubs());
}
std::string FriendProfileViewController::CardsPlayedCount() const {
  return std::to_string(_profileData->CardsPlayed());
}
std::string FriendProfileViewController::BoostsUsedCount() const {
  return std::to_string(_profileData->BoostsUsed());
}
std::string FriendProfileViewController::TournamentsCompleted() const {
  return std::to_string(_profileData->TournamentsPlayed());
}
std::string FriendProfileViewController::HighestTournamentRank() const {
  const int rank = _profileData->HighestTournamentRank();
  // Ranks count from 1, and anything lower stands for no rank: 0 shows the text for having none,
  // while 1 shows as "1".
  return rank < 1 ? Core::AppStrings::Instance()->StringForKey("PROFILE_DIALOG:NO_RANK:LABEL")
                  : std::to_string(rank);
}

namespace {

/// The friend's completed goals as their list shows them: each once, in the server's order, and no
/// more of them than there are quests, since nobody completes more. A goal that these quests don't
/// know stays, as a place without a picture. So a long or repeated list from a reply makes no more
/// places in the frame that opens the profile, nor for the kept dialog to keep, than the quests.
std::vector<int> GoalsShown(const std::vector<int>& completedQuestIds) {
  const size_t quests = ::Tarnix::Quests::QuestManager::Instance()->QuestMap().size();
  std::vector<int> shown;
  std::unordered_set<int> seen;
  for (const int id : completedQuestIds) {
    // The count is tested before each id is added, so the result can't outgrow the quests. With 3
    // quests and the ids 7, 7, 9, 4, 5, the second 7 is dropped, the result is 7, 9, 4, and the
    // loop stops at 5. With no quests loaded, the result is empty.
    if (shown.size() >= quests) break;
    // The insertion says whether the id is new. The set serves for that test alone, since it has
    // no order of its own; the vector keeps the server's.
    if (seen.insert(id).second) shown.push_back(id);
  }
  return shown;
}

}  // namespace

void FriendProfileViewController::PresentAchievementCollectionViewController(
    const Ref<FriendAchievementCollectionView>& view) {
  // The controller is kept in a member because the collection view calls back to it for its places
  // long after this method has returned. The ids are filtered before they go in, so it indexes a
  // list that is already short and without repeats.
  _achievementListViewController = New<FriendAchievementCollectionViewController>(
      view, GoalsShown(_profileData->CompletedQuestIds()));
  _achievementListViewController->Configure();
}

void FriendProfileViewController::PresentCollectionListViewController(
    const Ref<FriendCollectionListView>& view) {
  // This controller is also the list's data source: Configure below comes straight back to
  // GetRooms, and each row's set-up to the three getters that take a room's id.
  _collectionListViewController = New<FriendCollectionListViewController>(view, this);
  _collectionListViewController->Configure();
}

void FriendProfileViewController::PresentGameCustomizationHUDView(
    const Ref<GameCustomization::GameCustomizationHUDView>& view) {
  // Configure comes first because it hands over the view that is then presented and refreshed.
  _gameCustomizationHUDViewController->Configure(view);
  _gameCustomizationHUDViewController->Present();
  _gameCustomizationHUDViewController->Refresh();
}

// The controller passes itself along as the listener, so a gift that is sent from the chooser
// comes back to HandleGiftSendSucceeded.
void FriendProfileViewController::OnSendGiftButtonPressed() {
  ::Tarnix::Social::SocialGiftChooseViewController::Present(
      New<::Tarnix::Social::SocialGiftChooseViewController>(_profileData->Fbuid(), this),
      UI::ViewPresentation::Immediate);
}

void FriendProfileViewController::HandleGiftSendSucceeded(const Ref<Items::ISocialGiftAppItem>&) {
  // The profile is refreshed before the listener is told, so its gift button is already up to date
  // if the listener looks at it or closes the dialog.
  Refresh();
  if (_listener) _listener->HandleFriendProfileGiftSendSucceeded();
}

// The world comes from the app's constants and not from the friend, so two friends' profiles list
// the same rooms and differ in the banners, titles and progress beside them.
Rooms FriendProfileViewController::GetRooms() const {
  return RoomList::Instance()->GetRoomsInWorld(
      AppConstants::Instance()->FbFriendProfileCollectionCompleteWorldId());
}
std::string FriendProfileViewController::GetCollectionLevelBannerImageName(int roomId) const {
  return _profileData->GetCollectionLevelBannerImage(roomId);
}
std::string FriendProfileViewController::GetCollectionLevelTitle(int roomId) const {
  return _profileData->GetCollectionLevelTitle(roomId);
}
std::string FriendProfileViewController::GetCollectionProgressText(int roomId) const {
  return _profileData->GetCollectionProgressText(roomId);
}

namespace {
// Both references are moved into the new controller, which holds them from then on.
void OpenFriendProfile(Ref<::Tarnix::Social::IAppFriendProfileData> profile,
                       Ref<IFriendProfileViewControllerListener> listener, ViewPresentation type) {
  FriendProfileViewController::Present(
      New<FriendProfileViewController>(std::move(profile), std::move(listener)), type);
}
// The registration is made as the program's static objects are set up, so code that knows only
// FriendProfileOpener can open this dialog without including its header.
const FriendProfileOpener::Registration kOpener{&OpenFriendProfile};
}  // namespace

}  // namespace Tarnix::Game
