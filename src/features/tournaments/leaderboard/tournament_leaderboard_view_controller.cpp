/*
 * Shows a tournament group's leaderboard as a scrolling list with the player's own row pinned
 * beside it. The dialog's controller picks a board by two choices, current or previous and global
 * or friends, and counts the loads and logins under way; its view turns that into one visible
 * container and asks the controller to present or dismiss the rows. Each row has a controller that
 * loads a template for its rank and answers the row view's questions by index, fetching the data
 * again each time. Rows and views are pooled, so every refresh overwrites what the last player
 * left and dismissal cuts the links back.
 */
#include "features/tournaments/leaderboard/tournament_leaderboard_view_controller.h"

#include <algorithm>

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "assets/templates/prefab_loader.h"
#include "base/format.h"
#include "client/models/app_strings.h"
#include "engine/authoring/fields.h"
#include "engine/ui/controls/scroll_view.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/image.h"
#include "features/cosmetics/hud/game_customization_hud_view.h"
#include "features/social/facebook_manager.h"
#include "features/tournaments/data/tournament_leaderboard_manager.h"
#include "game_data/app_constants.h"
#include "game_data/sound_definitions.h"
#include "input/audio/audio_controller.h"
#include "ui/animation/animator_state_machine_adapter.h"
#include "ui/text/font_controller.h"
#include "ui/views/view_owner.h"
#include "ui/views/view_show_hide_helper.h"
#include "ui/widgets/buttons/toggle_extensions.h"

