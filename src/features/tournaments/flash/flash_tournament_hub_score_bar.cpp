/*
 * Runs the two-team bar of the hub, from the board's numbers to the view on screen. The controller
 * finds or creates the view, configures it with a data source and a delegate, and only then shows
 * it, since the show event already reads the data source. The view pulls its texts on Refresh and
 * plays the leader's animation when it begins to show or the lead changes. Because a bar can be
 * reused by a later controller, letting go is tied to the delegate that configured it. Loads and
 * waits are held as handles and stopped on the way out.
 */
#include "features/tournaments/flash/flash_tournament_hub_score_bar.h"

#include <algorithm>

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "base/format.h"
#include "core/routines/coroutine_helper.h"
#include "core/text/string_utils.h"
#include "engine/animation/animator.h"
#include "engine/authoring/fields.h"
#include "engine/ui/image.h"
#include "features/cosmetics/game_customization_manager.h"
#include "features/cosmetics/hud/game_customization_hud_view.h"
#include "features/social/facebook_manager.h"
#include "features/tournaments/dialogs/tournament_reward_dialogs.h"
#include "ui/text/font_controller.h"
#include "ui/views/view_manager.h"
#include "ui/views/view_manager_extensions.h"
#include "ui/views/view_owner.h"
#include "ui/views/view_show_hide_helper.h"

