#include "game_data/navigation/application_controller_locator.h"

#include "base/log.h"

namespace Tarnix::Game {
namespace {

void LogGoingNowhere(std::string_view operation) {
  Log::Info("NullApplicationController.{0}: no application controller", operation);
}

}  // namespace

void NullApplicationController::GoToLobby(int) {
  LogGoingNowhere("GoToLobby");
}
void NullApplicationController::GoToLobby(int, int) {
  LogGoingNowhere("GoToLobby");
}
void NullApplicationController::GoToLobby() {
  LogGoingNowhere("GoToLobby");
}
void NullApplicationController::GoToBingoRoom(int) {
  LogGoingNowhere("GoToBingoRoom");
}
void NullApplicationController::GoToWorldMap() {
  LogGoingNowhere("GoToWorldMap");
}

Ref<IApplicationController> ApplicationControllerLocator::Get() {
  if (!*_instance) *_instance = New<NullApplicationController>();
  return *_instance;
}

void ApplicationControllerLocator::Set(Ref<IApplicationController> controller) {
  *_instance = std::move(controller);
}

void ApplicationControllerLocator::Remove(const IApplicationController& controller) {
  if (*_instance && _instance->Get() == &controller) *_instance = nullptr;
}

}  // namespace Tarnix::Game
