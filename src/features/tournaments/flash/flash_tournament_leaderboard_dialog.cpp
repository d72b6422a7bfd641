/*
 * Shows a bracket's board as two team lists in one dialog, the user's team on the left. The dialog
 * controller asks the board to update, and the view refreshes when it begins to show and again
 * when the answer is in. While loading, the team lists are taken down; afterwards each refresh
 * builds two team controllers, which in turn make one row controller per entry. Rows hold their
 * team controller weakly and read the board through it by index, falling back to a null row when
 * there is none. On dismissal the lists go first, then the view lets go of the controller, and the
 * caller's callback runs last.
 */
#include "features/tournaments/flash/flash_tournament_leaderboard_dialog.h"

#include <algorithm>

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "assets/templates/prefab_loader.h"
#include "base/format.h"
#include "client/models/app_strings.h"
#include "core/text/string_utils.h"
#include "core/time/time_utils.h"
#include "engine/animation/animator.h"
#include "engine/authoring/fields.h"
#include "engine/ui/image.h"
#include "features/cosmetics/hud/game_customization_hud_view.h"
#include "features/economy/rewards/reward_item_view_list.h"
#include "features/tournaments/dialogs/tournament_reward_dialogs.h"
#include "game_data/tournaments/i_tournament_manager.h"
#include "ui/animation/animator_state_machine_adapter.h"
#include "ui/collections/scroll_spatial_handler.h"
#include "ui/text/countdown_label.h"
#include "ui/text/font_controller.h"
#include "ui/views/dialog.h"
#include "ui/views/view_show_hide_helper.h"

