/*
 * Runs the bar of a bingo room: the view plays the layouts and passes taps on, and the controller
 * decides which panels are up at each step of a round. ShowView asks for the view, OnViewReady
 * connects it and registers its card containers, and OnViewDismiss undoes both. The Go methods
 * follow the round from card selection through countdown and play to its end, presenting and
 * dismissing panels whose presenters are attached from outside. The view keeps no room data: it
 * asks the controller, which is both its data source and its delegate. Steps may arrive before the
 * view does, so the controller checks for it and remembers a card selection asked for too early.
 */
#include "game/bingo/hud/game_hud_view_controller.h"

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "base/log.h"
#include "base/strings.h"
#include "client/models/app_strings.h"
#include "core/collections/registry.h"
#include "core/scene/animator_extensions.h"
#include "core/scene/game_object_extensions.h"
#include "engine/animation/animator.h"
#include "engine/authoring/fields.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "features/cosmetics/hud/game_customization_hud_view.h"
#include "features/economy/scratcher/scratcher_view.h"
#include "features/settings/settings_dialog.h"
#include "features/tutorials/actions/dialog_actions.h"
#include "features/tutorials/actions/intro_actions.h"
#include "game/bingo/pathfinding/intro/pathfinding_intro_dialog.h"
#include "game/bingo/views/balls/ball_train_view.h"
#include "game/bingo/views/hud/win_pattern_cycle.h"
#include "game_data/app_constants.h"
#include "game_data/game_types/game_type.h"
#include "game_data/game_types/game_type_display_info.h"
#include "game_data/navigation/application_controller_locator.h"
#include "game_data/rooms/room.h"
#include "protocol/messages/live_ops/tutorial.gen.h"
#include "ui/back_button/android_back_behaviours.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/text/font_controller.h"
#include "ui/views/root_view.h"
#include "ui/views/view_manager.h"
#include "ui/views/view_manager_extensions.h"
#include "ui/views/view_owner.h"
#include "ui/views/view_show_hide_helper.h"

