#pragma once

#include "game_data/navigation/app_state_machine_behaviour.h"
#include "game_data/navigation/application_controller_locator.h"

namespace Tarnix::Game {

class ApplicationController;
class WorldMapController;

/// A state of the application's graph. The application controller hands it its collaborators when
/// it starts, and again whenever the room controller is replaced; until then they are empty.
class IApplicationState : public virtual Object {
 public:
  struct Controllers {
    Ref<ApplicationController> application;
    Ref<Lobby::LobbyController> lobby;
    Ref<Bingo::IBingoRoomController> bingoRoom;
    Ref<WorldMapController> worldMap;
  };

  void SetControllers(Controllers controllers) { _controllers = std::move(controllers); }

  const Ref<ApplicationController>& GetApplicationController() const {
    return _controllers.application;
  }
  const Ref<Lobby::LobbyController>& GetLobbyController() const { return _controllers.lobby; }
  const Ref<Bingo::IBingoRoomController>& GetBingoRoomController() const {
    return _controllers.bingoRoom;
  }
  const Ref<WorldMapController>& GetWorldMapController() const { return _controllers.worldMap; }

 private:
  Controllers _controllers;
};

/// What an application state derives from.
class ApplicationState : public AppStateMachineBehaviour, public IApplicationState {};

}  // namespace Tarnix::Game
