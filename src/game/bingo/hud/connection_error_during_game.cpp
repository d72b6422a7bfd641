// The application state's last word on a connection error that a round held back and never got to
// show, because the player left the room first.

#include "core/events/event_manager.h"
#include "engine/animation/graph_placement.h"
#include "engine/authoring/fields.h"
#include "game_data/app_shared_strings.h"
#include "game_data/connection/app_connection_error_handler.h"
#include "game_data/connection/connection_error_handler.h"
#include "game_data/events/round_events.h"
#include "game_data/navigation/app_state_machine_behaviour.h"
#include "ui/dialogs/message_dialog.h"

namespace Tarnix::Game::Bingo {

/// When its state is left with an error held back from the round, tells the player and starts the
/// game again at the login scene. The held error goes with it, so the game after the room hears of
/// its own failures again.
class HandleConnectionErrorDuringGameStateMachineBehaviour final : public AppStateMachineBehaviour {
 public:
  /// Where the game starts again, unless the graph names its own login scene.
  static constexpr char kLoginSceneName[] = "LoginScene";

  static void Describe(Fields<HandleConnectionErrorDuringGameStateMachineBehaviour>& fields) {
    fields.Optional("loginScene",
                    &HandleConnectionErrorDuringGameStateMachineBehaviour::_loginScene);
  }

 private:
  void HandleStateExit() override {
    if (!ConnectionError::AppConnectionErrorHandler::DidGetConnectionErrorInGame()) return;
    const std::string loginScene = _loginScene;
    // The game starts again whether or not the message could be shown.
    const Delegate<void()> startAgain =
        Closure([loginScene] { Core::ConnectionErrorHandler::TearDownAndLoad(loginScene); });
    UI::MessageViewController::Present(
        {.header = AppSharedStrings::Text("COMMON:FAIL"),
         .message = AppSharedStrings::Text("CONNECTION_ERROR:BODY_TEXT:FROM_GAME"),
         .positiveButtonText = AppSharedStrings::Text("GENERAL_TEXT:OK"),
         .confirmPositiveCallback = startAgain,
         .unaskedCallback = startAgain,
         .showCloseButton = false,
         .autoAssignAndroidBackButton = true,
         .shouldSnapshot = true},
        UI::ViewPresentation::Immediate);
    Events::EventManager::Broadcast(Events::DelayedConnectionErrorHandledEvent{});
  }

  std::string _loginScene = kLoginSceneName;
};
REGISTER_STATE_BEHAVIOUR(HandleConnectionErrorDuringGameStateMachineBehaviour, "application");

}  // namespace Tarnix::Game::Bingo