namespace Tarnix::Game::Tournament {

using Events::EventManager;
using GameCustomization::GameCustomizationHUDViewController;
using GameCustomization::OtherPlayerCustomizationHUDViewControllerDelegate;
using RowType = FlashTournamentLeaderboardItemViewController::RowType;

namespace {

constexpr char kPrefabName[] = "flash_tournament_leaderboard_dialog";
// The row names serve twice: a row is instantiated by its name and handed back to the loader under
// the same one.
constexpr char kUserRowPrefabName[] = "flash_tournament_leaderboard_user_row";
constexpr char kTeamARowPrefabName[] = "flash_tournament_leaderboard_team_a_row";
constexpr char kTeamBRowPrefabName[] = "flash_tournament_leaderboard_team_b_row";

// Empties the caller's handle before stopping the load, so a second call, or one on an empty
// handle, does nothing.
void StopLoad(Ref<Core::ICoroutineHelper>& load) {
  if (const auto running = std::exchange(load, nullptr)) running->Stop();
}

}  // namespace

// The row.

FlashTournamentLeaderboardItemViewController::FlashTournamentLeaderboardItemViewController(
    Weak<IFlashTournamentLeaderboardItemViewControllerDataSource> dataSource,
    Ref<ITournamentRoomData> tournamentData)
    : _dataSource(std::move(dataSource)), _tournamentData(std::move(tournamentData)) {
  // Built for whatever row the initial index gives, so the looks controller exists from the start.
  // SetIndex then replaces its data source with that of the real row.
  _gameCustomizationHUDViewController = New<GameCustomizationHUDViewController>(
      New<OtherPlayerCustomizationHUDViewControllerDelegate>(Row()->SelectedGameCustomizationId()));
}

// The base has to take the index first, because Row() reads it back through Index() to find whose
// looks to show.
void FlashTournamentLeaderboardItemViewController::SetIndex(int index) {
  IScrollableViewControllerCollectionElement::SetIndex(index);
  _gameCustomizationHUDViewController->DataSource =
      New<OtherPlayerCustomizationHUDViewControllerDelegate>(Row()->SelectedGameCustomizationId());
}

// Looked up on each call, so a refreshed board shows without rebuilding the row. If the data
// source has gone or the index is out of range, the null row is returned, and the getters below
// need no checks.
Ref<IUserFlashTournamentLeaderboardData> FlashTournamentLeaderboardItemViewController::Row() const {
  const auto row = _dataSource ? _dataSource->GetLeaderboardData(Index()) : nullptr;
  return row ? row : NullUserFlashTournamentLeaderboardData::Instance();
}

// A round without a score gives an empty text, which differs from a round that was played for 0
// points.
std::string FlashTournamentLeaderboardItemViewController::GetRoundScore(int roundIndex) const {
  const auto score = Row()->GetRoundScore(roundIndex);
  return score ? ToText(*score, "n0") : std::string();
}
// A player without a name gets an empty label.
std::string FlashTournamentLeaderboardItemViewController::UserName() const {
  return Row()->UserName().value_or("");
}
std::string FlashTournamentLeaderboardItemViewController::UserRankText() const {
  return Core::StringUtils::GetOrdinalNumber(Row()->Rank());
}
// An absent id becomes an empty text, and the view still passes it on together with its default
// picture's name.
std::string FlashTournamentLeaderboardItemViewController::FbUserId() const {
  return Row()->FbUserId().value_or("");
}
std::string FlashTournamentLeaderboardItemViewController::UserScore() const {
  return ToText(Row()->Score(), "n0");
}
std::string FlashTournamentLeaderboardItemViewController::UserLevel() const {
  return Core::AppStrings::Instance()->StringForKey(
      "FLASH_TOURNAMENT_LEADERBOARD:ITEM_VIEW:LEVEL_LABEL", Row()->UserLevel());
}
// Counts the scores that the row has, whether or not the tournament limits its rounds.
int FlashTournamentLeaderboardItemViewController::CompletedRounds() const {
  return static_cast<int>(Row()->RoundScores().size());
}
int FlashTournamentLeaderboardItemViewController::UserRank() const {
  return Row()->Rank();
}
bool FlashTournamentLeaderboardItemViewController::HasRoundLimit() const {
  return Row()->HasRoundLimit();
}

// A template without the badge passes null here and the row goes without looks. Otherwise the
// badge is configured before it is presented.
void FlashTournamentLeaderboardItemViewController::PresentGameCustomizationHUDView(
    const Ref<GameCustomization::GameCustomizationHUDView>& hudView) {
  if (!hudView) return;
  _gameCustomizationHUDViewController->Configure(hudView);
  _gameCustomizationHUDViewController->Present();
}

// Opens the rank prizes at this row's rank, which need not be the player's own.
void FlashTournamentLeaderboardItemViewController::HandlePrizeButtonPressed() {
  FlashTournamentRankRewardsViewController::Present(
      New<FlashTournamentRankRewardsViewController>(UserRank(), _tournamentData),
      UI::ViewPresentation::Immediate);
}

// Chosen once and then kept until Dismiss, so that the object goes back under the name it was made
// from even if the board has changed the row's type since. For example, a row made as team A is
// still returned as team A after a reordering. Without a data source the team B template is taken.
std::string FlashTournamentLeaderboardItemViewController::PrefabName() {
  if (_prefabName.empty()) {
    const RowType type = _dataSource ? _dataSource->GetRowType(Index()) : RowType::TeamB;
    _prefabName = type == RowType::UserRow ? kUserRowPrefabName
                  : type == RowType::TeamA ? kTeamARowPrefabName
                                           : kTeamBRowPrefabName;
  }
  return _prefabName;
}

// A row that is loading or already shown is left alone, so repeated calls don't make a second
// object. The callback is bound weakly, so a pending load doesn't keep the row controller alive.
void FlashTournamentLeaderboardItemViewController::Present() {
  if (_loadRequest || _view) return;
  _loadRequest = Core::PrefabLoader::InstantiateOnObject(
      ParentContainer(), PrefabName(),
      BindWeak(this, &FlashTournamentLeaderboardItemViewController::HandleLoaded));
}

void FlashTournamentLeaderboardItemViewController::HandleLoaded(const Ref<SceneObject>& instance) {
  // The request is over whatever came of it, so Dismiss must not cancel it later, and after a
  // failure Present may try again.
  _loadRequest = nullptr;
  _view = instance ? instance->GetComponent<FlashTournamentLeaderboardItemView>() : nullptr;
  if (!_view) {
    // A row that can't be made is left out of the board rather than drawn bare in it.
    if (instance) Destroy(*instance);
    return;
  }
  // Kept only for an object that has the expected view, so what Dismiss hands back is a proper
  // row.
  _instance = instance;
  // The row controller plays both parts, and the view's Configure does the first refresh by
  // itself.
  _view->Configure({.dataSource = this, .viewDelegate = this});
}

// Before the view has loaded there is nothing to refresh; Configure will read the current row
// then.
void FlashTournamentLeaderboardItemViewController::Refresh() {
  if (_view) _view->Refresh();
}

// Covers both stages of a row: a load still running is cancelled, and a finished object is handed
// back. Afterwards Present can start again from nothing.
void FlashTournamentLeaderboardItemViewController::Dismiss() {
  if (const auto request = std::exchange(_loadRequest, nullptr)) request->Cancel();
  const auto view = std::exchange(_view, nullptr);
  if (const auto instance = std::exchange(_instance, nullptr)) {
    // The limit is set on the row's template, so it is read from the view before the object is
    // given up. Without a view it is 0.
    const int limit = view ? view->ObjectPoolLimit() : 0;
    Core::PrefabLoader::DestroyObject(instance, _prefabName, limit, "");
  }
  // Cleared only after the hand-back above has used it. The next Present then picks the template
  // for the row's current type.
  _prefabName.clear();
  _gameCustomizationHUDViewController->Dismiss();
}

// A team's list.

FlashTournamentLeaderboardTeamViewController::FlashTournamentLeaderboardTeamViewController(
    Ref<FlashTournamentLeaderboardTeamView> view,
    Ref<IFlashTournamentLeaderboardManager> leaderboardManager,
    Ref<ITournamentRoomData> tournamentData, int bracketId, int teamId)
    : _leaderboardManager(std::move(leaderboardManager)),
      _tournamentData(std::move(tournamentData)),
      _view(std::move(view)),
      _bracketId(bracketId),
      _teamId(teamId) {}

// Returns a reference, so the empty answer has to be a static that outlives the call. It is what
// the list sees after Dismiss has dropped the board.
const BracketLeaderboardRows& FlashTournamentLeaderboardTeamViewController::Rows() const {
  static const BracketLeaderboardRows kNone;
  if (!_leaderboardManager) return kNone;
  return _leaderboardManager->GetLeaderboardData(_bracketId, _teamId);
}

// Without a board the total is formatted as 0 and not left empty.
std::string FlashTournamentLeaderboardTeamViewController::TeamScore() const {
  return _leaderboardManager
             ? ToText(_leaderboardManager->GetTotalScoreForTeam(_bracketId, _teamId), "n0")
             : ToText(0, "n0");
}

// The player's own row is recognised first, since it would otherwise pass as an ordinary row of
// the player's team. For the rest the team decides: the player's gives TeamA, the other TeamB. An
// index without a row is also judged by its team.
RowType FlashTournamentLeaderboardTeamViewController::GetRowType(int index) const {
  const auto row = GetLeaderboardData(index);
  if (row && row->IsPlayer()) return RowType::UserRow;
  const bool playersTeam =
      _leaderboardManager && _teamId == _leaderboardManager->GetUserTeamId(_bracketId);
  return playersTeam ? RowType::TeamA : RowType::TeamB;
}

Ref<IUserFlashTournamentLeaderboardData>
FlashTournamentLeaderboardTeamViewController::GetLeaderboardData(int index) const {
  const auto& rows = Rows();
  // With 10 rows, 0 to 9 are valid; -1 and 10 give null, which the row turns into its null data.
  if (index < 0 || index >= static_cast<int>(rows.size())) return nullptr;
  return rows[index];
}

// The number of rows comes from the board at each call, so the list follows a board that grew or
// shrank.
int FlashTournamentLeaderboardTeamViewController::PoolCount() {
  return static_cast<int>(Rows().size());
}

Ref<FlashTournamentLeaderboardItemViewController>
FlashTournamentLeaderboardTeamViewController::MakeViewController(int index) {
  auto controller = New<FlashTournamentLeaderboardItemViewController>(
      Weak<IFlashTournamentLeaderboardItemViewControllerDataSource>(this), _tournamentData);
  // Set before the controller is handed out, because its template and its looks both depend on the
  // index.
  controller->SetIndex(index);
  return controller;
}

// Each index has the same controller type; what sets the rows apart is their template.
std::type_index FlashTournamentLeaderboardTeamViewController::GetViewControllerType(int) {
  return typeid(FlashTournamentLeaderboardItemViewController);
}

UI::LayoutElementConfig FlashTournamentLeaderboardTeamViewController::GetViewLayoutConfig(int) {
  return FlashTournamentLeaderboardItemViewController::kLayoutElementConfig;
}

// The list can be moved to its start only once the rows have been laid out.
void FlashTournamentLeaderboardTeamViewController::OnLayoutComplete() {
  if (_view) _view->ResetScrollPosition();
}

// After Dismiss there is no view and the call does nothing.
void FlashTournamentLeaderboardTeamViewController::Refresh() {
  if (!_view) return;
  if (!_viewControllerCollection) {
    // Made at the first refresh and reused by later ones. It is given this controller weakly, both
    // for its rows and for its callbacks, so the list doesn't keep its owner alive.
    _viewControllerCollection =
        New<UI::ScrollableViewControllerCollection<FlashTournamentLeaderboardItemViewController>>(
            _view->ItemViewContainer(), _view->BoundaryRect(),
            Weak<UI::IScrollableViewControllerCollectionDelegate<
                FlashTournamentLeaderboardItemViewController>>(this));
    _viewControllerCollection->Subscribe(
        Weak<UI::IScrollableViewControllerCollectionCallbackSubscriber<
            FlashTournamentLeaderboardItemViewController>>(this));
  }
  _viewControllerCollection->Refresh();
  // The view only reads the team's total here and doesn't store the reference it is given.
  _view->Configure(*this);
}

// The collection is disposed of while its container's view is still held. Dropping the board and
// the view then turns later calls into no-ops, so a second Dismiss is harmless.
void FlashTournamentLeaderboardTeamViewController::Dismiss() {
  if (const auto collection = std::exchange(_viewControllerCollection, nullptr))
    collection->Dispose();
  _leaderboardManager = nullptr;
  _view = nullptr;
}

// The dialog.

FlashTournamentLeaderboardViewController::FlashTournamentLeaderboardViewController(
    Ref<ITournamentRoomData> tournamentRoomData,
    Ref<IFlashTournamentLeaderboardManager> leaderboardManager, Delegate<void()> onDismissCallback)
    : DialogPresenter(kPrefabName),
      _onDismissCallback(std::move(onDismissCallback)),
      _tournamentRoomData(tournamentRoomData
                              ? std::move(tournamentRoomData)
                              : Ref<ITournamentRoomData>(NullTournamentRoom::Instance())),
      _leaderboardManager(leaderboardManager ? std::move(leaderboardManager)
                                             : NullFlashTournamentLeaderboardManager::Instance()) {}

void FlashTournamentLeaderboardViewController::Present(
    const Ref<FlashTournamentLeaderboardViewController>& controller, UI::ViewPresentation mode) {
  // One at a time: a second tap in the frame of the first would bring up a second board.
  PresentUnique<FlashTournamentLeaderboardViewController>(controller, mode);
}

int FlashTournamentLeaderboardViewController::BracketId() const {
  return _tournamentRoomData->GetTournamentId().FlashBracketId();
}

int64_t FlashTournamentLeaderboardViewController::RemainingTime() const {
  return _tournamentRoomData->GetTimeRemaining(Core::TimeUtils::Now());
}

// True means the user's team leads, because PresentTeamViews puts that team on the left. The two
// have to keep the same side.
bool FlashTournamentLeaderboardViewController::LeftIsWinning() const {
  return _leaderboardManager->GetWinningTeamId(BracketId()) ==
         _leaderboardManager->GetUserTeamId(BracketId());
}

bool FlashTournamentLeaderboardViewController::IsFlashTournament() const {
  return _leaderboardManager->IsFlashTournament();
}

// Leaves the two controllers in place but emptied, so it can be called again at any stage, also
// before they exist.
void FlashTournamentLeaderboardViewController::DismissTeamViews() {
  if (_leftTeamViewController) _leftTeamViewController->Dismiss();
  if (_rightTeamViewController) _rightTeamViewController->Dismiss();
}

void FlashTournamentLeaderboardViewController::PresentTeamViews(
    const Ref<FlashTournamentLeaderboardTeamView>& leftTeam,
    const Ref<FlashTournamentLeaderboardTeamView>& rightTeam) {
  // The old lists have to give their rows back first, since the new ones are built in the same two
  // containers.
  DismissTeamViews();
  const int bracket = BracketId();
  // New controllers are made at each refresh, as each keeps the team id it was built with.
  _leftTeamViewController = New<FlashTournamentLeaderboardTeamViewController>(
      leftTeam, _leaderboardManager, _tournamentRoomData, bracket,
      _leaderboardManager->GetUserTeamId(bracket));
  _rightTeamViewController = New<FlashTournamentLeaderboardTeamViewController>(
      rightTeam, _leaderboardManager, _tournamentRoomData, bracket,
      _leaderboardManager->GetOtherTeamId(bracket));
  // Only now are the rows made: the constructors just store what they are given.
  _leftTeamViewController->Refresh();
  _rightTeamViewController->Refresh();
}

// The team's prize is the room's grand prize, turned into a fresh list at every refresh.
void FlashTournamentLeaderboardViewController::ConfigureTeamRewardItemViewList(
    Game::RewardItemViewList& list) {
  list.Configure(
      Game::RewardItemViewDataSource::MakeListFromRewards(_tournamentRoomData->GrandPrizeReward()));
}

void FlashTournamentLeaderboardViewController::Refresh() {
  if (_view) _view->Refresh();
}

// The lists are taken down before the base dismisses the dialog, while their views are still
// around.
void FlashTournamentLeaderboardViewController::Dismiss() {
  DismissTeamViews();
  _leftTeamViewController = nullptr;
  _rightTeamViewController = nullptr;
  ViewPresenter::Dismiss();
}

void FlashTournamentLeaderboardViewController::OnViewCreated(UI::ReusableDialog& dialog) {
  _view = dialog.GetComponent<FlashTournamentLeaderboardView>();
  if (!CameWith(_view)) return;
  // Comes before the view is configured and shown, so that its first refresh already knows whether
  // to show the loading state.
  LoadLeaderboard();
  // Held until OnDismissed resets it; while it lasts, an expired bracket closes the dialog.
  _listening = ListenWhileHeld();
  _view->Configure({.DataSource = this, .Delegate = this});
}

// The board's answer holds this controller, so it arrives even after the dialog has gone; then
// there is no view to refresh, and the next opening starts from a board that is no longer loading.
void FlashTournamentLeaderboardViewController::LoadLeaderboard() {
  // Only a call that returns true puts the dialog in its loading state. On false, the first
  // refresh shows the rows that the board already has.
  if (_leaderboardManager->UpdateLeaderboard(
          Bind(this, &FlashTournamentLeaderboardViewController::OnLeaderboardLoaded), false))
    _isLoading = true;
}

// The flag has to fall before the refresh, or the view would take its loading branch again and
// show no teams.
void FlashTournamentLeaderboardViewController::OnLeaderboardLoaded() {
  _isLoading = false;
  Refresh();
}

// Listening ends first, so an expiring bracket can't dismiss the dialog a second time. The view is
// detached before the callback runs, so the caller finds the dialog already emptied.
void FlashTournamentLeaderboardViewController::OnDismissed() {
  _listening.Reset();
  DismissTeamViews();
  if (const auto view = std::exchange(_view, nullptr)) view->Dispose();
  if (_onDismissCallback) _onDismissCallback();
}

void FlashTournamentLeaderboardViewController::OnBracketExpired() {
  Dismiss();
}

// The views.

void FlashTournamentLeaderboardView::Describe(Fields<FlashTournamentLeaderboardView>& fields) {
  using V = FlashTournamentLeaderboardView;
  fields.Required("rightTeam", &V::_rightTeam);
  fields.Required("leftTeam", &V::_leftTeam);
  fields.Required("timerLabel", &V::_timerLabel);
  // When the template leaves this out, OnWake looks for the helper on the dialog's own object.
  fields.Optional("viewShowHideHelper", &V::_viewShowHideHelper);
  fields.Required("animatorAdapter", &V::_animatorAdapter);
  fields.Required("loadingContainer", &V::_loadingContainer);
  fields.Required("teamRewardItemViewList", &V::_teamRewardItemViewList);
  fields.Inherit<BracketLookParts>();
  fields.Optional("leftTeamHatImage", &V::_leftTeamHatImage);
  fields.Optional("rightTeamHatImage", &V::_rightTeamHatImage);
  fields.Method("OnClosePressed", &V::OnClosePressed);
}
REGISTER_TYPE(FlashTournamentLeaderboardView);

// The show event is what triggers the first refresh, so the subscription has to stand before the
// dialog is shown.
void FlashTournamentLeaderboardView::OnWake() {
  if (!_viewShowHideHelper) _viewShowHideHelper = GetComponent<UI::ViewShowHideHelper>();
  if (_viewShowHideHelper) _viewEvents = _viewShowHideHelper->Subscribe(this);
}

void FlashTournamentLeaderboardView::OnDestroy() {
  Dispose();
}

// Only stores the two references. The content waits for OnViewShowBegin, because Refresh turns
// away a dialog that isn't active yet.
void FlashTournamentLeaderboardView::Configure(const FlashTournamentLeaderboardViewConfig& config) {
  _dataSource = config.DataSource;
  _delegate = config.Delegate;
}

void FlashTournamentLeaderboardView::OnViewShowBegin(SceneObject&) {
  Refresh();
}

// Drops the references to the controller, after which refreshes and presses are ignored. It runs
// on dismissal and again on destruction, and the second time changes nothing.
void FlashTournamentLeaderboardView::Dispose() {
  _dataSource = nullptr;
  _delegate = nullptr;
}

void FlashTournamentLeaderboardView::Refresh() {
  // An inactive dialog is skipped and catches up in OnViewShowBegin, so a board that arrives early
  // isn't lost.
  if (!_dataSource || !_delegate || !Owner().IsActiveInHierarchy()) return;
  // The prize, the timer and the bracket's look don't wait for the board, so they are set ahead of
  // the loading check.
  _delegate->ConfigureTeamRewardItemViewList(*_teamRewardItemViewList);
  _timerLabel->SetupCountdown(_dataSource->RemainingTime());
  _loadingContainer->SetActive(_dataSource->IsLoading());
  const bool flash = _dataSource->IsFlashTournament();
  ShowBracketLook(flash);
  // The hats change as a pair: a template with just one of them keeps the picture it has.
  if (_leftTeamHatImage && _rightTeamHatImage) {
    const std::string hat = flash ? kFlashTournamentHatImage : kSuperTournamentHatImage;
    Core::SpriteBehaviourExtensions::AsyncLoadSprite(_leftTeamHatImage, hat);
    Core::SpriteBehaviourExtensions::AsyncLoadSprite(_rightTeamHatImage, hat);
  }
  // Old rows are taken down while the new board is on its way. OnLeaderboardLoaded brings the view
  // back here with the flag cleared.
  if (_dataSource->IsLoading()) {
    _delegate->DismissTeamViews();
    return;
  }
  _animatorAdapter->SetBool(kAnimatorBoolLeftIsWinning, _dataSource->LeftIsWinning());
  _delegate->PresentTeamViews(_leftTeam, _rightTeam);
}

// After Dispose there is no delegate, so a late press does nothing.
void FlashTournamentLeaderboardView::OnClosePressed() {
  if (_delegate) _delegate->HandleCloseButtonPressed();
}

void FlashTournamentLeaderboardTeamView::Describe(
    Fields<FlashTournamentLeaderboardTeamView>& fields) {
  using V = FlashTournamentLeaderboardTeamView;
  fields.Required("itemViewContainer", &V::_itemViewContainer);
  fields.Required("boundaryRect", &V::_boundaryRect);
  fields.Required("teamScoreLabel", &V::_teamScoreLabel);
  // Optional: without it a list simply isn't moved back to its start after layout.
  fields.Optional("scrollSpatialHandler", &V::_scrollSpatialHandler);
}
REGISTER_TYPE(FlashTournamentLeaderboardTeamView);

// Reads the total once and keeps no reference, so the label changes only when the team controller
// refreshes.
void FlashTournamentLeaderboardTeamView::Configure(
    const IFlashTournamentLeaderboardTeamViewDataSource& dataSource) {
  _teamScoreLabel->SetText(dataSource.TeamScore());
}

void FlashTournamentLeaderboardTeamView::ResetScrollPosition() {
  if (_scrollSpatialHandler) _scrollSpatialHandler->MoveToIndex(0, 0.0f, 0.0f, false);
}

void FlashTournamentLeaderboardItemView::Describe(
    Fields<FlashTournamentLeaderboardItemView>& fields) {
  using V = FlashTournamentLeaderboardItemView;
  fields.Required("animatorAdapter", &V::_animatorAdapter);
  fields.Optional("defaultProfileImageName", &V::_defaultProfileImageName);
  fields.Required("userNameLabel", &V::_userNameLabel);
  fields.Required("levelLabel", &V::_levelLabel);
  fields.Required("rankLabel", &V::_rankLabel);
  fields.Required("totalScoreLabel", &V::_totalScoreLabel);
  fields.Required("avatarImage", &V::_avatarImage);
  fields.Required("rankImage", &V::_rankImage);
  fields.Optional("rewardImage", &V::_rewardImage);
  fields.Required("rankLabelContainer", &V::_rankLabelContainer);
  fields.Required("rankImageContainer", &V::_rankImageContainer);
  fields.Optional("gameCustomizationHUDView", &V::_gameCustomizationHUDView);
  fields.Optional("flipButton", &V::_flipButton);
  fields.Optional("teamContainer", &V::_teamContainer);
  fields.Optional("superTeamContainer", &V::_superTeamContainer);
  fields.Optional("backScoreLabels", &V::_backScoreLabels);
  fields.Optional("rankSpriteNames", &V::_rankSpriteNames);
  fields.Optional("rewardSpriteNames", &V::_rewardSpriteNames);
  // Handed to the prefab loader when the row is dismissed.
  fields.Optional("objectPoolLimit", &V::_objectPoolLimit);
  fields.Method("OnRowPressed", &V::OnRowPressed);
  fields.Method("OnPrizePressed", &V::OnPrizePressed);
}
REGISTER_TYPE(FlashTournamentLeaderboardItemView);

// The texts and pictures come first and the looks second. The looks are presented here only, so a
// plain Refresh doesn't touch them.
void FlashTournamentLeaderboardItemView::Configure(
    const FlashTournamentLeaderboardItemViewConfig& config) {
  _dataSource = config.dataSource;
  _delegate = config.viewDelegate;
  Refresh();
  if (_delegate && _gameCustomizationHUDView)
    _delegate->PresentGameCustomizationHUDView(_gameCustomizationHUDView);
}

// Covers the rank and prize pictures. The profile picture has a handle of its own and is stopped
// separately.
void FlashTournamentLeaderboardItemView::StopLoads() {
  for (auto& load : _imageLoadHelpers) StopLoad(load);
  _imageLoadHelpers.clear();
}

// Stops every load before letting go, so no picture arrives for a row that has no data any more.
void FlashTournamentLeaderboardItemView::Clear() {
  StopLoads();
  StopLoad(_profileImageLoad);
  _dataSource = nullptr;
  _delegate = nullptr;
}

void FlashTournamentLeaderboardItemView::Refresh() {
  if (!_dataSource) return;
  // A refreshed row returns to its front, in the flag and in the animator alike, so that the next
  // press turns it the right way.
  _flipped = false;
  _animatorAdapter->SetBool(kAnimatorBoolFlipped, false);
  _animatorAdapter->SetTrigger(kAnimatorTriggerReset);

  // Stopped before the next one starts, or the former player's face could arrive last and stay.
  StopLoad(_profileImageLoad);
  _profileImageLoad = Core::SpriteBehaviourExtensions::AsyncLoadFBSprite(
      _avatarImage, _dataSource->FbUserId(), _defaultProfileImageName, "square");
  StopLoads();

  _userNameLabel->SetText(_dataSource->UserName());
  _levelLabel->SetText(_dataSource->UserLevel());
  _totalScoreLabel->SetText(_dataSource->UserScore());

  // Worked out wide: a served rank at the bottom of an int's range is below the first, as any
  // rank under 1 is, where one less wrapped round to past the last.
  const int64_t rankIndexWide = std::max<int64_t>(int64_t{_dataSource->UserRank()} - 1, 0);
  const size_t rankIndex = static_cast<size_t>(rankIndexWide);
  // With three rank pictures, ranks 1 to 3 give indexes 0 to 2 and show a picture, while rank 4
  // gives index 3 and shows its number as text. Exactly one of the two containers is active.
  const bool hasRankPicture = rankIndex < _rankSpriteNames.size();
  _rankImageContainer->SetActive(hasRankPicture);
  _rankLabelContainer->SetActive(!hasRankPicture);
  if (hasRankPicture) {
    _imageLoadHelpers.push_back(
        Core::SpriteBehaviourExtensions::AsyncLoadSprite(_rankImage, _rankSpriteNames[rankIndex]));
  } else {
    _rankLabel->SetText(_dataSource->UserRankText());
  }

  // Both containers must be in the template to be switched. A round limit shows the first and its
  // absence the second.
  if (_teamContainer && _superTeamContainer) {
    _teamContainer->SetActive(_dataSource->HasRoundLimit());
    _superTeamContainer->SetActive(!_dataSource->HasRoundLimit());
  }
  if (_rewardImage && !_rewardSpriteNames.empty()) {
    const int64_t last = static_cast<int64_t>(_rewardSpriteNames.size()) - 1;
    // Unlike the rank picture, the prize picture has no text to fall back on, so lower ranks share
    // the last one: with five names, rank 9 gives min(8, 4), which is 4.
    const auto index = static_cast<size_t>(std::min(rankIndexWide, last));
    _imageLoadHelpers.push_back(
        Core::SpriteBehaviourExtensions::AsyncLoadSprite(_rewardImage, _rewardSpriteNames[index]));
  }
  // Goes by the labels and not by the rounds: a label whose round has no score is set to an empty
  // text, which also wipes what an earlier row left there. Gaps in the list are skipped.
  for (size_t i = 0; i < _backScoreLabels.size(); ++i) {
    if (_backScoreLabels[i])
      _backScoreLabels[i]->SetText(_dataSource->GetRoundScore(static_cast<int>(i)));
  }
  // The button appears under the same condition that OnRowPressed checks, so it is never shown on
  // a row that won't turn.
  if (_flipButton) _flipButton->SetActive(_dataSource->HasRoundLimit());
}

void FlashTournamentLeaderboardItemView::OnRowPressed() {
  // Without a round limit the row has no back to turn to.
  if (!_dataSource || !_dataSource->HasRoundLimit()) return;
  // Two fingers on the row in one frame turn it once, not there and straight back.
  if (!_presses.First()) return;
  // The flag is the record of the side shown, and the animator merely follows it.
  _flipped = !_flipped;
  _animatorAdapter->SetBool(kAnimatorBoolFlipped, _flipped);
}

// The prizes open through the delegate, so a cleared row ignores the press.
void FlashTournamentLeaderboardItemView::OnPrizePressed() {
  if (_delegate) _delegate->HandlePrizeButtonPressed();
}

}  // namespace Tarnix::Game::Tournament
