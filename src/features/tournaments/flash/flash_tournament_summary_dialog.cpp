/*
 * Shows the end of a flash match and offers a replay or a rewarded video. The controller loads the
 * room, the player's room data and the player's board row when it is built, then serves the view
 * as both its data source and its delegate. Once the dialog exists, the view fills its labels,
 * counts the team score up from 0 and then fires the won or lost trigger; the header waits for the
 * show event. The buttons, the back key and the bracket's expiry all end in Dismiss, after which
 * both sides drop their refs to each other.
 */
#include "features/tournaments/flash/flash_tournament_summary_dialog.h"

#include "base/format.h"
#include "core/scene/game_object_extensions.h"
#include "core/text/string_utils.h"
#include "engine/animation/animator.h"
#include "engine/authoring/fields.h"
#include "engine/ui/image.h"
#include "features/economy/rewards/reward_item_view_list.h"
#include "features/social/facebook_manager.h"
#include "features/tournaments/hub/tournament_hub_header.h"
#include "game_data/app_shared_strings.h"
#include "game_data/currency/currency_cost.h"
#include "game_data/currency/reward.h"
#include "ui/animation/animator_state_machine_adapter.h"
#include "ui/back_button/android_back_behaviours.h"
#include "ui/text/font_controller.h"
#include "ui/views/dialog.h"
#include "ui/views/view_manager.h"
#include "ui/views/view_show_hide_helper.h"

