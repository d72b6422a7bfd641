#include "tests/support/game/game_player.h"

#include "engine/animation/animator.h"
#include "game/shell/navigation/application_controller.h"

namespace Tarnix::Testing {
namespace {

using Game::ApplicationController;

constexpr char kConnectionErrorDialog[] = "connection_error_dialog";

// By name, since looking at the whole screen in every frame of a wait is slow.
bool IsCovered() {
  return SceneObject::Find("/FirstLoadScreen/Title") ||
         SceneObject::Find("/MainCanvas/full_screen_world_loading_view") ||
         SceneObject::Find("/MainCanvas/full_screen_room_loading_view");
}

bool IsShowing(std::string_view state) {
  const auto application = As<ApplicationController>(ApplicationController::Instance());
  return application && application->GetAnimator().CurrentStateInfo().IsName(state) && !IsCovered();
}

}  // namespace

bool GamePlayer::IsInLobby() const {
  return IsShowing("Lobby");
}

bool GamePlayer::IsInRoom() const {
  return IsShowing("BingoRoom");
}

void GamePlayer::WaitForLobby() {
  WaitUntil("the lobby", [&] { return IsInLobby(); });
}

void GamePlayer::WaitForRoom() {
  WaitUntil("the room", [&] { return IsInRoom(); });
}

bool GamePlayer::SeesConnectionError() const {
  return Sees(kConnectionErrorDialog);
}

void GamePlayer::WaitForConnectionError() {
  WaitFor(kConnectionErrorDialog);
}

void GamePlayer::Retry() {
  Tap("connection_error_dialog/Retry");
  WaitForLobby();
}

}  // namespace Tarnix::Testing
