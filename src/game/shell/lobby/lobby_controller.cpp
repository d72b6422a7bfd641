#include "game/shell/lobby/lobby_controller.h"

#include "game/shell/navigation/application_state.h"
#include "game/shell/navigation/camera_switcher.h"

namespace Tarnix::Game {

class LobbyStateMachineBehaviour final : public ApplicationState {
  void HandleStateEntered() override {
    const auto& application = GetApplicationController();
    if (!application) return;
    GetLobbyController()->SetCurrentWorldAndRoomId(application->GetCurrentWorldId(),
                                                   application->GetCurrentRoomId());
    CameraSwitcherLocator::GetCameraSwitcher()->SwitchToCameraWithName(kLobbyGameCamera);
  }
};
REGISTER_TYPE(LobbyStateMachineBehaviour);

}  // namespace Tarnix::Game