namespace Tarnix::Game::Tournament {

namespace {

std::string Text(std::string_view key) {
  return Core::AppStrings::Instance()->StringForKey(key);
}

// Asked for again at each use and never kept, so callers follow whichever manager the locator
// holds at that moment. They check it for null before use.
Ref<ITournamentLeaderboardManager> Leaderboards() {
  return TournamentLeaderboardManagerLocator::GetManager();
}

// Takes null because many containers are optional in the templates: a row without a medal
// container, for instance, just skips that step.
void SetActive(const Ref<SceneObject>& object, bool active) {
  if (object) object->SetActive(active);
}

void SetText(const Ref<UI::FontController>& label, const std::string& text) {
  if (label) label->SetText(text);
}

bool FacebookSupported() {
  return AppConstants::Instance()->IsFacebookSupported();
}

}  // namespace

// A row

void TournamentLeaderboardItemView::Describe(Fields<TournamentLeaderboardItemView>& fields) {
  // Optional fields are those the code tests before use or loops over, where an empty list does
  // nothing. The avatar, its default picture and the name and score labels are required. A field
  // moved from required to optional needs a null check wherever it is used.
  fields.Optional("animatorAdapter", &TournamentLeaderboardItemView::_animatorAdapter);
  fields.Required("avatarImage", &TournamentLeaderboardItemView::_avatarImage);
  fields.Required("defaultProfileImageName",
                  &TournamentLeaderboardItemView::_defaultProfileImageName);
  fields.Optional("objectPoolLimit", &TournamentLeaderboardItemView::_objectPoolLimit);
  fields.Optional("gameCustomizationHUDView",
                  &TournamentLeaderboardItemView::_gameCustomizationHUDView);
  fields.Required("frontUserNameLabel", &TournamentLeaderboardItemView::_frontUserNameLabel);
  fields.Required("frontUserScoreLabel", &TournamentLeaderboardItemView::_frontUserScoreLabel);
  fields.Optional("frontRoundToggles", &TournamentLeaderboardItemView::_frontRoundToggles);
  fields.Optional("rankBadgeImage", &TournamentLeaderboardItemView::_rankBadgeImage);
  fields.Optional("rankBadgeContainer", &TournamentLeaderboardItemView::_rankBadgeContainer);
  fields.Optional("frontUserLevelLabel", &TournamentLeaderboardItemView::_frontUserLevelLabel);
  fields.Optional("frontUserRankLabel", &TournamentLeaderboardItemView::_frontUserRankLabel);
  fields.Optional("meTagContainer", &TournamentLeaderboardItemView::_meTagContainer);
  fields.Optional("inTournamentContainer", &TournamentLeaderboardItemView::_inTournamentContainer);
  fields.Optional("notInTournamentContainer",
                  &TournamentLeaderboardItemView::_notInTournamentContainer);
  fields.Optional("notInTournamentLabel", &TournamentLeaderboardItemView::_notInTournamentLabel);
  fields.Optional("roundScoreLabels", &TournamentLeaderboardItemView::_roundScoreLabels);
  fields.Optional("cardsPlayedLabel", &TournamentLeaderboardItemView::_cardsPlayedLabel);
  fields.Optional("rankSpriteNames", &TournamentLeaderboardItemView::_rankSpriteNames);
  fields.Method("OnItemViewClick", &TournamentLeaderboardItemView::OnItemViewClick);
}
REGISTER_TYPE(TournamentLeaderboardItemView);

// The looks are presented before Refresh, because Refresh asks the delegate to update them and the
// delegate ignores that until their controller exists.
void TournamentLeaderboardItemView::Configure(const TournamentLeaderboardItemViewConfig& config) {
  _dataSource = config.DataSource;
  _delegate = config.Delegate;
  if (_delegate) _delegate->PresentGameCustomizationHUDView(_gameCustomizationHUDView);
  Refresh();
}

// Rewrites the whole row from the data source, with no check for what changed, as the row may have
// shown another player before. Without a data source it leaves the row untouched.
void TournamentLeaderboardItemView::Refresh() {
  if (!_dataSource) return;
  ResetFlip();
  // The earlier load is stopped first: if it finished late, it would put the previous player's
  // picture over the new one.
  if (_loadProfileImageCoroutine) _loadProfileImageCoroutine->Stop();
  _loadProfileImageCoroutine = Core::SpriteBehaviourExtensions::AsyncLoadFBSprite(
      _avatarImage, _dataSource->FbUserId(), _defaultProfileImageName, "square");
  if (_delegate) _delegate->RefreshGameCustomizationHUDView();
  SetText(_frontUserNameLabel, _dataSource->UserName());
  SetText(_frontUserScoreLabel, _dataSource->UserScore());
  // Lights the toggles from the left: with three toggles and two completed rounds, indexes 0 and 1
  // are on and 2 is off. More rounds than toggles simply lights them all.
  for (int index = 0; index < static_cast<int>(_frontRoundToggles.size()); ++index)
    SetActive(_frontRoundToggles[index], index < _dataSource->CompletedRounds());
  SetText(_frontUserRankLabel, _dataSource->UserRankText());
  if (_rankBadgeImage) {
    if (_loadRankImageCoroutineHelper) _loadRankImageCoroutineHelper->Stop();
    const int rank = _dataSource->UserRank();
    // Ranks count from 1 and the names from 0. With three names, rank 1 takes name 0 and rank 3
    // takes name 2, while ranks 0 and 4 get no badge. The check also guards the index used below.
    const bool badge = rank >= 1 && rank <= static_cast<int>(_rankSpriteNames.size());
    SetActive(_rankBadgeContainer, badge);
    // The row is kept for the next player: a rank without a medal puts back the template's own
    // picture, as a medal with no container of its own to hide would show the last player's.
    _loadRankImageCoroutineHelper = Core::SpriteBehaviourExtensions::AsyncLoadSpriteOrTemplate(
        _rankBadgeImage, badge ? _rankSpriteNames[rank - 1] : std::string(), nullptr, true, true);
  }
  SetText(_frontUserLevelLabel, _dataSource->UserLevel());
  SetActive(_meTagContainer, _dataSource->IsUser());
  // Read once and used both ways, so the two containers can't both be on or both be off.
  const bool inTournament = _dataSource->IsInTournament();
  SetActive(_inTournamentContainer, inTournament);
  SetActive(_notInTournamentContainer, !inTournament);
  SetText(_notInTournamentLabel, _dataSource->NotInTournamentText());
  SetText(_cardsPlayedLabel, _dataSource->CardsPlayed());
  // Goes through every label and not just the rounds played: a round without a score answers with
  // empty text, which clears the score of the row's last player.
  for (int index = 0; index < static_cast<int>(_roundScoreLabels.size()); ++index)
    SetText(_roundScoreLabels[index], _dataSource->GetRoundScore(index));
}

void TournamentLeaderboardItemView::OnItemViewClick() {
  // Two fingers on the row in one frame turn it once, not there and straight back.
  if (!_clicks.First()) return;
  ToggleFlip();
}

// The flag is the row's own record of which side is up. It is changed here and in ResetFlip only,
// each time together with the animator, so that the next click turns the right way.
void TournamentLeaderboardItemView::ToggleFlip() {
  _flipped = !_flipped;
  if (_animatorAdapter) _animatorAdapter->SetBool(kAnimatorBoolFlipped, _flipped);
}

// Puts a reused row back on its front. The flag is cleared even when the template has no animator,
// and the trigger is sent whether or not the row was turned.
void TournamentLeaderboardItemView::ResetFlip() {
  _flipped = false;
  if (!_animatorAdapter) return;
  _animatorAdapter->SetBool(kAnimatorBoolFlipped, false);
  _animatorAdapter->SetTrigger(kAnimatorTriggerReset);
}

void TournamentLeaderboardItemView::Release() {
  // The member is emptied before the load is stopped, so anything that Stop sets off already finds
  // no load here. With the data source gone as well, a later Refresh does nothing until the next
  // Configure.
  if (const auto load = std::exchange(_loadProfileImageCoroutine, nullptr)) load->Stop();
  if (const auto load = std::exchange(_loadRankImageCoroutineHelper, nullptr)) load->Stop();
  _dataSource = nullptr;
  _delegate = nullptr;
}

// A row's controller

TournamentLeaderboardItemViewController::TournamentLeaderboardItemViewController(
    Weak<ITournamentLeaderboardItemViewControllerDataSource> dataSource)
    : _dataSource(std::move(dataSource)) {}

// The pinned row and the large rows share one size, though their templates differ. A value outside
// the enum gives no size, and the dialog then falls back to a default layout.
std::optional<UI::LayoutElementConfig> TournamentLeaderboardItemViewController::GetViewLayoutConfig(
    TournamentLeaderboardRowType rowType) {
  switch (rowType) {
    case TournamentLeaderboardRowType::UserRow:
    case TournamentLeaderboardRowType::LargeRow:
      return kLargeViewSize;
    case TournamentLeaderboardRowType::MiniRow:
      return kSmallViewSize;
  }
  return std::nullopt;
}

// Works out the template from the board as it is now, without storing it, so that Refresh can
// compare it with the one in use. Once the data source is gone the answer is the mini template.
std::string TournamentLeaderboardItemViewController::TemplateForItsRow() const {
  const auto data = _dataSource.Lock();
  switch (data ? data->GetRowType(Index()) : TournamentLeaderboardRowType::MiniRow) {
    case TournamentLeaderboardRowType::UserRow:
      return kUserPrefabName;
    case TournamentLeaderboardRowType::LargeRow:
      return kLargePrefabName;
    case TournamentLeaderboardRowType::MiniRow:
      return kMiniPrefabName;
  }
  return kMiniPrefabName;
}

// The name is fixed at first use and stays until Dismiss. The row must go back to the pool under
// the name it was loaded with, even if its rank has changed since.
std::string TournamentLeaderboardItemViewController::PrefabName() {
  if (_prefabName.empty()) _prefabName = TemplateForItsRow();
  return _prefabName;
}

void TournamentLeaderboardItemViewController::Present() {
  // Does nothing while a load runs or a view stands, so the dialog may call it on every refresh
  // without getting a second row.
  if (_loadRequest || _view) return;
  _loadRequest = Core::PrefabLoader::InstantiateOnObject(
      ParentContainer(), PrefabName(),
      Bind(this, &TournamentLeaderboardItemViewController::HandleLoaded));
}

// The request is dropped before the instance is looked at, so after a failed load Present isn't
// blocked and can try again.
void TournamentLeaderboardItemViewController::HandleLoaded(const Ref<SceneObject>& instance) {
  _loadRequest = nullptr;
  if (!instance) return;
  // Inactive objects are searched too, or a template saved switched off would seem to have no view
  // and be destroyed.
  _view = instance->GetComponentInChildren<TournamentLeaderboardItemView>(Inactive::Include);
  // What a failed load leaves is no row: it would stand bare in the board, and in the pool for
  // the next board's row of its kind.
  if (!_view) return Destroy(*instance);
  // Set only once the view is found, so Dismiss never returns an instance without its view to the
  // pool.
  _instance = instance;
  _view->Configure({.DataSource = this, .Delegate = this});
}

void TournamentLeaderboardItemViewController::Refresh() {
  // A row kept in view while the board changed (the previous tournament's, a tie for third) may
  // now be of another kind, whose template and height differ: it is drawn again in its own.
  if ((_view || _loadRequest) && _prefabName != TemplateForItsRow()) {
    // Dismiss also forgets the template's name, and that is what makes Present choose the new one.
    // The new row draws itself when it has loaded, so there is nothing more to refresh here.
    Dismiss();
    Present();
    return;
  }
  if (_view) _view->Refresh();
}

// Called by the row view while it is being configured. A template without this part passes null;
// no controller is made then, and later refreshes of the looks do nothing.
void TournamentLeaderboardItemViewController::PresentGameCustomizationHUDView(
    const Ref<GameCustomization::GameCustomizationHUDView>& view) {
  if (!view) return;
  // Made once for each presentation of the row. A change of player replaces its data source in
  // RefreshGameCustomizationHUDView and doesn't build another controller.
  if (!_gameCustomizationHUDViewController) {
    _gameCustomizationHUDViewController =
        New<GameCustomization::GameCustomizationHUDViewController>(
            New<GameCustomization::OtherPlayerCustomizationHUDViewControllerDelegate>(
                Row()->SelectedGameCustomizationId()));
  }
  _gameCustomizationHUDViewController->Configure(view);
  _gameCustomizationHUDViewController->Present();
}

// A row reused for another player wears that player's looks.
void TournamentLeaderboardItemViewController::RefreshGameCustomizationHUDView() {
  if (!_gameCustomizationHUDViewController) return;
  _gameCustomizationHUDViewController->DataSource =
      New<GameCustomization::OtherPlayerCustomizationHUDViewControllerDelegate>(
          Row()->SelectedGameCustomizationId());
  _gameCustomizationHUDViewController->Refresh();
}

// Undoes Present from any state: still loading, shown, or already dismissed, when each step finds
// nothing to do. The controller can be presented again afterwards, and the dialog does so with the
// pinned row.
void TournamentLeaderboardItemViewController::Dismiss() {
  if (const auto request = std::exchange(_loadRequest, nullptr)) request->Cancel();
  // A pooled row forgets the last player's pictures and this controller as its pool takes it.
  if (const auto instance = std::exchange(_instance, nullptr)) {
    Core::PrefabObjectPoolingConfig pooling;
    // The limit comes from the view, so the view may be let go only after this. The name is
    // likewise cleared after the pool has used it.
    pooling.objectPoolingLimit = _view ? _view->ObjectPoolLimit() : 1;
    Core::PrefabLoader::DestroyObject(instance, _prefabName, pooling);
  }
  _view = nullptr;
  _prefabName.clear();
  if (const auto hud = std::exchange(_gameCustomizationHUDViewController, nullptr)) hud->Dismiss();
}

// Stands in an empty record when the dialog is gone or the board has no such row, so the getters
// below can use the result without a check. It fetches anew on each call, so the answers follow
// the board and the chosen tabs.
Ref<UserTournamentLeaderboardData> TournamentLeaderboardItemViewController::Row() const {
  const auto data = _dataSource.Lock();
  const auto row = data ? data->GetUserLeaderboardData(Index()) : nullptr;
  return row ? row : New<UserTournamentLeaderboardData>();
}

int TournamentLeaderboardItemViewController::UserRank() const {
  return Row()->Rank();
}

std::string TournamentLeaderboardItemViewController::UserRankText() const {
  const int rank = UserRank();
  // Any rank below 1 means unranked and shows a text in place of a number: rank 0 gives the
  // no-rank label, rank 1 gives its number.
  return rank < 1 ? Text("TOURNAMENT:NO_RANK:LABEL") : ToText(rank, "n0");
}

std::string TournamentLeaderboardItemViewController::FbUserId() const {
  return Row()->FbUserId();
}

std::string TournamentLeaderboardItemViewController::UserName() const {
  return Row()->DisplayName();
}

std::string TournamentLeaderboardItemViewController::CardsPlayed() const {
  return ToText(Row()->CardsPlayed(), "n0");
}

std::string TournamentLeaderboardItemViewController::NotInTournamentText() const {
  const auto data = _dataSource.Lock();
  // The message has to match the chosen tab, so the dialog is asked which tournament is on show.
  // If the dialog is gone, the previous tournament's message is used.
  return Text(data && data->GetIsCurrentTournamentDisplayed()
                  ? "LEADERBOARD_USER_ROW:USER_NOT_IN_CURRENT_TOURNAMENT:MESSAGE"
                  : "LEADERBOARD_USER_ROW:USER_NOT_IN_PREVIOUS_TOURNAMENT:MESSAGE");
}

int TournamentLeaderboardItemViewController::CompletedRounds() const {
  return Row()->RoundsPlayed();
}

// Asks the dialog by index and not the record, because the pinned row is the player's whatever its
// record says.
bool TournamentLeaderboardItemViewController::IsUser() const {
  const auto data = _dataSource.Lock();
  return data && data->GetIsUser(Index());
}

bool TournamentLeaderboardItemViewController::IsInTournament() const {
  const auto data = _dataSource.Lock();
  return data && data->GetIsInTournament(Index());
}

std::string TournamentLeaderboardItemViewController::UserScore() const {
  return ToText(Row()->Score(), "n0");
}

std::string TournamentLeaderboardItemViewController::UserLevel() const {
  // The pattern itself comes from the app's strings, so it is known only at run time and can't be
  // a checked literal.
  return FormatRuntime(Text("GENERAL_TEXT:LEVEL_SHORT_FORMAT"), Row()->UserLevel());
}

// A missing score and a score of zero differ: the first gives empty text, the second is formatted
// as a number.
std::string TournamentLeaderboardItemViewController::GetRoundScore(int roundIndex) const {
  const auto score = Row()->GetRoundScore(roundIndex);
  return score ? ToText(*score, "n0") : std::string();
}

// The dialog's view

void TournamentLeaderboardView::Describe(Fields<TournamentLeaderboardView>& fields) {
  // The four toggles are required because ResetToggles and the toggle handlers use them without a
  // check. The show and hide helper and the scroll handler are tested or passed on as they are, so
  // a template may lack them.
  fields.Optional("viewShowHideHelper", &TournamentLeaderboardView::_viewShowHideHelper);
  fields.Required("boundaryRect", &TournamentLeaderboardView::_boundaryRect);
  fields.Required("itemViewCollectionContainer",
                  &TournamentLeaderboardView::_itemViewCollectionContainer);
  fields.Required("userItemViewContainer", &TournamentLeaderboardView::_userItemViewContainer);
  fields.Required("availableContainer", &TournamentLeaderboardView::_availableContainer);
  fields.Required("unavailableContainer", &TournamentLeaderboardView::_unavailableContainer);
  fields.Required("facebookNotConnectedContainer",
                  &TournamentLeaderboardView::_facebookNotConnectedContainer);
  fields.Required("loadingContainer", &TournamentLeaderboardView::_loadingContainer);
  fields.Required("filtersContainer", &TournamentLeaderboardView::_filtersContainer);
  fields.Optional("spatialHandler", &TournamentLeaderboardView::_spatialHandler);
  fields.Required("globalLeaderboardToggle", &TournamentLeaderboardView::_globalLeaderboardToggle);
  fields.Required("friendsLeaderboardToggle",
                  &TournamentLeaderboardView::_friendsLeaderboardToggle);
  fields.Required("currentLeaderboardToggle",
                  &TournamentLeaderboardView::_currentLeaderboardToggle);
  fields.Required("previousLeaderboardToggle",
                  &TournamentLeaderboardView::_previousLeaderboardToggle);
  fields.Method("OnClosePressed", &TournamentLeaderboardView::OnClosePressed);
  fields.Method("OnConnectToFacebookPressed",
                &TournamentLeaderboardView::OnConnectToFacebookPressed);
  fields.Method("OnGlobalToggleChanged", &TournamentLeaderboardView::OnGlobalToggleChanged);
  fields.Method("OnFriendsToggleChanged", &TournamentLeaderboardView::OnFriendsToggleChanged);
  fields.Method("OnCurrentToggleChanged", &TournamentLeaderboardView::OnCurrentToggleChanged);
  fields.Method("OnPreviousToggleChanged", &TournamentLeaderboardView::OnPreviousToggleChanged);
}
REGISTER_TYPE(TournamentLeaderboardView);

// Only stores the two links and draws nothing; drawing waits for the show to begin or for a load
// to end. An empty config cuts the links, after which Refresh returns at once and the handlers
// have nobody to tell.
void TournamentLeaderboardView::Configure(const TournamentLeaderboardViewConfig& config) {
  _dataSource = config.DataSource;
  _delegate = config.Delegate;
}

void TournamentLeaderboardView::OnWake() {
  // The returned handle keeps the view listening for its own show and hide, and OnDestroy gives it
  // up. Dropping the result here would end the listening.
  _viewEvents = UI::HearShowHideHelper(*this, _viewShowHideHelper, this);
}

void TournamentLeaderboardView::OnDestroy() {
  _viewEvents.Reset();
}

void TournamentLeaderboardView::OnViewShowBegin(SceneObject&) {
  // The dialog is pooled and may still wear the tabs of its last use, so they are put back before
  // anything is drawn.
  ResetToggles();
  Refresh();
}

// Sets the tabs to the current tournament and all players without telling the delegate. The
// controller's own selection has to start the same way, or the tabs and the rows would disagree.
void TournamentLeaderboardView::ResetToggles() {
  UI::ToggleExtensions::SetIsOn(*_currentLeaderboardToggle, true);
  UI::ToggleExtensions::SetIsOn(*_globalLeaderboardToggle, true);
  UI::ToggleExtensions::SetIsOn(*_previousLeaderboardToggle, false);
  UI::ToggleExtensions::SetIsOn(*_friendsLeaderboardToggle, false);
  // The remembered values are set to match the toggles, so the first tap on another tab counts as
  // a change. There is none for the previous tab, as it shares the current tab's value.
  _currentToggleValue = true;
  _globalToggleValue = true;
  _friendsToggleValue = false;
}

void TournamentLeaderboardView::ResetScrollPosition() {
  // Position 1 is where a board begins: it is restored after each tab change and after each new
  // layout.
  if (_spatialHandler) _spatialHandler->SetVerticalNormalizedPosition(1);
}

void TournamentLeaderboardView::OnEnable() {
  // The flag is cleared before the call, so a Refresh that still finds the view inactive can set
  // it again. However many refreshes were put off, one is made.
  if (std::exchange(_refreshPending, false)) Refresh();
}

// Asks the data source which state the board is in, shows the container for it, and then has the
// delegate bring the rows in or take them away.
void TournamentLeaderboardView::Refresh() {
  if (!_dataSource || !_delegate) return;
  // An inactive view only notes that it is out of date, and OnEnable draws it later.
  if (!IsActiveAndEnabled()) {
    _refreshPending = true;
    return;
  }
  SetActive(_filtersContainer, _dataSource->ShowLeaderboardFilters());
  // Read once for all four containers, so no more than one is on even if a load ends in between.
  const auto state = _dataSource->ContainerState();
  SetActive(_availableContainer, state == TournamentLeaderboardContainerState::Available);
  SetActive(_unavailableContainer, state == TournamentLeaderboardContainerState::Unavailable);
  SetActive(_facebookNotConnectedContainer,
            state == TournamentLeaderboardContainerState::ConnectToFacebook);
  SetActive(_loadingContainer, state == TournamentLeaderboardContainerState::Loading);
  if (state != TournamentLeaderboardContainerState::Available) {
    // Rows are put away in every other state, so none of the last board's rows stay behind the
    // loading or connect message.
    _delegate->DismissItemViews();
  } else {
    _delegate->PresentOrRefreshItemViews(_userItemViewContainer, _itemViewCollectionContainer,
                                         _boundaryRect);
  }
}

// Turning off is only remembered; the toggle that turns on makes the report. One tap from friends
// to global therefore reaches the delegate once, with false for all players.
void TournamentLeaderboardView::OnGlobalToggleChanged(bool isOn) {
  if (!UI::ToggleExtensions::WasTouched(*_globalLeaderboardToggle)) return;
  if (isOn == _globalToggleValue) return;
  _globalToggleValue = isOn;
  if (isOn && _delegate) _delegate->HandleLeaderboardFilterSelected(false);
}

// Keeps a value of its own, unlike the current and previous pair, so the order in which the two
// filter toggles change doesn't matter.
void TournamentLeaderboardView::OnFriendsToggleChanged(bool isOn) {
  if (!UI::ToggleExtensions::WasTouched(*_friendsLeaderboardToggle)) return;
  if (isOn == _friendsToggleValue) return;
  _friendsToggleValue = isOn;
  if (isOn && _delegate) _delegate->HandleLeaderboardFilterSelected(true);
}

void TournamentLeaderboardView::OnCurrentToggleChanged(bool isOn) {
  if (!UI::ToggleExtensions::WasTouched(*_currentLeaderboardToggle)) return;
  // A repeat of the remembered value is dropped here, before it would scroll the board back to its
  // start and redraw it for nothing.
  if (isOn == _currentToggleValue) return;
  _currentToggleValue = isOn;
  if (isOn && _delegate) _delegate->HandleLeaderboardSelected(true);
}

void TournamentLeaderboardView::OnPreviousToggleChanged(bool isOn) {
  if (!UI::ToggleExtensions::WasTouched(*_previousLeaderboardToggle)) return;
  // The pair shares one value, the state of the last change: a tap on one tab first turns the
  // other off, which the shared value takes, and then turns this one on.
  if (isOn == _currentToggleValue) return;
  // After either tab is chosen the shared value is true again, so it tells that one of the pair is
  // on and not which. From true, the current tab going off stores false, then this one going on
  // stores true and reports the previous board.
  _currentToggleValue = isOn;
  if (isOn && _delegate) _delegate->HandleLeaderboardSelected(false);
}

// The dialog

TournamentLeaderboardViewController::TournamentLeaderboardViewController(
    int tournamentGroupId, std::string voicePrefix, Delegate<void()> onDismissCallback)
    : DialogPresenter(kPrefabName),
      _tournamentGroupId(tournamentGroupId),
      _voicePrefix(std::move(voicePrefix)),
      _onDismissCallback(onDismissCallback ? std::move(onDismissCallback) : Closure([] {})) {}

TournamentLeaderboardViewController::~TournamentLeaderboardViewController() = default;

void TournamentLeaderboardViewController::Present(
    const Ref<TournamentLeaderboardViewController>& controller, UI::ViewPresentation mode) {
  // One at a time: a second tap in the frame of the first would bring up a second board.
  PresentUnique<TournamentLeaderboardViewController>(controller, mode);
}

void TournamentLeaderboardViewController::OnViewCreated(UI::ReusableDialog& dialog) {
  _view = dialog.GetComponent<TournamentLeaderboardView>();
  if (!CameWith(_view)) return;
  // A login started from the friends board ends one load, whichever way it goes.
  _facebookEvents.Clear();
  // These events belong to the network and not to this dialog. The list was emptied just above, so
  // a view created again doesn't subscribe twice and end two loads with one answer.
  _facebookEvents += ::Tarnix::Social::FacebookManager::OnLoginSuccess().Subscribe(
      Bind(this, &TournamentLeaderboardViewController::EndLogIn));
  _facebookEvents += ::Tarnix::Social::FacebookManager::OnLoginFailure().Subscribe(
      Bind(this, [this](std::string, bool) { EndLogIn(); }));
  _listening = ListenWhileHeld();
  // The load is started before the view is configured, so the first drawing already finds it
  // counted and shows the loading state, not an empty board.
  StartLoading();
  _view->Configure({.DataSource = this, .Delegate = this});
}

// Stops listening first, so that no event reaches a dialog half taken apart, then returns the
// rows, drops the list and frees the view. The caller's callback comes last, when nothing of the
// board is left on screen.
void TournamentLeaderboardViewController::OnDismissed() {
  _listening.Reset();
  _facebookEvents.Clear();
  DismissItemViews();
  if (const auto list = std::exchange(_viewControllerCollection, nullptr)) list->Dispose();
  _laidOutBoard.clear();
  // The pooled dialog outlives this controller: the next one configures its view again, so that
  // the view keeps nothing of this one while it waits.
  if (const auto view = std::exchange(_view, nullptr)) view->Configure({});
  // Swapped for an empty function before it is called, so it runs once at most, even if it leads
  // back here.
  auto callback = std::exchange(_onDismissCallback, Closure([] {}));
  callback();
}

// A load is counted only when the manager answers true. Its callback holds the controller weakly:
// a slow load doesn't keep a closed dialog alive, and its end is then ignored.
void TournamentLeaderboardViewController::StartLoading() {
  const auto leaderboards = Leaderboards();
  if (!leaderboards) return;
  const Weak<TournamentLeaderboardViewController> weak(
      Ref<TournamentLeaderboardViewController>(this));
  if (leaderboards->UpdateLeaderboards(Closure([weak] {
                                         if (const auto self = weak.Lock()) self->EndOneLoad();
                                       }),
                                       false))
    ++_processingViewCount;
}

void TournamentLeaderboardViewController::EndOneLoad() {
  // With two loads counted, the first to end leaves 1 and the board keeps waiting; the second
  // leaves 0 and redraws it. The floor at 0 covers a login that this dialog didn't start, whose
  // answer arrives with nothing counted.
  _processingViewCount = std::max(0, _processingViewCount - 1);
  if (_processingViewCount == 0) RefreshDialog();
}

void TournamentLeaderboardViewController::EndLogIn() {
  // Cleared before the redraw, so the connect button works again as soon as a failed login brings
  // it back.
  _awaitingLogIn = false;
  EndOneLoad();
}

void TournamentLeaderboardViewController::RefreshDialog() {
  if (_view) _view->Refresh();
  // The pinned row is also refreshed directly, because an inactive view puts off its own refresh.
  // If the row was dismissed, this does nothing.
  if (_userRowViewController) _userRowViewController->Refresh();
}

void TournamentLeaderboardViewController::AttachToEvents() {
  Listen<Events::TournamentExpiredEvent>(this);
}

void TournamentLeaderboardViewController::OnEventReceived(
    const Events::TournamentExpiredEvent& event) {
  // Only the first id decides. An expired flash tournament leaves this board open; a regular one,
  // or an event with no ids, closes it.
  const auto& ids = event.ExpiredTournamentIds();
  if (ids.empty() || !ids.front().IsFlashTournament()) Dismiss();
}

// Without Facebook there is no friends board to choose, so the filter tabs are hidden.
bool TournamentLeaderboardViewController::ShowLeaderboardFilters() const {
  return FacebookSupported();
}

// The order of the checks is the order of precedence. A login in progress from the friends board
// shows loading, though the player isn't connected yet, because the count is looked at first.
TournamentLeaderboardContainerState TournamentLeaderboardViewController::ContainerState() const {
  if (_processingViewCount > 0) return TournamentLeaderboardContainerState::Loading;
  // The friends board asks the player to connect while the network isn't.
  if (_friendLeaderboardSelected && FacebookSupported() &&
      !::Tarnix::Social::FacebookManager::Instance()->IsConnected())
    return TournamentLeaderboardContainerState::ConnectToFacebook;
  const auto leaderboards = Leaderboards();
  const bool exists =
      leaderboards &&
      (_currentLeaderboardSelected
           ? leaderboards->HasCurrentLeaderboardForTournamentGroup(_tournamentGroupId)
           : leaderboards->HasPreviousLeaderboardForTournamentGroup(_tournamentGroupId));
  // A board can exist and still have no rows under the chosen filter, and that counts as
  // unavailable too.
  if (!exists || Board().empty()) return TournamentLeaderboardContainerState::Unavailable;
  return TournamentLeaderboardContainerState::Available;
}

// The two tabs select among four boards of the same group. The list is fetched on each call, so a
// caller that needs many rows should keep the result, as PoolCount does.
std::vector<Ref<UserTournamentLeaderboardData>> TournamentLeaderboardViewController::Board() const {
  const auto leaderboards = Leaderboards();
  if (!leaderboards) return {};
  return _currentLeaderboardSelected ? leaderboards->GetCurrentLeaderboardForTournamentGroup(
                                           _tournamentGroupId, _friendLeaderboardSelected)
                                     : leaderboards->GetPreviousLeaderboardForTournamentGroup(
                                           _tournamentGroupId, _friendLeaderboardSelected);
}

// Makes the same choice of tabs as Board, so the pinned row belongs to the list beside it. The
// answer may be null, and GetUserLeaderboardData covers that.
Ref<UserTournamentLeaderboardData> TournamentLeaderboardViewController::PlayerRow() const {
  const auto leaderboards = Leaderboards();
  if (!leaderboards) return nullptr;
  return _currentLeaderboardSelected ? leaderboards->GetCurrentLeaderboardPlayerData(
                                           _tournamentGroupId, _friendLeaderboardSelected)
                                     : leaderboards->GetPreviousLeaderboardPlayerData(
                                           _tournamentGroupId, _friendLeaderboardSelected);
}

// Starts no load: the manager is simply asked for the other board at the next redraw. The scroll
// goes back first, as a place in one board means nothing in the other.
void TournamentLeaderboardViewController::HandleLeaderboardSelected(bool isCurrent) {
  _currentLeaderboardSelected = isCurrent;
  if (_view) _view->ResetScrollPosition();
  RefreshDialog();
}

void TournamentLeaderboardViewController::HandleLeaderboardFilterSelected(bool isFriendsOnly) {
  _friendLeaderboardSelected = FacebookSupported() && isFriendsOnly;
  // A reference to the flag of the tab just chosen, so the exchange below marks that one. Each
  // tab's voice line plays the first time it is chosen in this dialog and not again.
  bool& once = isFriendsOnly ? _friendsTabSelectedOnce : _globalTabSelectedOnce;
  if (!std::exchange(once, true)) {
    const std::string file = Bingo::SoundDefinitionList::Instance()->MapKeyToFile(
        isFriendsOnly ? "viewFriendLeaderboard" : "viewGlobalLeaderboard", _voicePrefix);
    // An empty name means the sound key has no file for this voice, and the tab then changes
    // silently.
    if (!file.empty()) Core::AudioController::Instance()->PlaySFX(file, 1.0f, 0, false, 1.0f);
  }
  if (_view) _view->ResetScrollPosition();
  RefreshDialog();
}

void TournamentLeaderboardViewController::HandleConnectToFacebookButtonPressed() {
  // The network logs in once at a time and answers once: a press while this board waits for that
  // answer, as a second finger in the frame of the first makes, would wait for good.
  if (std::exchange(_awaitingLogIn, true)) return;
  // The login's answer ends this load. It is counted before the login begins, which may answer at
  // once: an answer heard first would end a load not yet counted, and the board would wait for
  // good.
  ++_processingViewCount;
  // Drawn before the login begins, so the loading state shows at once. If the login answers
  // immediately, its own redraw comes after this one and stands.
  RefreshDialog();
  ::Tarnix::Social::FacebookManager::Instance()->Login();
}

// Takes the rows off the screen but keeps the list and the pinned row's controller, which the next
// available board uses again.
void TournamentLeaderboardViewController::DismissItemViews() {
  if (_viewControllerCollection) _viewControllerCollection->Clear();
  if (_userRowViewController) _userRowViewController->Dismiss();
}

void TournamentLeaderboardViewController::PresentOrRefreshItemViews(
    const Ref<SceneObject>& userItemViewContainer,
    const Ref<RectTransform>& itemViewCollectionContainer, const Ref<RectTransform>& boundaryRect) {
  // The list is made when the first board is available, with the containers passed then; later
  // calls only refresh it. It gets this dialog as a weak reference, so the two don't keep each
  // other alive.
  if (!_viewControllerCollection) {
    _viewControllerCollection =
        New<UI::ScrollableViewControllerCollection<TournamentLeaderboardItemViewController>>(
            itemViewCollectionContainer, boundaryRect,
            Weak<UI::IScrollableViewControllerCollectionDelegate<
                TournamentLeaderboardItemViewController>>(
                Ref<UI::IScrollableViewControllerCollectionDelegate<
                    TournamentLeaderboardItemViewController>>(this)));
    // The delegate supplies the rows, while this second link lets the dialog hear when they have
    // been laid out.
    _viewControllerCollection->Subscribe(
        Weak<UI::IScrollableViewControllerCollectionCallbackSubscriber<
            TournamentLeaderboardItemViewController>>(
            Ref<UI::IScrollableViewControllerCollectionCallbackSubscriber<
                TournamentLeaderboardItemViewController>>(this)));
  }
  _viewControllerCollection->Refresh();
  if (!_userRowViewController) {
    _userRowViewController = New<TournamentLeaderboardItemViewController>(
        Weak<ITournamentLeaderboardItemViewControllerDataSource>(
            Ref<ITournamentLeaderboardItemViewControllerDataSource>(this)));
    // The index and the container must be set before Present: the index selects the pinned row's
    // template, and the container is where it is loaded.
    _userRowViewController->SetIndex(kUserRowIndex);
    _userRowViewController->SetParentContainer(userItemViewContainer);
    _userRowViewController->Present();
  } else {
    // A loading or empty board put the pinned row away: it comes back with the board.
    _userRowViewController->Present();
    // A row already in view is updated here. One that Present has just begun to load has the right
    // template and no view yet, so this leaves it alone.
    _userRowViewController->Refresh();
  }
}

// Goes by rank and not by place in the list, so players tied at the limit all get large rows, and
// there can be more of them than the limit's number.
TournamentLeaderboardRowType TournamentLeaderboardViewController::RowTypeOf(
    const UserTournamentLeaderboardData& row) {
  return row.Rank() <= kMaxRankForLargeViews ? TournamentLeaderboardRowType::LargeRow
                                             : TournamentLeaderboardRowType::MiniRow;
}

TournamentLeaderboardRowType TournamentLeaderboardViewController::GetRowType(int index) const {
  // The pinned row is told apart by its index before any rank is read, so it keeps its own
  // template however high the player stands.
  if (index == kUserRowIndex) return TournamentLeaderboardRowType::UserRow;
  return RowTypeOf(*GetUserLeaderboardData(index));
}

// Reads the board as it is now, not the list that was laid out. A row whose index is past the end
// of a board that has shrunk gets an empty record: with five rows, index 5 does.
Ref<UserTournamentLeaderboardData> TournamentLeaderboardViewController::GetUserLeaderboardData(
    int index) const {
  if (index == kUserRowIndex) {
    const auto row = PlayerRow();
    return row ? row : New<UserTournamentLeaderboardData>();
  }
  const auto board = Board();
  return index >= 0 && index < static_cast<int>(board.size())
             ? board[index]
             : New<UserTournamentLeaderboardData>();
}

bool TournamentLeaderboardViewController::GetIsUser(int index) const {
  if (index == kUserRowIndex) return true;
  return GetUserLeaderboardData(index)->IsPlayer();
}

// Being listed means having taken part, so only the pinned row can say no: it is shown even to a
// player who hasn't played.
bool TournamentLeaderboardViewController::GetIsInTournament(int index) const {
  if (index == kUserRowIndex) return GetUserLeaderboardData(index)->HasPlayed();
  return true;
}

int TournamentLeaderboardViewController::PoolCount() {
  // Keeps the rows that were counted, so that the layout which follows works from the same list
  // even if the manager's board changes.
  _laidOutBoard = Board();
  return static_cast<int>(_laidOutBoard.size());
}

Ref<TournamentLeaderboardItemViewController>
TournamentLeaderboardViewController::MakeViewController(int index) {
  // The row is made without an index or a container, unlike the pinned row, which the dialog sets
  // up itself. It holds the dialog weakly.
  return New<TournamentLeaderboardItemViewController>(
      Weak<ITournamentLeaderboardItemViewControllerDataSource>(
          Ref<ITournamentLeaderboardItemViewControllerDataSource>(this)));
}

// One type for all rows, whatever the index: large and mini rows differ in the template their
// controller loads, not in the controller.
std::type_index TournamentLeaderboardViewController::GetViewControllerType(int) {
  return typeid(TournamentLeaderboardItemViewController);
}

UI::LayoutElementConfig TournamentLeaderboardViewController::GetViewLayoutConfig(int index) {
  // The list lays out the rows it has just counted, all of them at once.
  const bool counted =
      index >= 0 && index < static_cast<int>(_laidOutBoard.size()) && _laidOutBoard[index];
  // Uses the kept list to avoid fetching the board for each row: a hundred rows would otherwise
  // mean a hundred fetches. An index outside that list falls back to the live board.
  const auto type = counted ? RowTypeOf(*_laidOutBoard[index]) : GetRowType(index);
  return TournamentLeaderboardItemViewController::GetViewLayoutConfig(type).value_or(
      UI::LayoutElementConfig{});
}

// The list has its full height only now, so the scroll position is set again after the layout.
void TournamentLeaderboardViewController::OnLayoutComplete() {
  if (_view) _view->ResetScrollPosition();
}

}  // namespace Tarnix::Game::Tournament
