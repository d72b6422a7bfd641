#include "features/tutorials/actions/game_actions_camera.h"

#include <cmath>

#include "base/log.h"
#include "engine/graphics/camera.h"
#include "input/camera/camera_state_animations.h"
#include "input/camera/camera_state_center.h"

namespace Tarnix::Actions {

using Core::CameraController;
using CameraState = Core::CameraController::CameraState;

Ref<CameraController> MainCameraController() {
  const Ref<Camera> camera = Camera::Main();
  return camera ? camera->Owner().GetComponent<CameraController>() : nullptr;
}

namespace {

void ToStartingState() {
  const Ref<CameraController> controller = MainCameraController();
  if (controller && controller->GetStartingState()) {
    controller->ChangeState(controller->GetStartingState()->StateID());
  }
}

}  // namespace

void GameActionCenterCameraOnTransform::Execute() {
  const Ref<SceneObject> target = _transform.Lock();
  const Ref<CameraController> controller = MainCameraController();
  if (!target || !controller) return;
  const Ref<Core::CameraStateBehaviour> current = controller->GetCurrentState();
  if (!current) return;
  const auto returnState = current->StateID();
  if (const auto center =
          controller->ChangeState<Core::CameraStateCenter>(CameraState::CenterPosition)) {
    center->CenterBoardPosition(target->Position() + _offset, returnState,
                                _animationCompleteCallback);
  }
}

void GameActionCenterCameraOnTransform::Stop() {
  ToStartingState();
}

namespace {

/// Enters the centring state and glides to the point, then goes back to the state before.
void CenterOn(const Ref<CameraController>& controller, Vector3 point) {
  const Ref<Core::CameraStateBehaviour> current = controller->GetCurrentState();
  if (!current) return;
  const auto returnState = current->StateID();
  if (const auto center =
          controller->ChangeState<Core::CameraStateCenter>(CameraState::CenterPosition)) {
    center->CenterBoardPosition(point, returnState);
  }
}

}  // namespace

void GameActionCenterCameraOnPosition::Execute() {
  const Ref<Camera> camera = Camera::Main();
  const Ref<CameraController> controller = MainCameraController();
  if (!camera || !controller) return;
  const Vector3 screen = camera->WorldToScreenPoint(_position);
  const Ray ray = camera->ScreenPointToRay(Vector2(screen));
  // The plane through the origin that faces along z; a ray along it meets it at its origin.
  const float distance = std::abs(ray.direction.z) < 1e-6f ? 0 : -ray.origin.z / ray.direction.z;
  CenterOn(controller, ray.PointAt(distance));
}

void GameActionCenterCameraOnPosition::Stop() {
  ToStartingState();
}

void GameActionCenterCameraWithUIOffset::Execute() {
  const Ref<Camera> camera = Camera::Main();
  const Ref<CameraController> controller = MainCameraController();
  if (!camera || !controller || !_uiCamera) return;
  const Vector3 uiPoint = _uiCamera->ViewportToWorldPoint(Vector3(0.5f, 0.5f, 0)) + _uiWorldOffset;
  const Vector3 screen = _uiCamera->WorldToScreenPoint(uiPoint);
  const float depth = glm::length(_targetPosition - camera->Owner().Position());
  CenterOn(controller, camera->ScreenToWorldPoint(Vector3(screen.x, screen.y, depth)));
}

void GameActionCenterCameraWithUIOffset::Stop() {
  ToStartingState();
}

void GameActionPlayCameraAnimation::Execute() {
  const Ref<CameraController> controller = MainCameraController();
  if (!controller) return;
  if (const auto state =
          controller->ChangeState<Core::CameraStatePlayAnimation>(CameraState::PlayAnimation)) {
    state->Play();
  }
}

void GameActionPlayCameraAnimation::Stop() {
  ToStartingState();
}

void GameActionZoomToPosition::Execute() {
  const Ref<Camera> camera = Camera::Main();
  if (!camera) {
    return Log::Warning(
        "Failed to find main camera for GameActionZoomToPosition - will not execute!");
  }
  const Ref<CameraController> controller = camera->Owner().GetComponent<CameraController>();
  if (!controller) {
    return Log::Warning(
        "Failed to find cameraController for GameActionZoomToPosition - will not execute!");
  }
  const auto state =
      controller->ChangeState<Core::CameraStateAnimateTo>(CameraState::AnimateToPosition);
  if (!state) {
    return Log::Warning(
        "Failed to change to AnimateToPosition state for GameActionZoomToPosition - will not "
        "execute!");
  }
  state->PlayAnimationToPosition(camera->Owner().Position(), _targetPosition, 0);
}

void GameActionZoomToPosition::Stop() {
  ToStartingState();
}

void GameActionZoomToPosition::Undo() {
  const Ref<CameraController> controller = MainCameraController();
  if (!controller) return;
  const auto state = As<Core::CameraStateAnimateTo>(controller->GetCurrentState());
  if (!state) return;
  state->PlayAnimationToPosition(_targetPosition, state->CameraCachePosition(),
                                 Closure([] { ToStartingState(); }), 0);
}

void GameActionZoomToTransform::Execute() {
  const Ref<Camera> camera = Camera::Main();
  if (!_transformPosition || !camera) return;
  const Vector3 target = *_transformPosition - camera->Owner().Forward() * _zoomDistance + _offset;
  _zoomAction = New<GameActionZoomToPosition>(target);
  _zoomAction->Execute();
}

void GameActionZoomToTransform::Stop() {
  if (_zoomAction) _zoomAction->Stop();
}

void GameActionZoomToTransform::Undo() {
  if (_zoomAction) _zoomAction->Undo();
}

}  // namespace Tarnix::Actions