namespace Tarnix::Game::Tournament {

using Events::EventManager;

namespace {

constexpr char kPrefabName[] = "flash_tournament_final_rank_dialog";
constexpr char kHeaderPrefabName[] = "flash_summary_header_canvas";

// Swaps an empty callback for one that does nothing, so that the button handlers can call theirs
// without a test.
Delegate<void()> OrNothing(Delegate<void()> callback) {
  return callback ? std::move(callback) : Delegate<void()>(Closure([] {}));
}

}  // namespace

FlashTournamentSummaryViewController::FlashTournamentSummaryViewController(
    Ref<ITournamentHubHeaderViewControllerDataSource> headerViewDataSource,
    Ref<ITournamentHubHeaderViewControllerDelegate> headerViewDelegate, TournamentId tournamentId,
    bool showRewardedVideo, Delegate<void()> replayTournamentCallback,
    Delegate<void()> watchRewardedVideoCallback)
    : DialogPresenter(kPrefabName),
      _headerViewDataSource(std::move(headerViewDataSource)),
      _headerViewDelegate(std::move(headerViewDelegate)),
      _replayTournamentCallback(OrNothing(std::move(replayTournamentCallback))),
      _watchRewardedVideoCallback(OrNothing(std::move(watchRewardedVideoCallback))),
      _showRewardedVideo(showRewardedVideo) {
  // Either load may find nothing. Null objects then stand in, so that the getters below can read
  // both without a check.
  const auto router = TournamentManagerFactory::GetManager();
  _tournamentData = router->LoadTournamentDataById(tournamentId);
  if (!_tournamentData) _tournamentData = NullTournamentRoom::Instance();
  _userTournamentData = router->LoadUserTournamentDataByTournamentId(tournamentId);
  if (!_userTournamentData) _userTournamentData = NullUserTournamentRoomData::Instance();
  // The row is taken once, here. A board that arrives later builds new rows, so the rank and level
  // come from this row while the team scores are read from the board of the moment. A bracket
  // without a row gives the null row, with rank 0 and level 0.
  _userLeaderboardData =
      FlashTournamentLeaderboardManagerLocator::GetManager()->GetUserLeaderboardData(
          tournamentId.FlashBracketId());
}

void FlashTournamentSummaryViewController::Present(
    const Ref<FlashTournamentSummaryViewController>& controller, UI::ViewPresentation mode) {
  ViewPresenter::Present(controller, mode);
}

void FlashTournamentSummaryViewController::Dismiss() {
  ViewPresenter::Dismiss();
}

void FlashTournamentSummaryViewController::BindBackButton(UI::ViewOwner& view) {
  // Bound weakly, so that the component left on the view doesn't keep this controller alive.
  Core::ComponentExtensions::GetOrAddComponent<UI::AndroidBackButtonCallbackBehaviour>(view)
      ->SetCallback(BindWeak(this, &FlashTournamentSummaryViewController::Dismiss));
}

int FlashTournamentSummaryViewController::BracketId() const {
  return _tournamentData->GetTournamentId().FlashBracketId();
}

std::string FlashTournamentSummaryViewController::ReplayCostAmount() const {
  // The schedule is read at the player's current match number, so the price can differ from one
  // match to the next. Without a cost the label is left blank.
  const auto cost =
      _tournamentData->CostSchedule().GetCurrentValue(_userTournamentData->CurrentMatchNumber());
  if (!cost) return {};
  return Currency::ICurrencyCostExtensions::GetSingularFormattedAmountString(*cost, "n0");
}

int FlashTournamentSummaryViewController::UserTeamScore() const {
  const auto board = FlashTournamentLeaderboardManagerLocator::GetManager();
  return board->GetTotalScoreForTeam(BracketId(), board->GetUserTeamId(BracketId()));
}

bool FlashTournamentSummaryViewController::IsUserTeamWinning() const {
  const auto board = FlashTournamentLeaderboardManagerLocator::GetManager();
  // A tie counts as winning, because the board names the other team only when its total is
  // strictly higher: 250 against 250 gives true, 250 against 251 false.
  return board->GetUserTeamId(BracketId()) == board->GetWinningTeamId(BracketId());
}

std::string FlashTournamentSummaryViewController::UserPlacementLabel() const {
  return Core::StringUtils::GetOrdinalNumber(_userLeaderboardData->Rank());
}

std::string FlashTournamentSummaryViewController::UserLevelLabel() const {
  return FormatRuntime(AppSharedStrings::GeneralLevelShortFormatCapitalized(),
                       _userLeaderboardData->UserLevel());
}

// The hub's action comes first, so that it runs before this starts to hide.
void FlashTournamentSummaryViewController::HandlePurchaseReplayButtonPressed() {
  _replayTournamentCallback();
  // Dismissal swaps both callbacks for ones that do nothing, which is another reason to run the
  // action before it.
  Dismiss();
}

void FlashTournamentSummaryViewController::HandleRewardedVideoButtonPressed() {
  _watchRewardedVideoCallback();
  Dismiss();
}

void FlashTournamentSummaryViewController::PresentHeader(const Ref<UI::ViewManager>& viewManager) {
  // The field is emptied before the old header is disposed of, so two headers are never held at
  // once. Without a view manager the old one still goes and none replaces it.
  if (const auto header = std::exchange(_hubHeaderDisposable, nullptr)) header->Dispose();
  if (!viewManager) return;
  auto header = New<TournamentHubHeaderViewController>(viewManager, kHeaderPrefabName,
                                                       _headerViewDataSource, _headerViewDelegate);
  TournamentHubHeaderViewController::Present(header);
  // Kept so that the next PresentHeader or OnDismissed can dispose of it.
  _hubHeaderDisposable = header;
}

// The grand prize first, then what the player's current rank would earn.
void FlashTournamentSummaryViewController::ConfigureRewardItemViewList(
    Game::RewardItemViewList& list) {
  // A copy, because the rank's rewards are appended to it and the room's own list must stay as it
  // is. A rank that earns nothing leaves just the grand prize.
  Rewards::RewardList rewards = _tournamentData->GrandPrizeReward();
  if (const auto forRank = _tournamentData->RewardForPosition(_userLeaderboardData->Rank()))
    rewards.insert(rewards.end(), forRank->begin(), forRank->end());
  list.Configure(
      Game::RewardItemViewDataSource::MakeListFromRewards(Rewards::CombineRewards(rewards)));
}

void FlashTournamentSummaryViewController::OnViewCreated(UI::ReusableDialog& dialog) {
  _view = dialog.GetComponent<FlashTournamentSummaryView>();
  if (!CameWith(_view)) return;
  // The view now holds refs to this controller while the controller holds the view. The cycle is
  // broken on dismissal, by OnViewDismiss on the view's side and OnDismissed on this one.
  _view->Configure({.dataSource = this, .viewDelegate = this});
  _listening = ListenWhileHeld();
}

void FlashTournamentSummaryViewController::OnDismissed() {
  // Reset first, so that a bracket that expires during the teardown can't call Dismiss again.
  _listening.Reset();
  if (const auto header = std::exchange(_hubHeaderDisposable, nullptr)) header->Dispose();
  _view = nullptr;
  // Its view waits in its pool for the next summary: it keeps nothing of this one's hub through it.
  _headerViewDataSource = nullptr;
  _headerViewDelegate = nullptr;
  // Replacing the callbacks releases whatever they captured, and a late press still finds
  // something it can call.
  _replayTournamentCallback = OrNothing(nullptr);
  _watchRewardedVideoCallback = OrNothing(nullptr);
}

// Closes without running the replay or the video action.
void FlashTournamentSummaryViewController::OnBracketExpired() {
  Dismiss();
}

// Ties names in the template to fields and to the two button methods, so a name changed here must
// change there too. Of the fields named here only the show and hide helper may be missing, since
// OnWake then looks for one beside this component.
void FlashTournamentSummaryView::Describe(Fields<FlashTournamentSummaryView>& fields) {
  using V = FlashTournamentSummaryView;
  fields.Required("replayCostLabel", &V::_replayCostLabel);
  fields.Required("userPlacementLabel", &V::_userPlacementLabel);
  fields.Required("userLevelLabel", &V::_userLevelLabel);
  fields.Required("rewardedVideoButtonContainer", &V::_rewardedVideoButtonContainer);
  fields.Required("animatorAdapter", &V::_animatorAdapter);
  fields.Optional("viewShowHideHelper", &V::_viewShowHideHelper);
  fields.Inherit<TournamentAvatarParts>();
  fields.Required("headerViewManager", &V::_headerViewManager);
  fields.Required("facebookProfileImage", &V::_facebookProfileImage);
  fields.Inherit<SummaryScoreParts>();
  fields.Method("OnReplayPressed", &V::OnReplayPressed);
  fields.Method("OnRewardedVideoPressed", &V::OnRewardedVideoPressed);
}
REGISTER_TYPE(FlashTournamentSummaryView);

void FlashTournamentSummaryView::OnWake() {
  if (!_viewShowHideHelper) _viewShowHideHelper = GetComponent<UI::ViewShowHideHelper>();
  // Without a helper neither the show nor the dismiss event arrives, so no header is presented and
  // the refs to the controller aren't dropped by OnViewDismiss.
  if (_viewShowHideHelper) _viewEvents = _viewShowHideHelper->Subscribe(this);
}

void FlashTournamentSummaryView::OnDestroy() {
  // The picture asked for in Configure may still be on its way when the view is destroyed.
  StopAvatarDownload();
}

void FlashTournamentSummaryView::Configure(const FlashTournamentSummaryViewConfig& config) {
  _delegate = config.viewDelegate;
  _dataSource = config.dataSource;
  if (!_dataSource || !_delegate) return;
  _userPlacementLabel->SetText(_dataSource->UserPlacementLabel());
  _userLevelLabel->SetText(_dataSource->UserLevelLabel());
  // The count is set up before it is played. Its end calls OnScoreTweenComplete, so the result
  // animation starts only after the total has been counted up.
  PrepareScoreCount(0, _dataSource->UserTeamScore());
  PlayScoreCount(Bind(this, &FlashTournamentSummaryView::OnScoreTweenComplete));
  _replayCostLabel->SetText(_dataSource->ReplayCostAmount());
  _rewardedVideoButtonContainer->SetActive(_dataSource->ShowRewardedVideo());
  _delegate->ConfigureRewardItemViewList(*_userRewardList);
  LoadAvatar(_facebookProfileImage, Social::FacebookManager::Instance()->GetMyUserId(), "normal");
}

void FlashTournamentSummaryView::OnScoreTweenComplete() {
  // The dialog may be dismissed while the score is still counting; there is then no result left to
  // ask for.
  if (!_dataSource) return;
  _animatorAdapter->SetTrigger(_dataSource->IsUserTeamWinning() ? kAnimatorTriggerYourTeamWon
                                                                : kAnimatorTriggerYourTeamLost);
}

void FlashTournamentSummaryView::OnViewShowBegin(SceneObject&) {
  if (_delegate) _delegate->PresentHeader(_headerViewManager);
}

void FlashTournamentSummaryView::OnViewDismiss(SceneObject&) {
  // From here on the buttons, the score callback and the show event find nothing to call, until
  // Configure sets both refs again.
  _delegate = nullptr;
  _dataSource = nullptr;
}

void FlashTournamentSummaryView::OnReplayPressed() {
  if (_delegate) _delegate->HandlePurchaseReplayButtonPressed();
}

void FlashTournamentSummaryView::OnRewardedVideoPressed() {
  if (_delegate) _delegate->HandleRewardedVideoButtonPressed();
}

}  // namespace Tarnix::Game::Tournament
