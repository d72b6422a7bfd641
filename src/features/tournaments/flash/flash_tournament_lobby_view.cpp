/*
 * Puts a room's flash tournament panel on the lobby HUD and fills it with the time left, the
 * reward badge and the avatars. ShowView waits out a panel that is still hiding and then asks for
 * one; OnViewLoaded configures it and shows it. The controller is the view's data source and
 * delegate, so Configure calls back into it for values and pictures. Dismiss can come at any of
 * these stages, and _dismissed tells the later callbacks that the panel is no longer wanted.
 */
#include "features/tournaments/flash/flash_tournament_lobby_view.h"

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "client/context/user_info.h"
#include "core/routines/coroutine_helper.h"
#include "core/time/time_utils.h"
#include "engine/authoring/fields.h"
#include "engine/ui/image.h"
#include "features/social/facebook_manager.h"
#include "features/tournaments/lobby/tournament_lobby_view_controller.h"
#include "game_data/app_shared_strings.h"
#include "game_data/tournaments/i_tournament_manager.h"
#include "ui/text/countdown_label.h"
#include "ui/text/font_controller.h"
#include "ui/views/view_manager.h"
#include "ui/views/view_manager_extensions.h"
#include "ui/views/view_owner.h"
#include "ui/views/view_show_hide_helper.h"

