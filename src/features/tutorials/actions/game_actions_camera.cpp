#include "features/tutorials/actions/game_actions_camera.h"

#include "engine/graphics/camera.h"
#include "input/camera/camera_state_center.h"

namespace Tarnix::Actions {

namespace {

Ref<Core::CameraController> MainCameraController() {
  const Ref<Camera> camera = Camera::Main();
  return camera ? camera->Owner().GetComponent<Core::CameraController>() : nullptr;
}

}  // namespace

void GameActionCenterCameraOnTransform::Execute() {
  const Ref<SceneObject> target = _transform.Lock();
  const Ref<Core::CameraController> controller = MainCameraController();
  if (!target || !controller) return;
  const Ref<Core::CameraStateBehaviour> current = controller->GetCurrentState();
  if (!current) return;
  const auto returnState = current->StateID();
  if (const auto center = controller->ChangeState<Core::CameraStateCenter>(
          Core::CameraController::CameraState::CenterPosition)) {
    center->CenterBoardPosition(target->Position() + _offset, returnState,
                                _animationCompleteCallback);
  }
}

void GameActionCenterCameraOnTransform::Stop() {
  const Ref<Core::CameraController> controller = MainCameraController();
  if (controller && controller->GetStartingState()) {
    controller->ChangeState(controller->GetStartingState()->StateID());
  }
}

}  // namespace Tarnix::Actions
