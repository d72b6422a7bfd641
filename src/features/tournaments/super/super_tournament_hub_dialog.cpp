#include "features/tournaments/super/super_tournament_hub_dialog.h"

#include <algorithm>

#include "assets/templates/prefab_loader.h"
#include "base/format.h"
#include "base/numbers.h"
#include "client/models/app_strings.h"
#include "core/scene/game_object_extensions.h"
#include "core/time/time_utils.h"
#include "engine/authoring/fields.h"
#include "features/economy/rewards/reward_item_view_list.h"
#include "features/events/presentation/limited_time_events_present_complete_view_action.h"
#include "features/tournaments/flash/flash_tournament_hub_score_bar.h"
#include "features/tournaments/flash/flash_tournament_leaderboard_dialog.h"
#include "features/tournaments/hub/tournament_hub_header.h"
#include "features/tournaments/super/super_tournament_leaderboard.h"
#include "features/tournaments/super/super_tournament_manager.h"
#include "features/tournaments/super/super_tournament_reward_dialogs.h"
#include "game_data/app_shared_strings.h"
#include "game_data/currency/reward.h"
#include "game_data/game_types/intro/game_type_intro_dialog.h"
#include "game_data/navigation/application_controller_locator.h"
#include "game_data/rooms/room_actions.h"
#include "ui/back_button/android_back_behaviours.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/text/font_controller.h"
#include "ui/text/text_tweens.h"
#include "ui/tweens/tween_controller.h"
#include "ui/views/dialog.h"
#include "ui/views/view_manager.h"
#include "ui/views/view_owner.h"
#include "ui/views/view_show_hide_helper.h"

