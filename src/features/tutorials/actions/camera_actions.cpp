// The actions that move the camera for a tutorial, or give it back to the player.

#include "engine/graphics/camera.h"
#include "features/tutorials/actions/game_actions_camera.h"
#include "features/tutorials/tutorial_action.h"
#include "features/tutorials/tutorial_action_info.h"
#include "input/camera/camera_controller.h"
#include "legacy/board/board_cell.h"

namespace Tarnix::Tutorials::Actions {

namespace {

Ref<Core::CameraController> MainCameraController() {
  const Ref<Camera> camera = Camera::Main();
  return camera ? camera->Owner().GetComponent<Core::CameraController>() : nullptr;
}

}  // namespace

/// Ends whatever the camera was made to do and lets the player pan it again.
class TutorialActionAllowCameraPan final : public TutorialAction {
 public:
  void OnActionStarted() override {
    const auto controller = MainCameraController();
    if (controller && controller->GetStartingState()) {
      controller->ChangeState(controller->GetStartingState()->StateID());
    }
  }
  void OnActionEnded() override {}
};
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionAllowCameraPan, "AllowCameraPan");

/// Centres the camera on a board cell. The glide is no animate-to move, so the step goes on at
/// once; without a board nothing moves.
class TutorialActionCenterCameraOnItem final : public TutorialAction {
 public:
  void LoadFromMessage(const TutorialActionMessage& message) override {
    _cellInfo.LoadFromMessage(message);
    TutorialAction::LoadFromMessage(message);
  }
  void OnActionStarted() override {
    _centerAction = nullptr;
    const Ref<CellBoard::Cell> cell = _cellInfo.GetCell();
    const Ref<SceneObject> object = cell ? cell->GetGameObject() : nullptr;
    if (!object) return;
    _centerAction = New<Tarnix::Actions::GameActionCenterCameraOnTransform>(object, Vector3(0));
    _centerAction->Execute();
  }
  void OnActionEnded() override {}

 private:
  Ref<Tarnix::Actions::GameActionCenterCameraOnTransform> _centerAction;
  TutorialActionCellInfo _cellInfo;
};
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionCenterCameraOnItem, "CenterCameraOnItem");

}  // namespace Tarnix::Tutorials::Actions