namespace Tarnix::Game::Bingo {
namespace {

// A room need not supply each panel, so a null presenter is passed over here and the steps below
// can name their panels without checking.
void PresentSubview(const Ref<IHUDSubviewPresenter>& presenter) {
  if (presenter) presenter->Present();
}

void DismissSubview(const Ref<IHUDSubviewPresenter>& presenter) {
  if (presenter) presenter->Dismiss();
}

std::string Text(std::string_view key) {
  return Core::AppStrings::Instance()->StringForKey(key);
}

/// What every controller given no tournament pre-game callback calls: one function, shared.
void EnterTournamentPregameDoesNothing() {}

}  // namespace

// The header label, the info button and the animator are used below without a null check because
// they are Required. Making one of them Optional would need a check at each use.
void GameHUDView::Describe(Fields<GameHUDView>& fields) {
  fields.Required("infoButton", &GameHUDView::_infoButton);
  fields.Required("roomHeaderLabel", &GameHUDView::_roomHeaderLabel);
  fields.Optional("instantBoostButtonCanvasGroup", &GameHUDView::_instantBoostButtonCanvasGroup);
  fields.Required("ballTrainView", &GameHUDView::_ballTrainView);
  fields.Required("animator", &GameHUDView::_animator);
  fields.Optional("scratcherHUDView", &GameHUDView::_scratcherHUDView);
  fields.Optional("gameCustomizationHUDView", &GameHUDView::_gameCustomizationHUDView);
  fields.Optional("tournamentArrowBehaviour", &GameHUDView::_tournamentArrowBehaviour);
  fields.Required("defaultGameCardsContainer", &GameHUDView::_defaultGameCardsContainer);
  fields.Optional("wheelPrefabToGameCardContainerKeys",
                  &GameHUDView::_wheelPrefabToGameCardContainerKeys);
  fields.Optional("wheelPrefabToGameCardContainerValues",
                  &GameHUDView::_wheelPrefabToGameCardContainerValues);
  fields.Optional("characterImage", &GameHUDView::_characterImage);
  fields.Optional("viewShowHideHelper", &GameHUDView::_viewShowHideHelper);
  fields.Method("OnHomeButtonPressed", &GameHUDView::OnHomeButtonPressed);
  fields.Method("OnSettingsPressed", &GameHUDView::OnSettingsPressed);
  fields.Method("OnInfoButtonPressed", &GameHUDView::OnInfoButtonPressed);
  fields.Method("OnWinPatternPressed", &GameHUDView::OnWinPatternPressed);
  fields.Method("OnBallCalledOutTableButtonClicked",
                &GameHUDView::OnBallCalledOutTableButtonClicked);
}
REGISTER_TYPE(GameHUDView);

void GameHUDView::OnWake() {
  _viewEvents = UI::HearShowHideHelper(*this, _viewShowHideHelper, this);
  // The offer's look is read before RefreshInstantBoost first changes it; Forget has only these
  // three values to go back to.
  if (_instantBoostButtonCanvasGroup) {
    _instantBoostTemplateAlpha = _instantBoostButtonCanvasGroup->Alpha();
    _instantBoostTemplateInteractable = _instantBoostButtonCanvasGroup->IsInteractable();
    _instantBoostTemplateBlocksRaycasts = _instantBoostButtonCanvasGroup->BlocksRaycasts();
  }
  // Keys and containers are two parallel lists, and the shorter one sets the count: three keys
  // with two containers make two pairs, and the third key is left out.
  const size_t pairs = std::min(_wheelPrefabToGameCardContainerKeys.size(),
                                _wheelPrefabToGameCardContainerValues.size());
  for (size_t i = 0; i < pairs; ++i) {
    // A key listed twice takes the later container.
    _wheelPrefabToGameCardContainerMap[_wheelPrefabToGameCardContainerKeys[i]] =
        _wheelPrefabToGameCardContainerValues[i];
  }
}

void GameHUDView::OnDestroy() {
  _viewEvents.Reset();
}

// Undoes what RefreshInstantBoost did to the offer, so that a view used again starts from its
// template's values and not from the last room's.
void GameHUDView::Forget() {
  if (!_instantBoostButtonCanvasGroup) return;
  _instantBoostButtonCanvasGroup->SetAlpha(_instantBoostTemplateAlpha);
  _instantBoostButtonCanvasGroup->SetInteractable(_instantBoostTemplateInteractable);
  _instantBoostButtonCanvasGroup->SetBlocksRaycasts(_instantBoostTemplateBlocksRaycasts);
}

// The data source must not be null: it is asked at once whether the info button shows. That answer
// is for the room known at this moment, as Refresh updates only the name and the character.
void GameHUDView::Configure(const GameHUDViewConfig& config) {
  _dataSource = config.gameHUDViewDatasource;
  _delegate = config.gameHUDViewDelegate;
  _afterBallCalledTableShownCallback = config.afterBallCalledTableShownCallback;
  _startShowingSimulatedPlayersCallback = config.startShowingSimulatedPlayersCallback;
  _infoButton->SetActive(_dataSource->ShouldShowInfoButton());
}

// Hands the child views to the delegate before anything is refreshed. The scratcher and
// customization views are Optional in the template, so the delegate may be given null for either.
// The tournament arrow starts hidden until GoToCardSelection asks for it.
void GameHUDView::OnViewShowBegin(SceneObject&) {
  if (_delegate) {
    _delegate->PresentBallTrainView(_ballTrainView);
    _delegate->PresentScratcherHUDView(_scratcherHUDView);
    _delegate->PresentGameCustomizationHUDView(_gameCustomizationHUDView);
  }
  Refresh();
  SetTournamentArrowVisible(false);
  Core::AnimatorExtensions::LateInitialize(*_animator);
}

void GameHUDView::Refresh() {
  if (!_dataSource) return;
  _roomHeaderLabel->SetText(_dataSource->GameRoomName());
  if (_characterImage) {
    // The bar is kept for the next room: a room that names no character shows the template's
    // picture again, not the last room's.
    Core::SpriteBehaviourExtensions::AsyncLoadSpriteOrTemplate(
        _characterImage, _dataSource->CharacterImageName(), nullptr, true, true);
  }
}

// Takes no argument: the caller changes its own state first, then calls this, and the view asks
// the data source for the answer.
void GameHUDView::RefreshInstantBoost() {
  if (_instantBoostButtonCanvasGroup && _dataSource) {
    // A hidden offer must not take taps either: it would spend the player's gems unseen.
    const bool shown = _dataSource->ShouldShowInstantBoost();
    _instantBoostButtonCanvasGroup->SetAlpha(shown ? 1 : 0);
    _instantBoostButtonCanvasGroup->SetInteractable(shown);
    _instantBoostButtonCanvasGroup->SetBlocksRaycasts(shown);
  }
}

void GameHUDView::SetTournamentArrowVisible(bool visible) {
  if (_tournamentArrowBehaviour) _tournamentArrowBehaviour->SetActive(visible);
}

void GameHUDView::SetTrigger(const char* trigger) {
  _animator->SetTrigger(trigger);
}

// Energy betting is asked about first and then settles the layout alone: with a fixed card count
// it is the full-width one, otherwise the one with the pay table. The avatar view counts only in
// rooms without betting. This is the one step that can show the tournament arrow.
void GameHUDView::GoToCardSelection() {
  if (_dataSource->ShouldShowEnergyBetting()) {
    SetTrigger(_dataSource->HasFixedCardCount() ? kAnimationTriggerCardSelectionFullWidth
                                                : kAnimationTriggerCardSelectionEnergyBetPayTable);
  } else {
    SetTrigger(_dataSource->ShouldShowCardSelectionAvatarView()
                   ? kAnimationTriggerCardSelection
                   : kAnimationTriggerCardSelectionAvatarView);
  }
  SetTournamentArrowVisible(_dataSource->ShouldShowTournamentArrow());
}

// Unlike GoToCardSelection, a betting room gets the pay table layout here even when its card count
// is fixed, and the arrow is hidden without asking.
void GameHUDView::GoToGameOptions() {
  if (_dataSource->ShouldShowEnergyBetting()) {
    SetTrigger(kAnimationTriggerCardSelectionEnergyBetPayTable);
  } else {
    SetTrigger(_dataSource->ShouldShowCardSelectionAvatarView()
                   ? kAnimationTriggerCardSelection
                   : kAnimationTriggerCardSelectionAvatarView);
  }
  SetTournamentArrowVisible(false);
}

void GameHUDView::GoToCountDown() {
  SetTrigger(kAnimationTriggerCountDown);
  SetTournamentArrowVisible(false);
}

// Leaves the tournament arrow as it is; coming from the countdown, it is hidden already.
void GameHUDView::GoToInBingoGame() {
  SetTrigger(kAnimationTriggerInBingoGame);
}

void GameHUDView::GoToPostBingoGame() {
  SetTrigger(kAnimationTriggerPostBingoGame);
}

void GameHUDView::GoToTournamentPregame() {
  SetTrigger(kAnimationTriggerTournamentPregame);
  SetTournamentArrowVisible(false);
}

void GameHUDView::GoToTutorial() {
  SetTrigger(kAnimationTriggerTutorial);
}

// This and the other button handlers only pass the tap on. Without a delegate, as before
// Configure, a tap does nothing.
void GameHUDView::OnHomeButtonPressed() {
  if (_delegate) _delegate->OnHomeButtonPressed();
}

void GameHUDView::OnSettingsPressed() {
  if (_delegate) _delegate->OpenSettingsDialog();
}

void GameHUDView::OnInfoButtonPressed() {
  if (_delegate) _delegate->OnInfoButtonPressed();
}

void GameHUDView::OnWinPatternPressed() {
  if (_delegate) _delegate->OpenWinPattern();
}

void GameHUDView::OnBallCalledOutTableButtonClicked() {
  if (_delegate) _delegate->OnBallCalledTableToggleButtonClicked();
}

// The callback starts as a function that does nothing, so GoToTournamentPregame can call it
// without a check.
GameHUDViewController::GameHUDViewController(Ref<UI::IViewEventSubscriber> viewEventSubscriber)
    : _externalEventSubscriber(std::move(viewEventSubscriber)),
      _enterTournamentPregameCallback(&EnterTournamentPregameDoesNothing) {}

void GameHUDViewController::Present(const Ref<GameHUDViewController>& controller) {
  controller->ShowView();
}

// Both callbacks are bound weakly: the request for a view doesn't keep alive a controller that has
// been let go in the meantime.
void GameHUDViewController::ShowView() {
  UI::ViewManagerExtensions::FindReuseOrCreate<UI::ReusableRootView>(
      UI::ViewManagerRegistry::MainViewManager(), kViewPrefabName,
      BindWeak(this, &GameHUDViewController::OnViewReady),
      BindWeak(this, &GameHUDViewController::OnViewFailed));
}

// The bar holds the cards' containers: a room without it has nothing to play on, and would keep
// the player before an empty screen. The player goes back to the lobby instead.
void GameHUDViewController::OnViewFailed() {
  Log::Warning("The room's bar could not be made; the player goes back to the lobby.");
  // A handler set for the failure replaces the way to the lobby; it isn't called in addition to
  // it.
  if (_viewFailed) return _viewFailed();
  ApplicationControllerLocator::Get()->GoToLobby();
}

// Connects the view in a fixed order: configure it, drop the last connection, register the
// containers, subscribe to its events, and only then make it the root. A card selection that was
// waiting comes last, since it needs all of this in place.
void GameHUDViewController::OnViewReady(UI::ReusableRootView& view) {
  _gameHUDView = view.Owner().GetComponent<GameHUDView>();
  if (!_gameHUDView) {
    // Put away whole, it would wait in its manager's store, and every room after would find it
    // again and send the player back: it goes, and the next room makes its bar afresh.
    view.HideAsBare("The room's bar", kViewPrefabName);
    return OnViewFailed();
  }
  _gameHUDView->Configure({.gameHUDViewDatasource = this, .gameHUDViewDelegate = this});
  auto* const registry = Core::Registry<SceneObject>::Instance();
  // Presented again while it is up, as when a room is entered from another, the view is set up
  // afresh: what it was set up with before goes, so that its events are heard once.
  _viewEvents.Clear();
  // The list is emptied as it is taken, so the containers enrolled below start a new one and none
  // of the old pairs is unregistered twice.
  for (const auto& [name, container] : std::exchange(_registeredContainers, {})) {
    registry->Unregister(name, container);
  }
  // Each registered pair is remembered exactly as it was given, because unregistering takes both
  // the name and the container. A template without some container just registers fewer.
  const auto enroll = [&](const std::string& name, const Ref<SceneObject>& container) {
    if (!container) return;
    registry->Register(name, container);
    _registeredContainers.emplace_back(name, container);
  };
  enroll(kGameCardsDefaultContainerRegistryName, _gameHUDView->DefaultGameCardsContainer());
  // Each wheel's container is registered under the shared prefix followed by the wheel's key, so a
  // view with two mapped wheels registers up to three containers, the default one included.
  for (const auto& [wheel, container] : _gameHUDView->WheelPrefabToGameCardContainerMap()) {
    enroll(std::string(kGameCardsContainerRegistryPrefix) + wheel, container);
  }
  _rootView = &view;
  // The device's back button does what the home button does, with the same checks and the same
  // question before leaving.
  Core::GameObjectExtensions::GetOrAddComponent<UI::AndroidBackButtonCallbackBehaviour>(
      view.Owner())
      ->SetCallback(BindWeak(this, &GameHUDViewController::OnHomeButtonPressed));
  // Both subscriptions come before ReplaceRoot, so that events raised while the view comes up are
  // heard.
  if (_externalEventSubscriber) _viewEvents += view.SubscribeToViewEvents(_externalEventSubscriber);
  _viewEvents += view.SubscribeToViewEvents(this);
  UI::IRootViewExtensions::ReplaceRoot(view);
  // The flag is cleared as it is read, so the selection opens once. The view is set by now;
  // without it, GoToCardSelection would only raise the flag again.
  if (std::exchange(_pendingCardSelection, false)) GoToCardSelection();
}

// Only hides the view. The panels, containers and subscriptions are let go in OnViewDismiss, once
// the view reports that it is going.
void GameHUDViewController::Dismiss() {
  // A selection asked for before the view came ends with the visit: shown again, the HUD must not
  // open it.
  _pendingCardSelection = false;
  if (_rootView) UI::IRootViewExtensions::Hide(*_rootView);
}

// Ends the visit: each panel is dismissed and forgotten, and the containers leave the registry, so
// that no later room finds cards' places belonging to this view. The next visit has to attach its
// presenters again.
void GameHUDViewController::OnViewDismiss(SceneObject&) {
  _settingsViewController = nullptr;
  _confirmViewController = nullptr;
  DisposeGameSubviewControllers();
  DisposePreGameSubviewControllers();
  auto* const registry = Core::Registry<SceneObject>::Instance();
  for (const auto& [name, container] : std::exchange(_registeredContainers, {})) {
    registry->Unregister(name, container);
  }
  _viewEvents.Clear();
  _rootView = nullptr;
  // The field is emptied before Release, so a call that comes back during it finds no view and
  // takes the path for a missing one.
  if (const auto view = std::exchange(_gameHUDView, nullptr)) view->Release(this);
}

// May come before the view does: the room is kept, and the view reads its name and character when
// it begins to show.
void GameHUDViewController::SetRoom(Ref<IRoom> room, bool inTournament) {
  _room = std::move(room);
  _inTournament = inTournament;
  if (_gameHUDView) _gameHUDView->Refresh();
}

// Only stores the presenters; GoToCardSelection and the later steps present them. Those of an
// earlier selection aren't dismissed here, which is the work of DisposePreGameSubviewControllers.
void GameHUDViewController::AttachPreGameSubviewControllers(
    const GameHUDPreGameSubviewControllersConfig& config) {
  _powerUpMeterViewPresenter = config.powerUpMeterViewPresenter;
  _cardSelectViewPresenter = config.cardSelectViewPresenter;
  _winPatternViewPresenter = config.winPatternCycleViewPresenter;
  _scratcherHUDViewPresenter = config.scratcherHUDViewPresenter;
  _gameCustomizationHUDViewPresenter = config.gameCustomizationHUDViewPresenter;
  _winPatternViewConfigurable = config.winPatternCycleViewConfigurable;
  _scratcherHUDViewConfigurable = config.scratcherHUDViewConfigurable;
  _gameCustomizationHUDViewConfigurable = config.gameCustomizationHUDViewConfigurable;
}

// The view is given to the panel before the panel is presented. A template without a scratcher
// view skips that step, and the presenter, if there is one, is still asked to present.
void GameHUDViewController::PresentScratcherHUD() {
  if (_scratcherHUDViewConfigurable && _scratcherHUDView)
    _scratcherHUDViewConfigurable->Configure(_scratcherHUDView);
  PresentSubview(_scratcherHUDViewPresenter);
}

void GameHUDViewController::PresentGameCustomizationHUD() {
  if (_gameCustomizationHUDViewConfigurable && _gameCustomizationHUDView)
    _gameCustomizationHUDViewConfigurable->Configure(_gameCustomizationHUDView);
  PresentSubview(_gameCustomizationHUDViewPresenter);
}

// The reference is taken out before Dismiss is called, so disposing twice dismisses once, and a
// step that runs meanwhile no longer sees the presenter.
void GameHUDViewController::DisposePresenter(Ref<IHUDSubviewPresenter>& presenter) {
  DismissSubview(std::exchange(presenter, nullptr));
}

// Also takes the energy pay table, which is attached by a call of its own but belongs to the same
// part of the round.
void GameHUDViewController::DisposePreGameSubviewControllers() {
  DisposePresenter(_powerUpMeterViewPresenter);
  DisposePresenter(_cardSelectViewPresenter);
  DisposePresenter(_winPatternViewPresenter);
  DisposePresenter(_scratcherHUDViewPresenter);
  DisposePresenter(_gameCustomizationHUDViewPresenter);
  DisposePresenter(_energyBetPayTableViewPresenter);
  _winPatternViewConfigurable = nullptr;
  _scratcherHUDViewConfigurable = nullptr;
  _gameCustomizationHUDViewConfigurable = nullptr;
}

// An empty callback becomes the function that does nothing, which keeps the stored one callable at
// any time.
void GameHUDViewController::SetTournamentPregameCallback(Delegate<void()> callback) {
  _enterTournamentPregameCallback =
      callback ? std::move(callback) : Delegate<void()>(&EnterTournamentPregameDoesNothing);
}

void GameHUDViewController::AttachEnergyBetPayTableViewPresenter(
    Ref<IHUDSubviewPresenter> presenter) {
  // The panel of the last card selection goes with it.
  if (_energyBetPayTableViewPresenter && _energyBetPayTableViewPresenter != presenter) {
    _energyBetPayTableViewPresenter->Dismiss();
  }
  _energyBetPayTableViewPresenter = std::move(presenter);
}

// The ball train, the wheel and the auto start panel come up right away. The table of called balls
// and the simulated players are only stored, since they share one place and
// RefreshRightSideContainerView chooses between them.
void GameHUDViewController::AttachSubviewControllers(
    const GameHUDSubviewControllersConfig& config) {
  _ballTrainViewPresenter = config.ballTrainViewPresenter;
  // The ball train can be given its view only once the HUD has begun to show and handed that view
  // over; its presenter is presented either way.
  if (config.ballTrainViewConfigurable && _ballTrainView) {
    config.ballTrainViewConfigurable->Configure(*_ballTrainView);
  }
  PresentSubview(_ballTrainViewPresenter);
  _ballCalledTableViewPresenter = config.ballCalledTableViewPresenter;
  _ballCalledTableViewConfigurable = config.ballCalledTableViewConfigurable;
  _simulatedPlayersViewPresenter = config.simulatedPlayersViewController;
  _wheelViewPresenter = config.wheelViewController;
  PresentSubview(_wheelViewPresenter);
  _autoStartHUDViewPresenter = config.autoStartHUDViewPresenter;
  PresentSubview(_autoStartHUDViewPresenter);
}

void GameHUDViewController::DisposeGameSubviewControllers() {
  DisposePresenter(_ballCalledTableViewPresenter);
  DisposePresenter(_simulatedPlayersViewPresenter);
  DisposePresenter(_ballTrainViewPresenter);
  DisposePresenter(_wheelViewPresenter);
  DisposePresenter(_autoStartHUDViewPresenter);
  _ballCalledTableViewConfigurable = nullptr;
}

// Kept for a settings dialog made later, and passed on to one that exists already, so both follow
// the current step of the round.
void GameHUDViewController::SetShouldDisableInvalidInGameActions(bool disable) {
  _shouldDisableInvalidInGameActions = disable;
  if (_settingsViewController) _settingsViewController->ShouldDisableInvalidInGameActions = disable;
}

// Without a configurable there is no pattern to show, and the presenter isn't touched. The close
// action and the animation are set before presenting, so each showing has its own and none left
// from the last.
void GameHUDViewController::PresentWinPatternCycle(bool animated, Delegate<void()> onClose) {
  if (!_winPatternViewConfigurable) return;
  _winPatternViewConfigurable->Configure(
      {.OnCloseAction = std::move(onClose), .IsAnimated = animated});
  PresentSubview(_winPatternViewPresenter);
}

// Before the view has come, only the wish is kept: OnViewReady calls this again once it can be
// met. With a view, leaving needs no confirmation yet, as no cards are in play.
void GameHUDViewController::GoToCardSelection() {
  if (!_gameHUDView) {
    _pendingCardSelection = true;
    return;
  }
  SetShouldDisableInvalidInGameActions(false);
  _showExitConfirm = false;
  _gameHUDView->GoToCardSelection();
  PresentWinPatternCycle(false, nullptr);
  PresentSubview(_powerUpMeterViewPresenter);
  PresentSubview(_cardSelectViewPresenter);
  PresentSubview(_energyBetPayTableViewPresenter);
  PresentScratcherHUD();
  PresentGameCustomizationHUD();
}

// Leaves the pay table, the power-up meter and the win pattern up: GoToCountDown takes down the
// first two, and GoToInBingoGame the last. From here on the home button asks before it leaves.
void GameHUDViewController::LeaveCardSelection() {
  // A selection asked for before the view came is over: the view must not open it when it comes.
  _pendingCardSelection = false;
  _showExitConfirm = true;
  DismissSubview(_cardSelectViewPresenter);
  DismissSubview(_scratcherHUDViewPresenter);
  DismissSubview(_gameCustomizationHUDViewPresenter);
  if (_gameHUDView) _gameHUDView->GoToGameOptions();
}

// Takes down two of the panels that LeaveCardSelection leaves standing. The presenters are kept,
// so they can be presented again.
void GameHUDViewController::BackOutCardSelection() {
  DismissSubview(_winPatternViewPresenter);
  DismissSubview(_powerUpMeterViewPresenter);
}

// The two panels go even when there is no view; the layout and the limit on in-game actions need
// one.
void GameHUDViewController::GoToCountDown() {
  DismissSubview(_energyBetPayTableViewPresenter);
  DismissSubview(_powerUpMeterViewPresenter);
  if (!_gameHUDView) return;
  _gameHUDView->GoToCountDown();
  SetShouldDisableInvalidInGameActions(true);
}

// Brings back the power-up meter that the countdown took down, and starts the right side with the
// simulated players, whichever panel was there before.
void GameHUDViewController::GoToInBingoGame() {
  PresentSubview(_powerUpMeterViewPresenter);
  if (!_gameHUDView) return;
  RefreshRightSideContainerView(RightSideContainerViewState::SimulatedPlayers);
  SetShouldDisableInvalidInGameActions(true);
  DismissSubview(_winPatternViewPresenter);
  _gameHUDView->GoToInBingoGame();
}

// The round's own presenters are disposed of, not just dismissed: another round needs
// AttachSubviewControllers again. The win pattern and the meter are only dismissed and can come
// back with the next card selection.
void GameHUDViewController::GoToPostBingoGame() {
  if (!_gameHUDView) return;
  DisposeGameSubviewControllers();
  DismissSubview(_winPatternViewPresenter);
  DismissSubview(_powerUpMeterViewPresenter);
  _gameHUDView->GoToPostBingoGame();
}

// The callback runs even without a view, as entering the pre-game doesn't depend on what is shown.
void GameHUDViewController::GoToTournamentPregame() {
  if (_gameHUDView) _gameHUDView->GoToTournamentPregame();
  _enterTournamentPregameCallback();
}

// Shows the same layout but leaves the callback out, so coming back doesn't count as entering a
// second time.
void GameHUDViewController::GoToTournamentPregameReentry() {
  if (_gameHUDView) _gameHUDView->GoToTournamentPregame();
}

void GameHUDViewController::GoToTutorial() {
  if (_gameHUDView) _gameHUDView->GoToTutorial();
}

void GameHUDViewController::ShowPowerUpMeter() {
  PresentSubview(_powerUpMeterViewPresenter);
}

void GameHUDViewController::HidePowerUpMeter() {
  DismissSubview(_powerUpMeterViewPresenter);
}

// Both controllers are kept after closing, so the next tap presents the same ones; OnViewDismiss
// lets them go.
void GameHUDViewController::CloseDialogs() {
  if (_settingsViewController) _settingsViewController->CloseDialog();
  // Also one still on its way, which would otherwise come up over the round's end.
  if (_confirmViewController) _confirmViewController->Close();
}

bool GameHUDViewController::HasWinPattern() const {
  return static_cast<bool>(_winPatternViewConfigurable);
}

// One of three panels holds the right side: each case presents its own and dismisses the other
// two. The auto start panel stays with the players and the win pattern and goes for the table, and
// so does the instant boost. A new state has to settle all of these, or a panel of the previous
// one stays up.
void GameHUDViewController::RefreshRightSideContainerView(RightSideContainerViewState state) {
  _rightSideContainerViewState = state;
  switch (state) {
    case RightSideContainerViewState::BallCalledTable:
      if (_ballCalledTableViewConfigurable) {
        // Bound weakly, since this controller holds the configurable: a strong binding would have
        // the two keep each other alive. Closing the table brings the players back.
        _ballCalledTableViewConfigurable->Configure(
            BindWeak(this, &GameHUDViewController::OpenSimulatedPlayers));
      }
      PresentSubview(_ballCalledTableViewPresenter);
      DismissSubview(_simulatedPlayersViewPresenter);
      DismissSubview(_winPatternViewPresenter);
      DismissSubview(_autoStartHUDViewPresenter);
      _shouldShowInstantBoost = false;
      break;
    case RightSideContainerViewState::SimulatedPlayers:
      PresentSubview(_simulatedPlayersViewPresenter);
      PresentSubview(_autoStartHUDViewPresenter);
      DismissSubview(_ballCalledTableViewPresenter);
      DismissSubview(_winPatternViewPresenter);
      _shouldShowInstantBoost = true;
      break;
    case RightSideContainerViewState::WinPatternCycle:
      PresentWinPatternCycle(true, BindWeak(this, &GameHUDViewController::OpenSimulatedPlayers));
      PresentSubview(_autoStartHUDViewPresenter);
      DismissSubview(_simulatedPlayersViewPresenter);
      DismissSubview(_ballCalledTableViewPresenter);
      _shouldShowInstantBoost = true;
      break;
  }
  // Comes after the switch, because the view asks this controller whether to show the offer and
  // has to find the new state.
  if (_gameHUDView) _gameHUDView->RefreshInstantBoost();
}

void GameHUDViewController::OpenSimulatedPlayers() {
  RefreshRightSideContainerView(RightSideContainerViewState::SimulatedPlayers);
}

void GameHUDViewController::OpenWinPattern() {
  RefreshRightSideContainerView(RightSideContainerViewState::WinPatternCycle);
}

// From the table it goes to the players, and from the players or the win pattern to the table.
// Taps that _tableToggles doesn't let through are dropped: two in a row would go from players to
// table and back, and seem to do nothing.
void GameHUDViewController::OnBallCalledTableToggleButtonClicked() {
  if (!_tableToggles.First()) return;
  RefreshRightSideContainerView(_rightSideContainerViewState ==
                                        RightSideContainerViewState::BallCalledTable
                                    ? RightSideContainerViewState::SimulatedPlayers
                                    : RightSideContainerViewState::BallCalledTable);
}

// Before the cards are chosen the player goes straight to the lobby; after LeaveCardSelection a
// dialog asks first. While the HUD's buttons are off neither happens, and the back button, which
// comes here too, is held as well.
void GameHUDViewController::OnHomeButtonPressed() {
  if (!_areHUDButtonsInteractable) return;
  if (!_showExitConfirm) {
    ApplicationControllerLocator::Get()->GoToLobby();
    return;
  }
  // Made on the first request and presented again after that, until OnViewDismiss drops it; its
  // texts are looked up only when it is made.
  if (!_confirmViewController) {
    _confirmViewController = New<UI::MessageViewController>(UI::MessageOptions{
        .header = Text("GAME_EXIT_CONFIRM_DIALOG:HEADER"),
        .message = Text("GAME_EXIT_CONFIRM_DIALOG:MESSAGE"),
        .prefabName = "message_two_actions_dialog",
        .positiveButtonText = Text("GAME_EXIT_CONFIRM_DIALOG:POSITIVE_BUTTON:TEXT"),
        .negativeButtonText = Text("GAME_EXIT_CONFIRM_DIALOG:NEGATIVE_BUTTON:TEXT"),
        .confirmPositiveCallback =
            Closure([] { ApplicationControllerLocator::Get()->GoToLobby(); }),
        .confirmNegativeCallback = Closure([] {}),
        .showCloseButton = false,
        .autoAssignAndroidBackButton = true,
        .shouldSnapshot = false,
        .positiveIsDestructive = true});
  }
  UI::MessageViewController::Present(_confirmViewController, UI::ViewPresentation::Immediate);
}

void GameHUDViewController::OpenSettingsDialog() {
  if (!_areHUDButtonsInteractable) return;
  if (!_settingsViewController) {
    // A new dialog takes the current limit on in-game actions; later changes reach it through
    // SetShouldDisableInvalidInGameActions.
    _settingsViewController = New<SettingsViewController>(_shouldDisableInvalidInGameActions);
  }
  SettingsViewController::Present(_settingsViewController, UI::ViewPresentation::Immediate);
}

// The action lives on through the dialog it shows, which the player closes. One introduction at a
// time, however many fingers tap the button in a frame: the next waits until the last one's dialog
// has gone, which it does however it ends.
void GameHUDViewController::OnInfoButtonPressed() {
  if (!_areHUDButtonsInteractable) return;
  if (_infoIntro && !_infoIntro->IsViewDismissed()) return;
  // Pathfinding is checked first, so such a room shows its own introduction even if its game type
  // also names a template.
  if (IsPathfindingRoom()) {
    const auto action = New<Tutorials::Actions::TutorialActionShowPathfindingIntroDialog>();
    // The action is stored before it starts, here and in the cases below, so that a tap arriving
    // while it starts already finds it and is turned away.
    _infoIntro = action;
    action->OnActionStarted();
    return;
  }
  const Ref<GameType> gameType = _room ? IRoomExtensions::GetGameType(_room) : nullptr;
  // With no room, no game type or no template named, the general introduction is shown; the code
  // below can then rely on a game type with a name.
  if (!gameType || gameType->IntroPrefabName().empty()) {
    const auto action = New<Tutorials::Actions::TutorialActionShowGameTypeIntroDialog>();
    _infoIntro = action;
    action->OnActionStarted();
    return;
  }
  // A game type with an introduction of its own shows that template, which the back key closes.
  TutorialActionMessage message;
  message.dialogInfo->prefabName = gameType->IntroPrefabName();
  message.dialogInfo->backButtonDismissable = true;
  const auto action = New<Tutorials::Actions::TutorialActionShowDialog>();
  action->LoadFromMessage(message);
  _infoIntro = action;
  action->OnActionStarted();
}

std::string GameHUDViewController::GameRoomName() const {
  return _room ? _room->DisplayName() : std::string();
}

// An empty name, as when no room is set, makes the view fall back on its template's picture.
std::string GameHUDViewController::CharacterImageName() const {
  return _room ? _room->CharacterImageName() : std::string();
}

bool GameHUDViewController::IsPathfindingRoom() const {
  const Ref<GameType> gameType = _room ? IRoomExtensions::GetGameType(_room) : nullptr;
  return gameType && gameType->IsPathfinding();
}

// Either source is enough: a game type with no display content but with a template of its own
// still gets the button, and one with neither has nothing to open. Without a room or game type the
// button stays hidden.
bool GameHUDViewController::ShouldShowInfoButton() const {
  const Ref<GameType> gameType = _room ? IRoomExtensions::GetGameType(_room) : nullptr;
  if (!gameType) return false;
  if (const auto info = gameType->DisplayInfo(); info && !info->Content().empty()) return true;
  return !gameType->IntroPrefabName().empty();
}

// No room or no game type counts as no betting, so the view then picks among the layouts without
// it.
bool GameHUDViewController::ShouldShowEnergyBetting() const {
  const Ref<GameType> gameType = _room ? IRoomExtensions::GetGameType(_room) : nullptr;
  return gameType && gameType->CanBetEnergy();
}

bool GameHUDViewController::HasFixedCardCount() const {
  return _room && _room->HasFixedCardCount();
}

}  // namespace Tarnix::Game::Bingo
