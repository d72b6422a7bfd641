/*
 * Puts a tournament panel on a lobby's HUD and fills it with the data of one room's tournament.
 * The controller looks that tournament up once, when it is built; ShowView then finds a view
 * manager and requests a panel, and OnViewReady passes the controller to the panel as its data
 * source. The panel's Configure pulls its values through that interface, and the rank, avatar and
 * reward answers are read afresh from the managers at each call. A dismissal can come while the
 * panel is still loading, so a flag carries it over to OnViewReady.
 */
#include "features/tournaments/lobby/tournament_lobby_view_controller.h"

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "base/format.h"
#include "core/text/string_utils.h"
#include "core/time/time_utils.h"
#include "engine/authoring/fields.h"
#include "engine/ui/image.h"
#include "features/tournaments/data/tournament_leaderboard_manager.h"
#include "ui/text/countdown_label.h"
#include "ui/text/font_controller.h"
#include "ui/views/view_manager.h"
#include "ui/views/view_manager_extensions.h"
#include "ui/views/view_owner.h"
#include "ui/views/view_show_hide_helper.h"

namespace Tarnix::Game::Tournament {

using UI::ReusableView;

namespace {

// Gives an empty board while there is no leaderboard manager, so callers must check an index
// against the size before using it.
TournamentLeaderboardRows BoardOf(int groupId) {
  const auto leaderboards = TournamentLeaderboardManagerLocator::GetManager();
  return leaderboards ? leaderboards->GetCurrentLeaderboardForTournamentGroup(groupId, false)
                      : TournamentLeaderboardRows{};
}

}  // namespace

void TournamentLobbyView::Describe(Fields<TournamentLobbyView>& fields) {
  fields.Required("timerContainer", &TournamentLobbyView::_timerContainer);
  fields.Required("countdownLabel", &TournamentLobbyView::_countdownLabel);
  fields.Inherit<TournamentAvatarParts>();
  fields.Required("userRankContainer", &TournamentLobbyView::_userRankContainer);
  fields.Required("userRankLabel", &TournamentLobbyView::_userRankLabel);
  fields.Inherit<RewardBadgeParts>();
  fields.Required("userAvatarImage", &TournamentLobbyView::_userAvatarImage);
  fields.Required("playerProfilesView", &TournamentLobbyView::_playerProfilesView);
}
REGISTER_TYPE(TournamentLobbyView);

// Values are read once per call: a later change in rank or rewards shows only after another
// Configure.
void TournamentLobbyView::Configure(const Ref<ITournamentLobbyViewDataSource>& dataSource) {
  ShowRewardBadge(dataSource->ShouldShowTournamentReward(), dataSource->TournamentRewardCount());
  _timerContainer->SetActive(dataSource->ShouldShowTournamentTimer());
  // A reused panel may still be counting down for an earlier room, so that countdown ends before
  // the new one is set up.
  _countdownLabel->StopCountdown();
  _countdownLabel->SetupCountdown(dataSource->TournamentRemainingTime(), Closure([](int seconds) {
                                    return Core::TimeUtils::FormatDayOrHMSString(seconds);
                                  }),
                                  nullptr, nullptr);
  const bool ranked = dataSource->ShouldShowUserRankContainer();
  _userRankContainer->SetActive(ranked);
  // The text is asked for only when there is a rank; otherwise it would be the ordinal of a rank
  // of zero or less.
  if (ranked) _userRankLabel->SetText(dataSource->UserRankText());
  LoadAvatar(_userAvatarImage, dataSource->FBUserId(), "normal");
  _playerProfilesView->Configure(
      {dataSource->PlayerProfilesViewDataSource(), dataSource->PlayerProfilesViewDelegate()});
}

// Clears the badge on the way to storage, so the next user of the panel doesn't start with the
// last one's rewards.
void TournamentLobbyView::OnStore() {
  HideRewardBadge();
}

TournamentLobbyViewController::TournamentLobbyViewController(int roomId)
    : _tournamentManager(TournamentManagerFactory::GetManager()) {
  _currentTournament = _tournamentManager->LoadTournamentDataByRoomId(roomId);
}

// Tries the registered manager, then those under the main manager, then a scene object of that
// name. The last two results, the scene object's manager and the registered one as a fallback, are
// not tested for leaving, so a caller may still get one that is on its way out. Null means that no
// step found anything.
Ref<UI::ViewManager> ShownLobbyViewManager(const char* name) {
  // A lobby's HUD on its way out still stands on the screen, its manager first under the name,
  // while the next one shows: the manager to use is active and not leaving.
  const auto usable = [](const UI::ViewManager& manager) {
    if (!manager.Owner().IsActiveInHierarchy()) return false;
    const auto helper = manager.Owner().GetComponentInParent<UI::ViewShowHideHelper>();
    // With no show and hide helper above it, there is no state to read, and being active is
    // enough.
    if (!helper) return true;
    const UI::ViewState state = helper->CurrentState();
    return state != UI::ViewState::ViewStateHiding && state != UI::ViewState::ViewStateHidden &&
           state != UI::ViewState::ViewStateDismissed && state != UI::ViewState::ViewStateDetached;
  };
  const auto named = UI::ViewManagerRegistry::NamedViewManager(name);
  if (named && usable(*named)) return named;
  if (const auto main = UI::ViewManagerRegistry::MainViewManager()) {
    for (const auto& candidate : main->Owner().GetComponentsInChildren<UI::ViewManager>()) {
      if (candidate->Owner().Name() == name && usable(*candidate)) return candidate;
    }
  }
  const auto shown = SceneObject::Find(name);
  if (const auto other = shown ? shown->GetComponent<UI::ViewManager>() : nullptr) return other;
  return named;
}

void TournamentLobbyViewController::ShowView() {
  const auto manager = ShownLobbyViewManager(kViewManagerName);
  if (!manager) return;
  // Lets a controller that was dismissed before show again; left set, the flag would make
  // OnViewReady hide the new panel.
  _dismissed = false;
  // The panel that the room before showed is taken again, once its hide has ended, rather than a
  // second one built beside it.
  UI::ViewManagerExtensions::FindReuseOrCreate<ReusableView>(
      manager, kPrefabName, Bind(this, &TournamentLobbyViewController::OnViewReady));
}

void TournamentLobbyViewController::OnViewReady(ReusableView& view) {
  if (!view.GetComponent<TournamentLobbyView>()) {
    // Bare, it would stand empty where it shows and then wait in its pool for the next one.
    view.HideAsBare("The tournament's panel", kPrefabName);
    return;
  }
  // Let go while it loaded: the next room's panel may have it by now.
  if (_dismissed) return view.HideUnlessTaken();
  // From here on Dismiss has a panel to hide; until now it could only set the flag.
  _reusuableView = &view;
  _view = view.GetComponent<TournamentLobbyView>();
  // The view is stored before this call because ConfigureAvatarImage takes the default picture's
  // name from it, and would pass an empty name without it. Configuring comes before Show, so the
  // panel appears already filled.
  if (_view) _view->Configure(this);
  _viewEvents = view.SubscribeToViewEvents(this);
  view.Show();
}

void TournamentLobbyViewController::Dismiss() {
  _dismissed = true;
  // The field is emptied before Hide runs, so a second Dismiss finds nothing to hide. The view and
  // the event subscription stay until OnViewDismiss.
  if (const auto view = std::exchange(_reusuableView, nullptr)) view->Hide();
}

// Downloads are stopped before the view is let go, so that a late avatar doesn't land on a panel
// that another room may have taken by then.
void TournamentLobbyViewController::OnViewDismiss(SceneObject& view) {
  for (const auto& download : _avatarDownloads)
    if (download) download->Stop();
  _avatarDownloads.clear();
  if (_view) _view->StopAvatarDownload();
  _viewEvents.Reset();
  _view = nullptr;
  _reusuableView = nullptr;
}

// Zero stands for a room without a tournament, and goes to the managers as the group id.
int TournamentLobbyViewController::GroupId() const {
  return _currentTournament ? _currentTournament->TournamentGroupId() : 0;
}

Ref<UserTournamentLeaderboardData> TournamentLobbyViewController::PlayerEntry() const {
  const auto leaderboards = TournamentLeaderboardManagerLocator::GetManager();
  const auto entry =
      leaderboards ? leaderboards->GetCurrentLeaderboardPlayerData(GroupId(), false) : nullptr;
  // Callers use the result without a null check, so a blank entry stands in for a missing one.
  return entry ? entry : New<UserTournamentLeaderboardData>();
}

bool TournamentLobbyViewController::ShouldShowTournamentTimer() const {
  return _currentTournament && _currentTournament->IsActive(Core::TimeUtils::Now());
}

int64_t TournamentLobbyViewController::TournamentRemainingTime() const {
  return _currentTournament ? _currentTournament->GetTimeRemaining(Core::TimeUtils::Now()) : 0;
}

bool TournamentLobbyViewController::ShouldShowUserRankContainer() const {
  return PlayerEntry()->Rank() > 0;
}

std::string TournamentLobbyViewController::UserRankText() const {
  return Core::StringUtils::GetOrdinalNumber(PlayerEntry()->Rank());
}

std::string TournamentLobbyViewController::FBUserId() const {
  return PlayerEntry()->FbUserId();
}

bool TournamentLobbyViewController::ShouldShowTournamentReward() const {
  return _tournamentManager->HasTournamentRewardsForGroupId(GroupId());
}

std::string TournamentLobbyViewController::TournamentRewardCount() const {
  return ToText(_tournamentManager->GetNumberOfTournamentRewardsForGroupId(GroupId()));
}

// The index counts from zero, and an entry's own rank wins over its place. On a board of two
// entries, index 1 shows the second entry's rank, while index 2 is past the end and shows the
// ordinal of 2 + 1 = 3.
std::string TournamentLobbyViewController::GetBadgeText(int index) const {
  const auto board = BoardOf(GroupId());
  return Core::StringUtils::GetOrdinalNumber(
      index >= 0 && index < static_cast<int>(board.size()) ? board[index]->Rank() : index + 1);
}

// A place beyond the board still starts a load, with an empty user id and the default picture's
// name. Each call adds a handle to the list, which OnViewDismiss stops and clears.
void TournamentLobbyViewController::ConfigureAvatarImage(const Ref<Image>& image, int index) {
  const auto board = BoardOf(GroupId());
  const std::string fbuid =
      index >= 0 && index < static_cast<int>(board.size()) ? board[index]->FbUserId() : "";
  _avatarDownloads.push_back(Core::SpriteBehaviourExtensions::AsyncLoadFBSprite(
      image, fbuid, _view ? _view->DefaultTournamentAvatarImageName() : std::string(), "normal"));
}

}  // namespace Tarnix::Game::Tournament
