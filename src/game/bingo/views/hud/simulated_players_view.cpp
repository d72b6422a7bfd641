/*
 * Runs the panel with the room's figures, from loading it to letting it go. The controller asks a
 * view manager for the panel, and when it arrives fills it, subscribes to the bingo and ball
 * sources, and shows it. From then on each count event goes through one refresh, which turns the
 * numbers into texts for the view to draw, while bingo events raise a notice instead. When the
 * view reports its dismissal the controller drops its subscriptions and references, so a later
 * presentation starts afresh.
 */
#include "game/bingo/views/hud/simulated_players_view.h"

#include <utility>

#include "client/models/app_strings.h"
#include "core/scene/game_object_extensions.h"
#include "core/text/string_utils.h"
#include "engine/authoring/fields.h"
#include "game/bingo/balls/ball_train.h"
#include "game/bingo/opponents/simulated_players.h"
#include "ui/text/font_controller.h"
#include "ui/tweens/tween_controller.h"
#include "ui/views/view_load_request.h"
#include "ui/views/view_manager.h"
#include "ui/views/view_manager_extensions.h"
#include "ui/views/view_owner.h"
#include "ui/views/view_show_hide_helper.h"

namespace Tarnix::Game::Bingo {

// The required fields are used below without a null check; the optional tween controllers are
// tested before each use, so a template may leave them out.
void SimulatedPlayersView::Describe(Fields<SimulatedPlayersView>& fields) {
  fields.Required("bingoLeftContainer", &SimulatedPlayersView::_bingoLeftContainer);
  fields.Required("ballsLeftContainer", &SimulatedPlayersView::_ballsLeftContainer);
  fields.Optional("winPatternButtonContainers", &SimulatedPlayersView::_winPatternButtonContainers);
  fields.Required("bingoLeftLabel", &SimulatedPlayersView::_bingoLeftLabel);
  fields.Required("peopleInRoomLabel", &SimulatedPlayersView::_peopleInRoomLabel);
  fields.Required("cardsInPlayLabel", &SimulatedPlayersView::_cardsInPlayLabel);
  fields.Required("playerGotBingoPopUp", &SimulatedPlayersView::_playerGotBingoPopUp);
  fields.Required("playerGotBingoLabel", &SimulatedPlayersView::_playerGotBingoLabel);
  fields.Required("extraBallsLeftLabel", &SimulatedPlayersView::_extraBallsLeftLabel);
  fields.Optional("bingoPopUpTweenController", &SimulatedPlayersView::_bingoPopUpTweenController);
  fields.Optional("bingoLeftTweenController", &SimulatedPlayersView::_bingoLeftTweenController);
  fields.Optional("extraBallsTweenController", &SimulatedPlayersView::_extraBallsTweenController);
  fields.Optional("idleClipTimeForBingoPopup", &SimulatedPlayersView::_idleClipTimeForBingoPopup);
  fields.Method("OnWinPatternPressed", &SimulatedPlayersView::OnWinPatternPressed);
}
REGISTER_TYPE(SimulatedPlayersView);

void SimulatedPlayersView::OnWake() {
  // The helper is added if the object has none, so `OnViewShowBegin` is subscribed whatever the
  // template holds.
  _viewEvents =
      Core::GameObjectExtensions::GetOrAddComponent<UI::ViewShowHideHelper>(Owner())->Subscribe(
          this);
}

void SimulatedPlayersView::OnViewShowBegin(SceneObject&) {
  // Puts the notice's tween at its idle time on each showing, wherever the last notice left it.
  if (_bingoPopUpTweenController)
    _bingoPopUpTweenController->SetClipTime(_idleClipTimeForBingoPopup);
}

// Redraws the panel from one snapshot. Just one of the two containers is active afterwards, and
// only that side's labels are written; the hidden side keeps its old texts until a snapshot
// selects it.
void SimulatedPlayersView::Configure(const SimulatedViewConfig& config) {
  _simulatedViewConfig = config;
  // Any refresh takes the notice down, so one raised before a refresh does not outlast it.
  _playerGotBingoPopUp->SetActive(false);
  _bingoLeftContainer->SetActive(!config.isInFiniteBallState);
  _ballsLeftContainer->SetActive(config.isInFiniteBallState);
  if (config.isInFiniteBallState) {
    _extraBallsLeftLabel->SetText(config.ballsLeftCountText);
    if (_extraBallsTweenController) _extraBallsTweenController->PlayOneShot();
  } else {
    _bingoLeftLabel->SetText(config.bingosLeftCountText);
    _peopleInRoomLabel->SetText(config.peopleInRoomText);
    _cardsInPlayLabel->SetText(config.cardsInPlayText);
    // Plays on every refresh of this side, even when the count has not changed.
    if (_bingoLeftTweenController) _bingoLeftTweenController->PlayOneShot();
  }
  for (const Ref<SceneObject>& container : _winPatternButtonContainers) {
    if (container) container->SetActive(config.shouldShowWinPatterns);
  }
}

void SimulatedPlayersView::OnWinPatternPressed() {
  // The target is looked up at each press among the parents, so the panel needs no reference to
  // its holder; with no target the press does nothing.
  if (const auto target = GetComponentInParent<IWinPatternButtonTarget>()) {
    target->OnWinPatternPressed();
  }
}

void SimulatedPlayersView::ShowPlayerGotBingoPopUp(const std::string& text) {
  // `Configure` leaves the notice inactive, so it has to be switched on again for each bingo.
  _playerGotBingoPopUp->SetActive(true);
  _playerGotBingoLabel->SetText(text);
  if (_bingoPopUpTweenController) _bingoPopUpTweenController->PlayOneShot();
}

SimulatedPlayersViewController::SimulatedPlayersViewController(
    Ref<ISimulatedPlayers> simulatedPlayers, Ref<IBallCallerViewDataSource> ballCaller,
    const SimulatedPlayersInformation& data, bool showWinPatterns, bool showBingoPopup)
    : _simulatedPlayers(simulatedPlayers ? std::move(simulatedPlayers)
                                         : Ref<ISimulatedPlayers>(New<NullSimulatedPlayers>())),
      _ballCallerDataSource(std::move(ballCaller)),
      _playerCount(data.PlayerCount()),
      _cardsInPlay(data.CardsInPlay()),
      _showWinPatterns(showWinPatterns),
      _showBingoPopup(showBingoPopup) {}

void SimulatedPlayersViewController::Present() {
  // A HUD whose template lacks the panel's own container still shows the room's figures, over the
  // screen's main views rather than nowhere.
  Ref<UI::ViewManager> manager = UI::ViewManagerRegistry::NamedViewManager(kViewManagerName);
  if (!manager) manager = UI::ViewManagerRegistry::MainViewManager();
  // Asked again while the view is on its way, as the HUD's side switches back and forth, the one
  // load serves: a second would bring the panel twice.
  if (_viewLoadRequest && _viewLoadRequest->IsLoading()) return;
  // A stored request that is no longer loading does not block a new one.
  _viewLoadRequest = UI::ViewManagerExtensions::FindReuseOrCreate<UI::ReusableView>(
      manager, kViewPrefabName, BindWeak(this, &SimulatedPlayersViewController::OnViewReady));
}

void SimulatedPlayersViewController::OnViewReady(UI::ReusableView& view) {
  // The load is over, so from here a dismissal has nothing to cancel and hides the view instead.
  _viewLoadRequest = nullptr;
  _simulatedPlayersView = view.Owner().GetComponent<SimulatedPlayersView>();
  if (!_simulatedPlayersView) {
    // Bare, it would stand empty over the round and then wait in its pool for the next one.
    view.HideAsBare("The players' panel", kViewPrefabName);
    return;
  }
  // Filled before `Show`, so the panel does not appear with the texts of an earlier use. It has to
  // follow the assignment of the view, as `Refresh` returns at once without one.
  Refresh(_simulatedPlayers->NumberOfBingosLeft(), _ballCallerDataSource->FiniteBallCount());
  _reusableView = &view;
  Subscribe();
  // Listening starts before `Show`, so the dismissal that undoes all this is not missed.
  _viewEvents = view.SubscribeToViewEvents(this);
  view.Show();
}

// Both counts are passed in because an event brings the new value of one while the other is read
// from its source. With 3 bingos and 12 balls left, the texts are "3" and "12", and the
// finite-ball state decides which one is seen.
void SimulatedPlayersViewController::Refresh(int bingosLeftCount, int finiteBallsCount) {
  if (!_simulatedPlayersView) return;
  _simulatedPlayersView->Configure({
      .shouldShowWinPatterns = _showWinPatterns,
      .isInFiniteBallState = _ballCallerDataSource->IsCallingFiniteBalls(),
      .bingosLeftCountText = std::to_string(bingosLeftCount),
      .peopleInRoomText = std::to_string(_playerCount),
      .cardsInPlayText = std::to_string(_cardsInPlay),
      .ballsLeftCountText = std::to_string(finiteBallsCount),
  });
}

void SimulatedPlayersViewController::Subscribe() {
  using Self = SimulatedPlayersViewController;
  // Presenting again must not add a second set of handlers.
  _subscriptions.Clear();
  _subscriptions += _simulatedPlayers->SimulatedPlayerBingoed.Subscribe(
      BindWeak(this, &Self::HandleSimulatedPlayerBingoed));
  _subscriptions += _simulatedPlayers->NumberOfBingosLeftChanged.Subscribe(
      BindWeak(this, &Self::HandleNumberOfBingosLeftChanged));
  _subscriptions +=
      _simulatedPlayers->PlayerBingoed.Subscribe(BindWeak(this, &Self::HandlePlayerBingoed));
  _subscriptions +=
      _simulatedPlayers->StartSimulating.Subscribe(BindWeak(this, &Self::HandleStartSimulating));
  _subscriptions += _ballCallerDataSource->FiniteBallCountChanged.Subscribe(
      BindWeak(this, &Self::HandleFiniteBallCountChanged));
}

void SimulatedPlayersViewController::Dismiss() {
  // The field is emptied before the cancel, so anything that runs during it finds no request
  // pending.
  if (const auto request = std::exchange(_viewLoadRequest, nullptr)) request->Cancel();
  // The references stay set here; `OnViewDismiss` clears them once the view reports back.
  if (_reusableView) _reusableView->Hide();
}

// After this the handlers find no view and draw nothing, so a panel that has gone back for reuse
// is not written to.
void SimulatedPlayersViewController::OnViewDismiss(SceneObject&) {
  _subscriptions.Clear();
  _reusableView = nullptr;
  _viewEvents.Reset();
  _simulatedPlayersView = nullptr;
}

void SimulatedPlayersViewController::HandleNumberOfBingosLeftChanged(int left) {
  Refresh(left, _ballCallerDataSource->FiniteBallCount());
}

void SimulatedPlayersViewController::HandleFiniteBallCountChanged(int count) {
  if (_simulatedPlayersView) Refresh(_simulatedPlayers->NumberOfBingosLeft(), count);
}

// The event carries no numbers, so both counts are read afresh.
void SimulatedPlayersViewController::HandleStartSimulating() {
  Refresh(_simulatedPlayers->NumberOfBingosLeft(), _ballCallerDataSource->FiniteBallCount());
}

// Turns the finishing place into an ordinal for the text. Without a view, or with notices switched
// off, the event is dropped and not kept for later.
void SimulatedPlayersViewController::HandlePlayerBingoed(int place) {
  if (!_showBingoPopup || !_simulatedPlayersView) return;
  _simulatedPlayersView->ShowPlayerGotBingoPopUp(Core::AppStrings::Instance()->StringForKey(
      "GENERAL_TEXT:YOU_GOT_BINGO", Core::StringUtils::GetOrdinalNumber(place)));
}

// Takes the same path as `HandlePlayerBingoed` with a different text key, so a new notice replaces
// the one on display.
void SimulatedPlayersViewController::HandleSimulatedPlayerBingoed(int place) {
  if (!_showBingoPopup || !_simulatedPlayersView) return;
  _simulatedPlayersView->ShowPlayerGotBingoPopUp(Core::AppStrings::Instance()->StringForKey(
      "SIMULATED_PLAYERS:GENERAL_BINGO", Core::StringUtils::GetOrdinalNumber(place)));
}

}  // namespace Tarnix::Game::Bingo
