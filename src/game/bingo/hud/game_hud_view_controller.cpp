#include "game/bingo/hud/game_hud_view_controller.h"

#include "game/shell/rooms/room.h"
#include "ui/views/view_events.h"

namespace Tarnix::Game::Bingo {
namespace {

void PresentSubview(const Ref<IHUDSubviewPresenter>& presenter) {
  if (presenter) presenter->Present();
}

void DismissSubview(const Ref<IHUDSubviewPresenter>& presenter) {
  if (presenter) presenter->Dismiss();
}

}  // namespace

GameHUDViewController::GameHUDViewController(Ref<UI::IViewEventSubscriber> viewEventSubscriber)
    : _externalEventSubscriber(std::move(viewEventSubscriber)) {}

void GameHUDViewController::Present(const Ref<GameHUDViewController>& controller) {
  controller->ShowView();
}

void GameHUDViewController::ShowView() {
  _shown = true;
}

void GameHUDViewController::Dismiss() {
  _shown = false;
  DismissSubview(_preGame.cardSelectViewPresenter);
}

std::string GameHUDViewController::GetCardCollectionContainerRegistryName(int) {
  return kGameCardsDefaultContainerRegistryName;
}

void GameHUDViewController::SetRoom(Ref<IRoom> room, bool inTournament) {
  _room = std::move(room);
  _inTournament = inTournament;
}

void GameHUDViewController::AttachPreGameSubviewControllers(
    const GameHUDPreGameSubviewControllersConfig& config) {
  _preGame = config;
}

void GameHUDViewController::DisposePreGameSubviewControllers() {
  DismissSubview(_preGame.powerUpMeterViewPresenter);
  DismissSubview(_preGame.cardSelectViewPresenter);
  DismissSubview(_preGame.winPatternCycleViewPresenter);
  DismissSubview(_preGame.scratcherHUDViewPresenter);
  DismissSubview(_preGame.gameCustomizationHUDViewPresenter);
  DismissSubview(_energyBetPayTableViewPresenter);
  _preGame = {};
  _energyBetPayTableViewPresenter = nullptr;
}

void GameHUDViewController::SetTournamentPregameCallback(Delegate<void()> callback) {
  _enterTournamentPregameCallback = std::move(callback);
}

void GameHUDViewController::AttachEnergyBetPayTableViewPresenter(
    Ref<IHUDSubviewPresenter> presenter) {
  _energyBetPayTableViewPresenter = std::move(presenter);
}

void GameHUDViewController::AttachSubviewControllers(
    const GameHUDSubviewControllersConfig& config) {
  _inGame = config;
}

void GameHUDViewController::DisposeGameSubviewControllers() {
  DismissSubview(_inGame.ballTrainViewPresenter);
  DismissSubview(_inGame.ballCalledTableViewPresenter);
  DismissSubview(_inGame.simulatedPlayersViewController);
  DismissSubview(_inGame.wheelViewController);
  DismissSubview(_inGame.autoStartHUDViewPresenter);
  _inGame = {};
}

void GameHUDViewController::GoToCardSelection() {
  PresentSubview(_preGame.cardSelectViewPresenter);
  PresentSubview(_preGame.powerUpMeterViewPresenter);
}

void GameHUDViewController::LeaveCardSelection() {
  DismissSubview(_preGame.cardSelectViewPresenter);
}

void GameHUDViewController::BackOutCardSelection() {
  DismissSubview(_preGame.winPatternCycleViewPresenter);
  DismissSubview(_preGame.powerUpMeterViewPresenter);
}

void GameHUDViewController::GoToCountDown() {
  DismissSubview(_energyBetPayTableViewPresenter);
  DismissSubview(_preGame.powerUpMeterViewPresenter);
}

void GameHUDViewController::GoToInBingoGame() {
  PresentSubview(_inGame.ballTrainViewPresenter);
  PresentSubview(_inGame.ballCalledTableViewPresenter);
  PresentSubview(_inGame.wheelViewController);
  PresentSubview(_preGame.powerUpMeterViewPresenter);
}

void GameHUDViewController::GoToPostBingoGame() {
  DisposeGameSubviewControllers();
}

void GameHUDViewController::GoToTournamentPregame() {
  if (_enterTournamentPregameCallback) _enterTournamentPregameCallback();
}

void GameHUDViewController::CloseDialogs() {}

bool GameHUDViewController::HasWinPattern() const {
  return _preGame.winPatternCycleViewConfigurable != nullptr;
}

}  // namespace Tarnix::Game::Bingo
