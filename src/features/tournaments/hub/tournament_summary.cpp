/*
 * Runs the dialog shown after a match, from loading its data to clearing up. The controller reads
 * the tournament and leaderboard once in its constructor, then configures the view when the dialog
 * is created. The view pulls its texts and ranks, asks for the header when showing begins and
 * passes button presses back. The profile strip is fed by the same controller, row by row.
 * Dismissal clears both sides, as the view is pooled and must not hold on to a finished hub.
 */
#include "features/tournaments/hub/tournament_summary.h"

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "base/format.h"
#include "client/models/app_strings.h"
#include "core/routines/coroutine_helper.h"
#include "core/scene/game_object_extensions.h"
#include "core/text/string_utils.h"
#include "engine/authoring/fields.h"
#include "engine/ui/image.h"
#include "features/tournaments/data/tournament_leaderboard_manager.h"
#include "features/tournaments/hub/tournament_hub_header.h"
#include "game_data/currency/currency_cost.h"
#include "ui/back_button/android_back_behaviours.h"
#include "ui/text/font_controller.h"
#include "ui/views/view_manager.h"
#include "ui/views/view_owner.h"

namespace Tarnix::Game::Tournament {

namespace {

std::string Text(std::string_view key) {
  return Core::AppStrings::Instance()->StringForKey(key);
}

}  // namespace

// The view

void TournamentSummaryView::Describe(Fields<TournamentSummaryView>& fields) {
  fields.Optional("viewShowHideHelper", &TournamentSummaryView::_viewShowHideHelper);
  fields.Required("costLabel", &TournamentSummaryView::_costLabel);
  fields.Required("rewardedVideoButtonContainer",
                  &TournamentSummaryView::_rewardedVideoButtonContainer);
  fields.Required("rankFrameImages", &TournamentSummaryView::_rankFrameImages);
  fields.Required("rankFrameSpriteNames", &TournamentSummaryView::_rankFrameSpriteNames);
  fields.Required("playerProfileContainer", &TournamentSummaryView::_playerProfileContainer);
  fields.Required("playerRankLabel", &TournamentSummaryView::_playerRankLabel);
  fields.Required("playerLevelLabel", &TournamentSummaryView::_playerLevelLabel);
  fields.Required("playerAvatarImage", &TournamentSummaryView::_playerAvatarImage);
  fields.Inherit<TournamentAvatarParts>();
  fields.Required("headerViewManager", &TournamentSummaryView::_headerViewManager);
  fields.Method("OnReplayPressed", &TournamentSummaryView::OnReplayPressed);
  fields.Method("OnRewardedVideoPressed", &TournamentSummaryView::OnRewardedVideoPressed);
  fields.Method("OnClosePressed", &TournamentSummaryView::OnClosePressed);
}

void TournamentSummaryView::OnWake() {
  // The helper is optional in the design, and is passed on as it is, present or not. The
  // subscription is kept in a field so that OnDestroy can end it.
  _viewEvents = UI::HearShowHideHelper(*this, _viewShowHideHelper, this);
}

void TournamentSummaryView::OnDestroy() {
  _viewEvents.Reset();
}
REGISTER_TYPE(TournamentSummaryView);

void TournamentSummaryView::Configure(const TournamentSummaryViewConfig& config) {
  _viewDelegate = config.Delegate;
  const auto& data = config.DataSource;
  _costLabel->SetText(data->TournamentCost());
  _rewardedVideoButtonContainer->SetActive(data->ShowRewardedVideo());
  // A pooled view may still hold loads and sprite names from its last summary. Both lists are
  // emptied so that they line up with this pass.
  Core::ICoroutineHelperExtensions::ClearCoroutineHelpers(_frameSpriteLoads);
  _frameSpritesShown.clear();
  for (int index = 0; index < static_cast<int>(_rankFrameImages.size()); ++index) {
    const int rank = data->GetRank(index);
    // Ranks count from 1 and names from 0. With three names, rank 1 takes the first, while rank 5
    // is out of range and falls to the last name below. A rank of 0 or less ends there too.
    std::string sprite = rank >= 1 && rank <= static_cast<int>(_rankFrameSpriteNames.size())
                             ? _rankFrameSpriteNames[rank - 1]
                             : std::string();
    if (sprite.empty() && !_rankFrameSpriteNames.empty()) sprite = _rankFrameSpriteNames.back();
    _frameSpritesShown.push_back(sprite);
    _frameSpriteLoads.push_back(
        Core::SpriteBehaviourExtensions::AsyncLoadSprite(_rankFrameImages[index], sprite));
  }
  // When the profile is hidden its labels and picture are left alone, and no avatar is loaded for
  // it.
  const bool showPlayer = data->ShouldShowPlayerProfile();
  _playerProfileContainer->SetActive(showPlayer);
  if (showPlayer) {
    _playerRankLabel->SetText(data->PlayerRankLabel());
    _playerLevelLabel->SetText(data->PlayerLevelLabel());
    LoadAvatar(_playerAvatarImage, data->PlayerFBUserId(), "large");
  }
}

// The header needs the delegate that Configure stored; without one, no header is presented.
void TournamentSummaryView::OnViewShowBegin(SceneObject&) {
  if (_viewDelegate) _viewDelegate->PresentHeader(_headerViewManager);
}

// Clearing the delegate makes later button presses do nothing, since each handler tests it. It
// also releases the controller while the view waits in its pool.
void TournamentSummaryView::OnViewDismiss(SceneObject&) {
  StopAvatarDownload();
  _viewDelegate = nullptr;
}

void TournamentSummaryView::OnReplayPressed() {
  if (_viewDelegate) _viewDelegate->HandleReplayButtonPressed();
}
void TournamentSummaryView::OnRewardedVideoPressed() {
  if (_viewDelegate) _viewDelegate->HandleRewardedVideoButtonPressed();
}
void TournamentSummaryView::OnClosePressed() {
  if (_viewDelegate) _viewDelegate->HandleCloseButtonPressed();
}

// The controller

TournamentSummaryViewController::TournamentSummaryViewController(
    Ref<ITournamentHubHeaderViewControllerDataSource> headerDataSource,
    Ref<ITournamentHubHeaderViewControllerDelegate> headerDelegate, TournamentId tournamentId,
    bool showRewardedVideo, Delegate<void()> replayAction, Delegate<void()> watchVideoAction)
    : DialogPresenter(kPrefabName),
      _headerDataSource(std::move(headerDataSource)),
      _headerDelegate(std::move(headerDelegate)),
      _replayAction(replayAction ? std::move(replayAction) : Closure([] {})),
      _watchVideoAction(watchVideoAction ? std::move(watchVideoAction) : Closure([] {})),
      _showRewardedVideo(showRewardedVideo) {
  const auto manager = TournamentManagerFactory::GetManager();
  _tournamentData = manager->LoadTournamentDataById(tournamentId);
  _userTournamentData = manager->LoadUserTournamentDataByTournamentId(tournamentId);
  // An unknown tournament falls back to group 0, so the leaderboard lookups below still have an
  // argument.
  const int groupId = _tournamentData ? _tournamentData->TournamentGroupId() : 0;
  if (const auto leaderboards = TournamentLeaderboardManagerLocator::GetManager()) {
    _userLeaderboardData = leaderboards->GetCurrentLeaderboardPlayerData(groupId, false);
    _leaderboardData = leaderboards->GetCurrentLeaderboardForTournamentGroup(groupId, false);
  }
  // An empty entry stands in when the manager or the player's data is missing. The rank, level and
  // user id getters rely on this and use the pointer without a test.
  if (!_userLeaderboardData) _userLeaderboardData = New<UserTournamentLeaderboardData>();
}

TournamentSummaryViewController::~TournamentSummaryViewController() = default;

void TournamentSummaryViewController::Present(
    const Ref<TournamentSummaryViewController>& controller, UI::ViewPresentation type) {
  ViewPresenter::Present(controller, type);
}

void TournamentSummaryViewController::OnViewCreated(UI::ReusableDialog& dialog) {
  _view = dialog.GetComponent<TournamentSummaryView>();
  // A dialog without a usable view stops here: nothing is configured and no events are listened
  // for. The view is stored first because ConfigureAvatarImage reads the default picture's name
  // from it when the strip below is filled.
  if (!CameWith(_view)) return;
  _view->Configure({.Delegate = this, .DataSource = this});
  _listening = ListenWhileHeld();
  if (const auto strip = dialog.GetComponentInChildren<PlayerProfilesView>(Inactive::Include))
    strip->Configure({this, this});
}

// A reused view may already carry the behaviour, so it is fetched before one is added, and its
// callback is set for this controller.
void TournamentSummaryViewController::BindBackButton(UI::ViewOwner& view) {
  Core::ComponentExtensions::GetOrAddComponent<UI::AndroidBackButtonCallbackBehaviour>(view)
      ->SetCallback(BindWeak(this, &TournamentSummaryViewController::Dismiss));
}

void TournamentSummaryViewController::OnDismissed() {
  // Listening ends first, so an expiry event can't dismiss a dialog that is already being cleared.
  _listening.Reset();
  if (const auto header = std::exchange(_header, nullptr)) header->Dispose();
  _view = nullptr;
  Core::ICoroutineHelperExtensions::ClearCoroutineHelpers(_avatarDownloads);
  // Its view waits in its pool for the next summary: it keeps nothing of this one's hub through it.
  _headerDataSource = nullptr;
  _headerDelegate = nullptr;
  _replayAction = Closure([] {});
  _watchVideoAction = Closure([] {});
}

void TournamentSummaryViewController::AttachToEvents() {
  Listen<Events::TournamentExpiredEvent>(this);
}

void TournamentSummaryViewController::OnEventReceived(const Events::TournamentExpiredEvent& event) {
  const auto& ids = event.ExpiredTournamentIds();
  // Only the first id decides. A flash tournament in that place leaves the dialog open; any other
  // kind, or an empty list, closes it.
  if (ids.empty() || !ids.front().IsFlashTournament()) Dismiss();
}

// The price comes from a schedule, looked up by the player's current match number, so it can
// differ from match to match. If either record is missing, or the schedule has no value, the label
// is empty.
std::string TournamentSummaryViewController::TournamentCost() const {
  if (!_tournamentData || !_userTournamentData) return {};
  const auto cost =
      _tournamentData->CostSchedule().GetCurrentValue(_userTournamentData->CurrentMatchNumber());
  return cost ? Currency::GetSingularFormattedAmountString(*cost, "n0") : std::string();
}

// Rows beyond the loaded leaderboard are numbered by position: with two entries, index 2 gives
// rank 3. Within the list the entry's own rank is used, which may differ from its position.
int TournamentSummaryViewController::GetRank(int index) const {
  return index >= 0 && index < static_cast<int>(_leaderboardData.size())
             ? _leaderboardData[index]->Rank()
             : index + 1;
}

bool TournamentSummaryViewController::ShouldShowPlayerProfile() const {
  // Rank 3 hides the separate profile and rank 4 shows it.
  return _userLeaderboardData->Rank() > 3;
}

std::string TournamentSummaryViewController::PlayerLevelLabel() const {
  return FormatRuntime(Text("GENERAL_TEXT:LEVEL_SHORT_FORMAT"), _userLeaderboardData->UserLevel());
}

std::string TournamentSummaryViewController::PlayerRankLabel() const {
  return Core::StringUtils::GetOrdinalNumber(_userLeaderboardData->Rank());
}

std::string TournamentSummaryViewController::PlayerFBUserId() const {
  return _userLeaderboardData->FbUserId();
}

void TournamentSummaryViewController::HandleReplayButtonPressed() {
  // The action must run before Dismiss, because OnDismissed replaces it with an empty closure. The
  // video button keeps the same order.
  _replayAction();
  Dismiss();
}

void TournamentSummaryViewController::HandleRewardedVideoButtonPressed() {
  _watchVideoAction();
  Dismiss();
}

void TournamentSummaryViewController::PresentHeader(const Ref<UI::ViewManager>& viewManager) {
  // Showing can begin more than once, so the earlier header is disposed of before a new one is
  // made, and at most one is held.
  if (const auto header = std::exchange(_header, nullptr)) header->Dispose();
  auto header = New<TournamentHubHeaderViewController>(
      viewManager, TournamentHubHeaderViewController::kSummaryHeaderName, _headerDataSource,
      _headerDelegate);
  TournamentHubHeaderViewController::Present(header);
  _header = header;
}

// A row without a leaderboard entry gets an empty badge text, though ShouldShowBadge still answers
// true for it.
std::string TournamentSummaryViewController::GetBadgeText(int index) const {
  if (index < 0 || index >= static_cast<int>(_leaderboardData.size())) return {};
  return FormatRuntime(Text("GENERAL_TEXT:LEVEL_SHORT_FORMAT"),
                       _leaderboardData[index]->UserLevel());
}

std::string TournamentSummaryViewController::GetName(int index) const {
  if (index < 0 || index >= static_cast<int>(_leaderboardData.size())) return {};
  const auto& entry = _leaderboardData[index];
  // The player's own row shows a localized word in place of the display name.
  return entry->IsPlayer() ? Text("GENERAL_TEXT:ME") : entry->DisplayName();
}

// A row without an entry still starts a load, with an empty user id and the view's default picture
// name. The download is kept in a list that OnDismissed clears, so it doesn't outlast the dialog.
void TournamentSummaryViewController::ConfigureAvatarImage(const Ref<Image>& image, int index) {
  const std::string fbuid = index >= 0 && index < static_cast<int>(_leaderboardData.size())
                                ? _leaderboardData[index]->FbUserId()
                                : std::string();
  _avatarDownloads.push_back(Core::SpriteBehaviourExtensions::AsyncLoadFBSprite(
      image, fbuid, _view ? _view->DefaultTournamentAvatarImageName() : std::string(), "large"));
}

}  // namespace Tarnix::Game::Tournament