namespace Tarnix::Game::Tournament {

namespace {

constexpr char kViewManagerName[] = "FlashTournamentViewContainer";
// Serves both to find a panel already under the manager and to create one, so the two lookups in
// ShowView have to use the same name.
constexpr char kPrefabName[] = "flash_tournament_view_canvas";

// A missing panel or one without a helper counts as not hiding, so a wait on it ends instead of
// running forever.
bool IsHiding(const Ref<SceneObject>& panel) {
  const auto helper = panel ? panel->GetComponent<UI::ViewShowHideHelper>() : nullptr;
  return helper && helper->CurrentState() == UI::ViewState::ViewStateHiding;
}

// The panel is taken by value: the routine outlives the ShowView call that started it, and a
// reference to the caller's local would dangle after the first frame.
Routine WaitUntilHidden(Ref<SceneObject> panel) {
  while (IsHiding(panel)) co_await NextFrame();
}

}  // namespace

FlashTournamentLobbyViewController::FlashTournamentLobbyViewController(int roomId)
    : _roomData(TournamentManagerFactory::GetManager()->LoadTournamentDataByRoomId(roomId)) {
  if (!_roomData) _roomData = NullTournamentRoom::Instance();
}

Ref<IFlashTournamentLeaderboardManager> FlashTournamentLobbyViewController::LeaderboardManager()
    const {
  return FlashTournamentLeaderboardManagerLocator::GetManager();
}

int FlashTournamentLobbyViewController::TournamentGroupId() const {
  return _roomData->TournamentGroupId();
}

void FlashTournamentLobbyViewController::ShowView() {
  // On the HUD on the screen, not on a stored copy of it.
  const auto manager = ShownLobbyViewManager(kViewManagerName);
  if (!manager) return;
  _dismissed = false;
  // The panel of the room before may still be on its way out. Shown again now, its hide would
  // still end afterwards and put it away, leaving the room without one: take it once it has gone.
  if (const Ref<SceneObject> hiding = manager->GetChildInstance(kPrefabName); IsHiding(hiding)) {
    // The panel was hiding a moment ago, so the routine waits at least one frame and the handle is
    // stored before the callback clears it. The callback then runs ShowView from the top, because
    // the manager and the panel may have changed during the wait.
    _waitForHiddenPanel = Core::CoroutineHelper::StartCoroutine(WaitUntilHidden(hiding),
                                                                Bind(this, [this](bool stopped) {
                                                                  _waitForHiddenPanel = nullptr;
                                                                  if (!stopped && !_dismissed)
                                                                    ShowView();
                                                                }));
    return;
  }
  UI::ViewManagerExtensions::FindReuseOrCreate<UI::ReusableView>(
      manager, kPrefabName, Bind(this, &FlashTournamentLobbyViewController::OnViewLoaded));
}

void FlashTournamentLobbyViewController::OnViewLoaded(UI::ReusableView& view) {
  if (!view.GetComponent<FlashTournamentLobbyView>()) {
    // Bare, it would stand empty where it shows and then wait in its pool for the next one.
    view.HideAsBare("The flash tournament's panel", kPrefabName);
    return;
  }
  // Gone before the panel came: the room changed meanwhile, and the next room's may have it.
  if (_dismissed) return view.HideUnlessTaken();
  _view = view.GetComponent<FlashTournamentLobbyView>();
  if (_view) _view->Configure({.dataSource = this, .viewDelegate = this});
  _reusuableView = &view;
  // Subscribed before Show, so that events raised while showing are not missed. Configure also
  // comes first, or the panel would appear with its last contents.
  _viewEvents = view.SubscribeToViewEvents(this);
  view.Show();
}

// Covers three stages: a wait for the old panel is stopped, a load under way finds _dismissed set
// when it arrives, and a panel already out is hidden. The handle is moved out before Stop, as the
// wait's callback writes to the same member.
void FlashTournamentLobbyViewController::Dismiss() {
  _dismissed = true;
  if (const auto wait = std::exchange(_waitForHiddenPanel, nullptr)) wait->Stop();
  if (_reusuableView) _reusuableView->Hide();
}

// The panel may serve another room next, so loads into its images are stopped here along with
// dropping the references to it.
void FlashTournamentLobbyViewController::OnViewDismiss(SceneObject&) {
  _reusuableView = nullptr;
  _viewEvents.Reset();
  StopDownloads();
  _view = nullptr;
}

int64_t FlashTournamentLobbyViewController::RemainingTime() const {
  return _roomData->GetTimeRemaining(Core::TimeUtils::Now());
}

bool FlashTournamentLobbyViewController::ShouldShowReward() const {
  return TournamentManagerFactory::GetManager()->HasTournamentRewardsForGroupId(
      TournamentGroupId());
}

bool FlashTournamentLobbyViewController::ShouldShowLoadingText() const {
  return TournamentManagerFactory::GetManager()->IsRoomIdAnInactiveTournament(_roomData->RoomId());
}

std::string FlashTournamentLobbyViewController::RewardCount() const {
  return std::to_string(
      TournamentManagerFactory::GetManager()->GetNumberOfTournamentRewardsForGroupId(
          TournamentGroupId()));
}

std::string FlashTournamentLobbyViewController::LoadingText() const {
  return AppSharedStrings::TournamentInactiveLoadingText();
}

void FlashTournamentLobbyViewController::StopDownloads() {
  for (const auto& download : _avatarDownloads) {
    // Download stores what the loader returns without looking at it, hence the null check.
    if (download) download->Stop();
  }
  _avatarDownloads.clear();
}

void FlashTournamentLobbyViewController::Download(const std::string& fbUserId,
                                                  const Ref<Image>& image,
                                                  const std::string& defaultImageName) {
  if (!image) return;
  _avatarDownloads.push_back(Core::SpriteBehaviourExtensions::AsyncLoadFBSprite(
      image, fbUserId, defaultImageName, "normal"));
}

// The player, the best of the player's teammates, and the rivals from the top of their ranking.
void FlashTournamentLobbyViewController::ConfigureAvatarImages(
    const Ref<Image>& userImage, const Ref<Image>& userTeammate,
    const std::vector<Ref<Image>>& otherTeam, const std::string& defaultImageName) {
  // Old loads are stopped before the sprites are cleared; the other way round, one could still
  // fill an image just emptied.
  StopDownloads();
  for (const auto& image : {userImage, userTeammate})
    if (image) image->SetSprite(nullptr);
  for (const auto& image : otherTeam)
    if (image) image->SetSprite(nullptr);

  const auto board = LeaderboardManager();
  const int bracket = _roomData->GetTournamentId().FlashBracketId();
  const int userTeam = board->GetUserTeamId(bracket);
  const int otherTeamId = board->GetOtherTeamId(bracket);

  // The player's own id doesn't come from the board, so this picture doesn't depend on the player
  // having a row there.
  Download(Social::FacebookManager::Instance()->GetMyUserId(), userImage, defaultImageName);

  std::string teammate;
  const int playerId = Core::UserInfo::Instance()->Id();
  // Takes the first row that isn't the player's, which is the best teammate as long as the rows
  // are in rank order. With user ids 7, 4, 9 and player 7 it picks 4; with player 4 it picks 7. A
  // teammate without a Facebook id still ends the search, and the id stays empty.
  for (const auto& row : board->GetLeaderboardData(bracket, userTeam)) {
    if (row && row->UserId() != playerId) {
      teammate = row->FbUserId().value_or("");
      break;
    }
  }
  Download(teammate, userTeammate, defaultImageName);

  const auto& rivals = board->GetLeaderboardData(bracket, otherTeamId);
  // Runs over the images, not the rivals. With three images and two rivals, the third is loaded
  // with an empty id and the default image name; rivals beyond the last image are left out.
  for (size_t i = 0; i < otherTeam.size(); ++i) {
    const std::string id =
        i < rivals.size() && rivals[i] ? rivals[i]->FbUserId().value_or("") : std::string();
    Download(id, otherTeam[i], defaultImageName);
  }
}

void FlashTournamentLobbyView::Describe(Fields<FlashTournamentLobbyView>& fields) {
  using V = FlashTournamentLobbyView;
  // The two labels are used below without a null check, so they have to stay required. The
  // container may be missing because TimeContainer falls back.
  fields.Required("remainingTimeCountdownLabel", &V::_remainingTimeCountdownLabel);
  fields.Optional("remainingTimeContainer", &V::_remainingTimeContainer);
  fields.Required("loadingLabel", &V::_loadingLabel);
  fields.Inherit<RewardBadgeParts>();
  fields.Required("userAvatarImage", &V::_userAvatarImage);
  fields.Required("userBestTeammateAvatarImage", &V::_userBestTeammateAvatarImage);
  fields.Optional("otherTeamAvatarImages", &V::_otherTeamAvatarImages);
  fields.Optional("defaultAvatarImage", &V::_defaultAvatarImage);
}
REGISTER_TYPE(FlashTournamentLobbyView);

void FlashTournamentLobbyView::Configure(const FlashTournamentLobbyViewConfig& config) {
  const auto& data = config.dataSource;
  if (!data) return;
  ShowRewardBadge(data->ShouldShowReward(), data->RewardCount());
  // A reused panel may still be counting down for the room before. When the new room is waiting,
  // nothing further down would stop that countdown.
  _remainingTimeCountdownLabel->StopCountdown();
  const bool waiting = data->ShouldShowLoadingText();
  _loadingLabel->Owner().SetActive(waiting);
  TimeContainer().SetActive(!waiting);
  if (waiting) {
    _loadingLabel->SetText(data->LoadingText());
  } else {
    _remainingTimeCountdownLabel->SetupCountdown(
        data->RemainingTime(),
        Closure([](int seconds) { return Core::TimeUtils::FormatDayOrHMSString(seconds); }),
        nullptr, Bind(this, &FlashTournamentLobbyView::OnCountdownComplete));
  }
  if (config.viewDelegate)
    config.viewDelegate->ConfigureAvatarImages(_userAvatarImage, _userBestTeammateAvatarImage,
                                               _otherTeamAvatarImages, _defaultAvatarImage);
}

// Makes the same switch as the waiting branch of Configure. The view keeps no data source, so the
// text is taken straight from the shared strings.
void FlashTournamentLobbyView::OnCountdownComplete() {
  TimeContainer().SetActive(false);
  _loadingLabel->Owner().SetActive(true);
  _loadingLabel->SetText(AppSharedStrings::TournamentInactiveLoadingText());
}

SceneObject& FlashTournamentLobbyView::TimeContainer() const {
  // Without a container the label's own object is switched, so the time still disappears.
  return _remainingTimeContainer ? *_remainingTimeContainer : _remainingTimeCountdownLabel->Owner();
}

void FlashTournamentLobbyView::OnStore() {
  HideRewardBadge();
}

}  // namespace Tarnix::Game::Tournament