namespace Tarnix::Game::Tournament {

using Events::EventManager;

namespace {

constexpr char kHeaderPrefabName[] = "FlashTournamentInfoContainer";

bool InRoom() {
  return ApplicationControllerLocator::Get()->IsInRoom();
}

int BracketOf(const Ref<ITournamentRoomData>& room) {
  return room ? room->GetTournamentId().FlashBracketId() : 0;
}

// One pool entry, the same on the way out as on the way back, so that the panel is reused.
Core::PrefabObjectPoolingConfig SummaryPooling() {
  Core::PrefabObjectPoolingConfig pooling;
  pooling.objectPoolingLimit = 1;
  return pooling;
}

}  // namespace

// The data.

SuperTournamentHubViewControllerData::SuperTournamentHubViewControllerData(
    std::string tournamentName, std::string tournamentNameColor,
    Ref<ITournamentRoomData> tournamentRoomData, bool hasSeenIntro, int scoreDelta)
    : _tournamentName(std::move(tournamentName)),
      _tournamentNameColor(std::move(tournamentNameColor)),
      _tournamentData(tournamentRoomData
                          ? std::move(tournamentRoomData)
                          : Ref<ITournamentRoomData>(NullTournamentRoom::Instance())),
      _showTournamentIntro(!hasSeenIntro && !InRoom()),
      _scoreDelta(scoreDelta) {}

std::string SuperTournamentHubViewControllerData::TournamentName() const {
  return FormatRuntime(AppSharedStrings::FlashTournamentHeaderName(), _tournamentNameColor,
                       _tournamentName);
}

std::string SuperTournamentHubViewControllerData::TournamentTitle() const {
  return AppSharedStrings::SuperTournamentHeaderTitle();
}

void SuperTournamentHubViewControllerData::PresentPrizeInfo() {
  FlashTournamentPayoutViewController::Present(
      New<FlashTournamentPayoutViewController>(
          _tournamentData->GetTournamentId(),
          New<SuperTournamentPayoutViewDataSource>(_tournamentData),
          New<SuperTournamentPayoutViewDelegate>()),
      UI::ViewPresentation::Immediate);
}

// The summary panel.

SuperTournamentSummaryHubViewController::SuperTournamentSummaryHubViewController(
    Ref<SceneObject> parentContainer, Ref<ITournamentRoomData> tournamentData, int scoreDelta)
    : _parentContainer(std::move(parentContainer)),
      _tournamentData(tournamentData ? std::move(tournamentData)
                                     : Ref<ITournamentRoomData>(NullTournamentRoom::Instance())),
      _userLeaderboardData(
          SuperTournamentLeaderboardManagerLocator::GetManager()->GetUserLeaderboardData(
              BracketOf(_tournamentData))),
      // In a room, but only once a round of the bracket has scored: a player who joins from the
      // intro in a room, before playing, would otherwise be thanked for a round never played.
      _afterGamePlay(InRoom() && (scoreDelta > 0 || _userLeaderboardData->GamesPlayed() > 0)),
      _scoreDelta(scoreDelta) {}

void SuperTournamentSummaryHubViewController::ShowView() {
  if (_loadRequest || _view || !_parentContainer) return;
  _loadRequest = Core::PrefabLoader::InstantiateOnObjectWithConfig(
      _parentContainer, SuperTournamentSummaryHubViewController::kPrefabName,
      BindWeak(this, &SuperTournamentSummaryHubViewController::HandleLoaded), SummaryPooling());
}

void SuperTournamentSummaryHubViewController::HandleLoaded(const Ref<SceneObject>& instance) {
  _loadRequest = nullptr;
  _view = instance ? instance->GetComponent<SuperTournamentSummaryHubView>() : nullptr;
  if (!_view) {
    // A summary that can't be made is left out of the hub, neither shown bare nor pooled.
    if (instance) Destroy(*instance);
    return;
  }
  _instance = instance;
  Refresh();
}

void SuperTournamentSummaryHubViewController::Refresh() {
  if (_view) _view->Configure({.dataSource = this, .viewDelegate = this});
}

void SuperTournamentSummaryHubViewController::RefreshStanding() {
  _userLeaderboardData =
      SuperTournamentLeaderboardManagerLocator::GetManager()->GetUserLeaderboardData(
          BracketOf(_tournamentData));
  if (_view) _view->RefreshRewards();
}

void SuperTournamentSummaryHubViewController::Dismiss() {
  if (const auto request = std::exchange(_loadRequest, nullptr)) request->Cancel();
  _view = nullptr;
  if (const auto instance = std::exchange(_instance, nullptr))
    Core::PrefabLoader::DestroyObject(
        instance, SuperTournamentSummaryHubViewController::kPrefabName, SummaryPooling());
}

int SuperTournamentSummaryHubViewController::UserScore() const {
  return _userLeaderboardData->Score();
}

int SuperTournamentSummaryHubViewController::UserGamesPlayed() const {
  return _userLeaderboardData->GamesPlayed();
}

std::string SuperTournamentSummaryHubViewController::DescriptionText() const {
  return Core::AppStrings::Instance()->StringForKey(
      _afterGamePlay ? "SUPER_TOURNAMENT:HUB:DESCRIPTION:AFTER_GAME"
                     : "SUPER_TOURNAMENT:HUB:DESCRIPTION:GENERAL");
}

// The bracket pays a rank only to a player who has played in it: before a first round the player
// shares the top place with every rival still at nothing, and would be shown a prize that no
// closing pays. The team's prize is paid only when the team wins, and the caption says so.
std::string SuperTournamentSummaryHubViewController::PrizeCaption() const {
  const auto board = SuperTournamentLeaderboardManagerLocator::GetManager();
  const int bracket = BracketOf(_tournamentData);
  const bool leading = board->GetUserTeamId(bracket) == board->GetWinningTeamId(bracket);
  return Core::AppStrings::Instance()->StringForKey(
      !_userLeaderboardData->HasPlayed() ? "SUPER_TOURNAMENT_HUB:TEAM_PRIZE"
      : leading                          ? "SUPER_TOURNAMENT_HUB:YOUR_PRIZE"
                                         : "SUPER_TOURNAMENT_HUB:YOUR_PRIZE_IF_TEAM_WINS");
}

// What the player's rank would earn, then the grand prize.
void SuperTournamentSummaryHubViewController::ConfigureRewardItemViewList(
    Game::RewardItemViewList& list) {
  Rewards::RewardList rewards;
  if (_userLeaderboardData->HasPlayed()) {
    if (const auto forRank = _tournamentData->RewardForPosition(_userLeaderboardData->Rank()))
      rewards = *forRank;
  }
  const auto grand = _tournamentData->GrandPrizeReward();
  rewards.insert(rewards.end(), grand.begin(), grand.end());
  list.Configure(
      Game::RewardItemViewDataSource::MakeListFromRewards(Rewards::CombineRewards(rewards)));
}

// The hub.

SuperTournamentHubViewController::SuperTournamentHubViewController(
    Ref<SuperTournamentHubViewControllerData> controllerData, Delegate<void()> onDismissCallback,
    int eventId)
    : DialogPresenter(kPrefabName),
      _controllerData(std::move(controllerData)),
      _onDismissCallback(std::move(onDismissCallback)),
      _eventId(eventId) {}

void SuperTournamentHubViewController::Present(
    const Ref<SuperTournamentHubViewController>& controller, UI::ViewPresentation type) {
  PresentAs<
      BingoEvents::LimitedTimeEventsPresentCompleteViewAction<SuperTournamentHubViewController>>(
      controller, type, controller->EventId(), false);
}

Ref<ITournamentRoomData> SuperTournamentHubViewController::RoomData() const {
  return _controllerData->TournamentRoomData();
}

bool SuperTournamentHubViewController::ShouldShowPlayButton() const {
  return !InRoom();
}

int64_t SuperTournamentHubViewController::RemainingTournamentTime() const {
  return RoomData()->GetTimeRemaining(Core::TimeUtils::Now());
}

void SuperTournamentHubViewController::OnPlayButtonPressed() {
  if (ApplicationControllerLocator::Get()->IsInWorldMap())
    GameActionGoToHighestRoomLobbyInWorld().Execute();
  Dismiss();
}

void SuperTournamentHubViewController::OnLeaderboardButtonPressed() {
  FlashTournamentLeaderboardViewController::Present(
      New<FlashTournamentLeaderboardViewController>(
          RoomData(), SuperTournamentLeaderboardManagerLocator::GetManager(),
          Bind(this, &SuperTournamentHubViewController::HandleLeaderboardDismissed)),
      UI::ViewPresentation::Immediate);
}

void SuperTournamentHubViewController::RefreshScoreBar() {
  if (_scoreBar) _scoreBar->Refresh();
}

// After a fresh board the rank beside the bar and the prize it pays move together, or the panel
// would go on offering the prize of a rank the player no longer holds.
void SuperTournamentHubViewController::RefreshStanding() {
  RefreshScoreBar();
  if (_summaryHubViewController) _summaryHubViewController->RefreshStanding();
}

void SuperTournamentHubViewController::HandleLeaderboardDismissed() {
  RefreshStanding();
}

void SuperTournamentHubViewController::PresentSummaryView(const Ref<SceneObject>& container) {
  _summaryHubViewContainer = container;
  if (_summaryHubViewController) _summaryHubViewController->Dismiss();
  _summaryHubViewController = New<SuperTournamentSummaryHubViewController>(
      container, RoomData(), _controllerData->ScoreDelta());
  _summaryHubViewController->ShowView();
}

void SuperTournamentHubViewController::PresentSubViews(
    const Ref<UI::ViewManager>& scoreBarViewManager,
    const Ref<UI::ViewManager>& headerViewManager) {
  PresentScoreBar(scoreBarViewManager);
  PresentHeader(headerViewManager);
}

void SuperTournamentHubViewController::PresentScoreBar(const Ref<UI::ViewManager>& viewManager) {
  if (const auto old = std::exchange(_scoreBar, nullptr)) old->Dispose();
  if (!viewManager) return;
  const int bracket = BracketOf(RoomData());
  const auto board = SuperTournamentLeaderboardManagerLocator::GetManager();
  auto scoreBar = New<FlashTournamentHubScoreBarViewController>(
      viewManager, New<FlashTournamentHubScoreBarViewDataSource>(bracket, board),
      New<FlashTournamentHubScoreBarViewDelegate>(bracket, RoomData(), board));
  FlashTournamentHubScoreBarViewController::Present(scoreBar);
  _scoreBar = scoreBar;
}

void SuperTournamentHubViewController::PresentHeader(const Ref<UI::ViewManager>& viewManager) {
  if (const auto old = std::exchange(_headerDisposable, nullptr)) old->Dispose();
  if (!viewManager) return;
  auto header = New<TournamentHubHeaderViewController>(viewManager, kHeaderPrefabName,
                                                       _controllerData, _controllerData);
  TournamentHubHeaderViewController::Present(header);
  _headerDisposable = header;
}

void SuperTournamentHubViewController::PresentTournamentInfo() {
  Game::Bingo::GameTypeIntroViewController::Present(New<Game::Bingo::GameTypeIntroViewController>(
      Game::Bingo::GameTypeIntroViewControllerConfig{.displayInfo = RoomData()->DisplayInfo()}));
}

void SuperTournamentHubViewController::Dismiss() {
  if (const auto scoreBar = std::exchange(_scoreBar, nullptr)) scoreBar->Dispose();
  if (const auto header = std::exchange(_headerDisposable, nullptr)) header->Dispose();
  if (const auto summary = std::exchange(_summaryHubViewController, nullptr)) summary->Dismiss();
  ViewPresenter::Dismiss();
  // The room's post-game state waits for this to go on.
  if (const auto callback = std::exchange(_onDismissCallback, nullptr)) callback();
}

void SuperTournamentHubViewController::OnViewCreated(UI::ReusableDialog& dialog) {
  _view = dialog.GetComponent<SuperTournamentHubView>();
  if (!CameWith(_view)) return;
  _listening = ListenWhileHeld();
  _view->Configure({.viewDelegate = this, .dataSource = this});
  // The rivals score on through the hour: a board kept since the round began, or since the login,
  // would show totals that the leaderboard, fetched afresh, contradicts.
  SuperTournamentLeaderboardManagerLocator::GetManager()->UpdateLeaderboard(
      Bind(this, &SuperTournamentHubViewController::RefreshStanding), false);
}

void SuperTournamentHubViewController::BindBackButton(UI::ViewOwner& view) {
  Core::ComponentExtensions::GetOrAddComponent<UI::AndroidBackButtonCallbackBehaviour>(view)
      ->SetCallback(BindWeak(this, &SuperTournamentHubViewController::OnCloseButtonPressed));
}

void SuperTournamentHubViewController::OnViewShowEnd(SceneObject&) {
  if (!_controllerData->ShowTournamentIntro()) return;
  _controllerData->PresentPrizeInfo();
  PresentTournamentInfo();
  SuperTournamentManager::Instance()->MarkTournamentIntroAsSeen();
}

void SuperTournamentHubViewController::OnDismissed() {
  _listening.Reset();
  // The dialog waits in its pool for the next hub: configured with nothing, its view keeps nothing
  // of this one.
  if (const auto view = std::exchange(_view, nullptr)) view->Configure({});
  // Closed by the player's back key or its own hide: the room still waits for the callback.
  if (const auto callback = std::exchange(_onDismissCallback, nullptr)) callback();
}

// In a room the hub closes with the round's own flow; on the map the tournament's end closes it.
void SuperTournamentHubViewController::OnBracketExpired() {
  if (!InRoom()) Dismiss();
}

// The views.

void SuperTournamentHubView::Describe(Fields<SuperTournamentHubView>& fields) {
  using V = SuperTournamentHubView;
  fields.Required("summaryViewContainer", &V::_summaryViewContainer);
  fields.Inherit<HubFrameParts>();
  fields.Required("continueButtonContainer", &V::_continueButtonContainer);
  fields.Optional("viewShowHideHelper", &V::_viewShowHideHelper);
  fields.Method("OnPlayPressed", &V::OnPlayPressed);
  fields.Method("OnContinuePressed", &V::OnContinuePressed);
  fields.Method("OnClosePressed", &V::OnClosePressed);
  fields.Method("OnLeaderboardPressed", &V::OnLeaderboardPressed);
}
REGISTER_TYPE(SuperTournamentHubView);

void SuperTournamentHubView::OnWake() {
  _viewEvents = UI::HearShowHideHelper(*this, _viewShowHideHelper, this);
}

void SuperTournamentHubView::OnDestroy() {
  _viewEvents.Reset();
  _viewDelegate = nullptr;
}

void SuperTournamentHubView::Configure(const SuperTournamentHubViewConfig& config) {
  _viewDelegate = config.viewDelegate;
  const bool play = config.dataSource && config.dataSource->ShouldShowPlayButton();
  _playButtonContainer->SetActive(play);
  _continueButtonContainer->SetActive(!play);
}

void SuperTournamentHubView::OnViewShowBegin(SceneObject&) {
  if (!_viewDelegate) return;
  _viewDelegate->PresentSummaryView(_summaryViewContainer);
  PresentSubViews(*_viewDelegate);
}

void SuperTournamentHubView::OnPlayPressed() {
  if (_viewDelegate) _viewDelegate->OnPlayButtonPressed();
}
void SuperTournamentHubView::OnContinuePressed() {
  if (_viewDelegate) _viewDelegate->OnContinueButtonPressed();
}
void SuperTournamentHubView::OnClosePressed() {
  if (_viewDelegate) _viewDelegate->OnCloseButtonPressed();
}
void SuperTournamentHubView::OnLeaderboardPressed() {
  if (_viewDelegate) _viewDelegate->OnLeaderboardButtonPressed();
}

void SuperTournamentSummaryHubView::Describe(Fields<SuperTournamentSummaryHubView>& fields) {
  using V = SuperTournamentSummaryHubView;
  fields.Inherit<SummaryScoreParts>();
  fields.Required("userGamePlayedLabel", &V::_userGamePlayedLabel);
  fields.Required("userScoreLabel", &V::_userScoreLabel);
  fields.Required("descriptionText", &V::_descriptionText);
  fields.Required("prizeCaption", &V::_prizeCaption);
  fields.Required("userGamePlayedTweenController", &V::_userGamePlayedTweenController);
  fields.Required("userGamePlayedTweenTarget", &V::_userGamePlayedTweenTarget);
}
REGISTER_TYPE(SuperTournamentSummaryHubView);

void SuperTournamentSummaryHubView::Configure(const SuperTournamentSummaryHubViewConfig& config) {
  _dataSource = config.dataSource;
  _delegate = config.viewDelegate;
  if (!_dataSource) return;
  const int games = _dataSource->UserGamesPlayed();
  const int score = _dataSource->UserScore();
  CleanUp();
  _userGamePlayedTweenTarget->textFormatter =
      Closure([](double value) { return ToText(static_cast<int>(value), "n0"); });
  if (_dataSource->ShowTweenEffect()) {
    // The counters start from before the round. A board that hasn't yet counted the round holds
    // less than the round brought: they start from nothing then, never below it.
    // The figures are the board's, anywhere in an int's range: the difference is taken wide.
    const int gamesBefore = SaturateToInt(std::max<int64_t>(0, int64_t{games} - 1));
    const int scoreBefore =
        SaturateToInt(std::max<int64_t>(0, int64_t{score} - _dataSource->ScoreDelta()));
    _userGamePlayedTweenTarget->SetSource(gamesBefore);
    _userGamePlayedTweenTarget->SetTarget(games);
    PrepareScoreCount(scoreBefore, score);
    _userGamePlayedLabel->SetText(ToText(gamesBefore, "n0"));
    _userScoreLabel->SetText(ToText(scoreBefore, "n0"));
    // The panel is often filled before it is in sight: its counters run once it is.
    _tweenPending = true;
    if (IsActiveAndEnabled()) StartRoutine(StartTweensAfterDelay());
  } else {
    _userScoreLabel->SetText(ToText(score, "n0"));
    _userGamePlayedLabel->SetText(ToText(games, "n0"));
  }
  _descriptionText->SetText(_dataSource->DescriptionText());
  RefreshRewards();
}

Routine SuperTournamentSummaryHubView::StartTweensAfterDelay() {
  co_await WaitSeconds(kTweenDelay);
  if (!_tweenPending) co_return;
  _tweenPending = false;
  _userGamePlayedTweenController->ResetController();
  _userGamePlayedTweenController->SetStyle(UI::TweenStyle::Once);
  _userGamePlayedTweenController->PlayOneShot();
  PlayScoreCount();
}

void SuperTournamentSummaryHubView::OnEnable() {
  if (_tweenPending) StartRoutine(StartTweensAfterDelay());
}

void SuperTournamentSummaryHubView::RefreshRewards() {
  if (_dataSource) _prizeCaption->SetText(_dataSource->PrizeCaption());
  if (_delegate) _delegate->ConfigureRewardItemViewList(*_userRewardList);
}

void SuperTournamentSummaryHubView::CleanUp() {
  _tweenPending = false;
  StopAllRoutines();
  // A count cut off as the panel was put away would play on once it is shown again, over the
  // figures of whoever shows it next, up to the last one's.
  _userGamePlayedTweenController->Stop();
  _userScoreTweenController->Stop();
}

}  // namespace Tarnix::Game::Tournament