namespace Tarnix::Game::Tournament {

namespace {

// A missing bar, or one without a show and hide helper, counts as not hiding, so ShowView goes
// straight on.
bool IsHiding(const Ref<SceneObject>& bar) {
  const auto helper = bar ? bar->GetComponent<UI::ViewShowHideHelper>() : nullptr;
  return helper && helper->CurrentState() == UI::ViewState::ViewStateHiding;
}

// Checks once per frame and ends at once if the bar isn't hiding. The reference is taken by value
// so that it lives in the coroutine's frame across the waits.
Routine WaitUntilHidden(Ref<SceneObject> bar) {
  while (IsHiding(bar)) co_await NextFrame();
}

}  // namespace

// A null board is replaced by the null manager here, so the getters below call it unchecked.
FlashTournamentHubScoreBarViewDataSource::FlashTournamentHubScoreBarViewDataSource(
    int bracketId, Ref<IFlashTournamentLeaderboardManager> leaderboardManager)
    : _bracketId(bracketId),
      _leaderboardManager(leaderboardManager ? std::move(leaderboardManager)
                                             : NullFlashTournamentLeaderboardManager::Instance()) {}

int FlashTournamentHubScoreBarViewDataSource::UserRank() const {
  return _leaderboardManager->GetUserLeaderboardData(_bracketId)->Rank();
}

std::string FlashTournamentHubScoreBarViewDataSource::UserRankText() const {
  return Core::StringUtils::GetOrdinalNumber(UserRank());
}

// The teams' totals, as plain numbers without separators.
std::string FlashTournamentHubScoreBarViewDataSource::UserTeamScoreText() const {
  return ToText(_leaderboardManager->GetTotalScoreForTeam(
      _bracketId, _leaderboardManager->GetUserTeamId(_bracketId)));
}

std::string FlashTournamentHubScoreBarViewDataSource::OtherTeamScoreText() const {
  return ToText(_leaderboardManager->GetTotalScoreForTeam(
      _bracketId, _leaderboardManager->GetOtherTeamId(_bracketId)));
}

// A winning id other than the user's team's gives false, and the view then plays the right side's
// animation.
bool FlashTournamentHubScoreBarViewDataSource::IsUserTeamWinning() const {
  return _leaderboardManager->GetUserTeamId(_bracketId) ==
         _leaderboardManager->GetWinningTeamId(_bracketId);
}

FlashTournamentHubScoreBarViewDelegate::FlashTournamentHubScoreBarViewDelegate(
    int bracketId, Ref<ITournamentRoomData> tournamentData,
    Ref<IFlashTournamentLeaderboardManager> leaderboardManager)
    : _bracketId(bracketId),
      _tournamentData(std::move(tournamentData)),
      _leaderboardManager(leaderboardManager ? std::move(leaderboardManager)
                                             : NullFlashTournamentLeaderboardManager::Instance()) {}

// The rank is read at the press, not when the bar was configured, so the dialog opens from the
// board's present rank.
void FlashTournamentHubScoreBarViewDelegate::HandleTeamPrizeButtonPressed() {
  FlashTournamentRankRewardsViewController::Present(
      New<FlashTournamentRankRewardsViewController>(
          _leaderboardManager->GetUserLeaderboardData(_bracketId)->Rank(), _tournamentData),
      UI::ViewPresentation::Immediate);
}

void FlashTournamentHubScoreBarViewDelegate::ConfigureAvatarImage(
    const Ref<Image>& avatarImage, const std::string& defaultImageName) {
  // Stops the download still running from the previous refresh, so that two never compete for the
  // same image.
  HandleViewDismissed();
  _avatarDownload = Core::SpriteBehaviourExtensions::AsyncLoadFBSprite(
      avatarImage, Social::FacebookManager::Instance()->GetMyUserId(), defaultImageName, "normal");
}

// Also serves as the plain stop for ConfigureAvatarImage. The handle is emptied before Stop, so a
// repeated call finds nothing to do.
void FlashTournamentHubScoreBarViewDelegate::HandleViewDismissed() {
  if (const auto download = std::exchange(_avatarDownload, nullptr)) download->Stop();
}

FlashTournamentHubScoreBarViewController::FlashTournamentHubScoreBarViewController(
    Ref<UI::ViewManager> viewManager, Ref<IFlashTournamentHubScoreBarViewDataSource> dataSource,
    Ref<IFlashTournamentHubScoreBarViewDelegate> viewDelegate)
    : _viewManager(std::move(viewManager)),
      _viewDataSource(std::move(dataSource)),
      _viewDelegate(std::move(viewDelegate)),
      _looks(New<GameCustomization::GameCustomizationHUDViewController>(
          New<GameCustomization::UserGameCustomizationHUDViewControllerDelegate>())) {
  // The badge only shows the looks: the hub opens nothing over itself from the face.
  _looks->answersPresses = false;
}

// Clears the dismissed mark first, so a controller that was dismissed can be shown again. Without
// a view manager it does nothing.
void FlashTournamentHubScoreBarViewController::ShowView() {
  if (!_viewManager) return;
  _dismissed = false;
  // The bar put up before may still be on its way out. Shown again now, its hide would still end
  // afterwards and put it away, leaving the hub without one: take it once it has gone.
  if (const Ref<SceneObject> hiding = _viewManager->GetChildInstance(kPrefabName);
      IsHiding(hiding)) {
    // Keeps the handle so that Dismiss can end the wait; otherwise a bar could come up after its
    // hub has closed.
    _waitForHiddenBar = Core::CoroutineHelper::StartCoroutine(WaitUntilHidden(hiding),
                                                              Bind(this, [this](bool stopped) {
                                                                // The handle goes first, since ShowView may start
                                                                // another wait and store its own handle here.
                                                                _waitForHiddenBar = nullptr;
                                                                if (!stopped && !_dismissed)
                                                                  ShowView();
                                                              }));
    return;
  }
  // Looks for a bar under the same name before creating one, which is why a view may arrive with
  // the state of an earlier bracket and has to be configured anew.
  UI::ViewManagerExtensions::FindReuseOrCreate<UI::ReusableView>(
      _viewManager, kPrefabName,
      Bind(this, &FlashTournamentHubScoreBarViewController::OnViewReady));
}

void FlashTournamentHubScoreBarViewController::OnViewReady(UI::ReusableView& view) {
  if (!view.GetComponent<FlashTournamentHubScoreBarView>()) {
    // Bare, it would stand empty where it shows and then wait in its pool for the next one.
    view.HideAsBare("The teams' bar", kPrefabName);
    return;
  }
  // Dismissed while it loaded: it shows no more, and the bar asked for next may have it by now,
  // configured for itself.
  if (_dismissed) return view.HideUnlessTaken();
  // From here on Dismiss can hide the view; before this it can only leave its mark for the check
  // above.
  _reusableView = &view;
  _view = view.GetComponent<FlashTournamentHubScoreBarView>();
  if (_view) _view->Configure({.dataSource = _viewDataSource, .viewDelegate = _viewDelegate});
  // Where the looks aren't there to show, as in a game without them, the face stays bare.
  if (_view && _view->Looks() && GameCustomization::GameCustomizationManagerLocator::GetManager()) {
    _looks->Configure(_view->Looks());
    _looks->Present();
    _looks->Refresh();
  }
  // Subscribed before Show, so that a dismissal right after it still reaches OnViewDismiss.
  _viewEvents = view.SubscribeToViewEvents(this);
  view.Show();
}

// Does nothing while the view is loading; Configure fills it in when it arrives.
void FlashTournamentHubScoreBarViewController::Refresh() {
  if (_view) _view->Refresh();
}

// May come before, during or after loading, so each step copes with a part that isn't there. The
// mark has to be set before the wait is stopped, as the wait's callback reads it.
void FlashTournamentHubScoreBarViewController::Dismiss() {
  _dismissed = true;
  if (const auto wait = std::exchange(_waitForHiddenBar, nullptr)) wait->Stop();
  if (_reusableView) _reusableView->Hide();
  // A hub that closes with its bar parks the bar before its own hide can end: it lets go now.
  if (_view) _view->Release(_viewDelegate.Get());
  _looks->Dismiss();
}

// Reached when the view itself goes, which may be after Dismiss has already released it. The steps
// are repeated here for a view that goes without Dismiss, and Release ignores a bar that has a new
// delegate.
void FlashTournamentHubScoreBarViewController::OnViewDismiss(SceneObject&) {
  if (_viewDelegate) _viewDelegate->HandleViewDismissed();
  _reusableView = nullptr;
  _viewEvents.Reset();
  if (const auto view = std::exchange(_view, nullptr)) view->Release(_viewDelegate.Get());
  _looks->Dismiss();
}

void FlashTournamentHubScoreBarView::Describe(Fields<FlashTournamentHubScoreBarView>& fields) {
  using V = FlashTournamentHubScoreBarView;
  fields.Required("animator", &V::_animator);
  // May be left out of the template: OnWake then looks for the helper on the bar's own object.
  fields.Optional("viewShowHideHelper", &V::_viewShowHideHelper);
  fields.Required("userTeamScoreLabel", &V::_userTeamScoreLabel);
  fields.Required("otherTeamScoreLabel", &V::_otherTeamScoreLabel);
  fields.Required("rankLabel", &V::_rankLabel);
  fields.Required("avatarImage", &V::_avatarImage);
  fields.Optional("gameCustomizationHUDView", &V::_looks);
  fields.Required("rewardImage", &V::_rewardImage);
  // Listed from the first rank down. With no names, Refresh leaves the prize picture as the
  // template has it.
  fields.Optional("rewardSpriteNames", &V::_rewardSpriteNames);
  fields.Inherit<TournamentAvatarParts>();
  fields.Method("OnTeamPrizePressed", &V::OnTeamPrizePressed);
}
REGISTER_TYPE(FlashTournamentHubScoreBarView);

// Without a helper the show event never comes, and then the leader's animation isn't started.
void FlashTournamentHubScoreBarView::OnWake() {
  if (!_viewShowHideHelper) _viewShowHideHelper = GetComponent<UI::ViewShowHideHelper>();
  if (_viewShowHideHelper) _viewEvents = _viewShowHideHelper->Subscribe(this);
}

void FlashTournamentHubScoreBarView::OnDestroy() {
  if (const auto load = std::exchange(_rewardSpriteLoad, nullptr)) load->Stop();
}

// Refresh fills the texts and pictures but leaves the leader alone, because _userTeamShownWinning
// is still empty until the bar begins to show.
void FlashTournamentHubScoreBarView::Configure(const FlashTournamentHubScoreBarViewConfig& config) {
  _dataSource = config.dataSource;
  _delegate = config.viewDelegate;
  Refresh();
}

void FlashTournamentHubScoreBarView::Release(
    const IFlashTournamentHubScoreBarViewDelegate* viewDelegate) {
  // The bar may have been configured by another controller in the meantime. Only the delegate it
  // now holds can release it, so a late dismissal doesn't empty the new owner's bar.
  if (_delegate.Get() != viewDelegate) return;
  if (const auto load = std::exchange(_rewardSpriteLoad, nullptr)) load->Stop();
  _dataSource = nullptr;
  _delegate = nullptr;
  // Forgets the last leader, so that configuring for the next bracket doesn't set off an animation
  // before that bar is shown.
  _userTeamShownWinning.reset();
}

// Needs both the data source and the delegate, so a released bar ignores the call.
void FlashTournamentHubScoreBarView::Refresh() {
  if (!_dataSource || !_delegate) return;
  _rankLabel->SetText(_dataSource->UserRankText());
  _userTeamScoreLabel->SetText(_dataSource->UserTeamScoreText());
  _otherTeamScoreLabel->SetText(_dataSource->OtherTeamScoreText());
  // Ends the earlier picture's load first, or it could finish last and cover the new prize.
  if (const auto load = std::exchange(_rewardSpriteLoad, nullptr)) load->Stop();
  if (!_rewardSpriteNames.empty()) {
    // The server's rank, in 64 bits: the lowest one shows the first picture, not the last.
    const int64_t last = std::ssize(_rewardSpriteNames) - 1;
    // With five pictures, rank 1 gives index 0, rank 9 gives 8 and is held to 4, and rank 0 gives
    // -1 and is held to 0.
    const auto index =
        static_cast<size_t>(std::clamp<int64_t>(int64_t{_dataSource->UserRank()} - 1, 0, last));
    _rewardSpriteLoad = Core::SpriteBehaviourExtensions::AsyncLoadSprite(
        _rewardImage, _rewardSpriteNames[index], nullptr, true, true);
  }
  _delegate->ConfigureAvatarImage(_avatarImage, _defaultTournamentAvatarImageName);
  // A fresh board may hand the lead to the other team while the bar is in sight: the crown
  // moves with it, and stays put (without playing again) when the lead holds.
  if (_userTeamShownWinning && *_userTeamShownWinning != _dataSource->IsUserTeamWinning())
    ShowLeader();
}

// The animation is started here rather than in Configure, so it begins with the bar's appearance.
void FlashTournamentHubScoreBarView::OnViewShowBegin(SceneObject&) {
  if (!_dataSource) return;
  ShowLeader();
}

// Records the side before triggering, which is what lets Refresh tell a changed lead from one that
// holds. Callers make sure there is a data source.
void FlashTournamentHubScoreBarView::ShowLeader() {
  const bool userTeamWinning = _dataSource->IsUserTeamWinning();
  _userTeamShownWinning = userTeamWinning;
  _animator->SetTrigger(userTeamWinning ? kAnimationLeftWinningName : kAnimationRightWinningName);
}

// A press on a bar already released is ignored, as it has no delegate.
void FlashTournamentHubScoreBarView::OnTeamPrizePressed() {
  if (_delegate) _delegate->HandleTeamPrizeButtonPressed();
}

}  // namespace Tarnix::Game::Tournament
