#pragma once

#include "game_data/navigation/app_state_machine_behaviour.h"
#include "game_data/navigation/application_controller_locator.h"

namespace Tarnix::Game {

class ApplicationController;
class WorldMapController;

/// A state of the application's graph. The application controller hands it its collaborators when
/// it starts, and again whenever the room controller is replaced; until then they are empty.
/// Every state holds the same four, so they are kept here once rather than in each state; no state
/// reads or keeps them any other way, so they are plain members, not virtual ones.
class IApplicationState : public virtual Object {
 public:
  const Ref<ApplicationController>& GetApplicationController() const {
    return _applicationController;
  }
  void SetApplicationController(Ref<ApplicationController> controller) {
    _applicationController = std::move(controller);
  }
  const Ref<Lobby::LobbyController>& GetLobbyController() const { return _lobbyController; }
  void SetLobbyController(Ref<Lobby::LobbyController> controller) {
    _lobbyController = std::move(controller);
  }
  const Ref<Bingo::IBingoRoomController>& GetBingoRoomController() const {
    return _bingoRoomController;
  }
  void SetBingoRoomController(Ref<Bingo::IBingoRoomController> controller) {
    _bingoRoomController = std::move(controller);
  }
  const Ref<WorldMapController>& GetWorldMapController() const { return _worldMapController; }
  void SetWorldMapController(Ref<WorldMapController> controller) {
    _worldMapController = std::move(controller);
  }

 private:
  Ref<ApplicationController> _applicationController;
  Ref<Lobby::LobbyController> _lobbyController;
  Ref<Bingo::IBingoRoomController> _bingoRoomController;
  Ref<WorldMapController> _worldMapController;
};

/// What an application state derives from.
class ApplicationState : public AppStateMachineBehaviour, public IApplicationState {};

}  // namespace Tarnix::Game
