/*
 * Passes fixed steps and gestures on to one current camera state and swaps that state on request.
 * OnStart indexes the state components on the same object by ID, then enters the starting one.
 * Pans and zooms also go through SetMoving, which turns a run of gesture calls into one start and
 * one end event. The layer mask functions are static and reach their raycaster through the
 * controller stored in OnWake.
 */
#include "input/camera/camera_controller.h"

#include "base/lists.h"
#include "base/log.h"
#include "base/static.h"
#include "core/scene/layer_masks.h"

namespace Tarnix::Core {
namespace {

constexpr float kShortestMove = 0.02f;
// Indexed by the numeric value of CameraState, so the order must match the enum: 4 gives
// FocusZoom.
constexpr std::array kStateNames{"PlaneLocomotion", "AnimateToPosition", "CenterPosition",
                                 "DragScroll",      "FocusZoom",         "PlayAnimation"};

Static<Multicast<void()>> moveStarted;
Static<Multicast<void()>> moveEnded;

}  // namespace

REGISTER_TYPE(CameraController);

Static<Ref<CameraController>> CameraController::_controller;

void CameraController::Describe(Fields<CameraController>& fields) {
  fields.Optional("attachedCamera", &CameraController::attachedCamera);
  fields.Required("startingState", &CameraController::StartingState);
}

Multicast<void()>& CameraController::OnCameraMoveStarted() {
  return *moveStarted;
}

Multicast<void()>& CameraController::OnCameraMoveEnded() {
  return *moveEnded;
}

Ref<PhysicsRaycaster> CameraController::LatestRaycaster() {
  return *_controller ? (*_controller)->GetComponent<PhysicsRaycaster>() : nullptr;
}

LayerMask CameraController::GetLayerMask() {
  const auto raycaster = LatestRaycaster();
  return raycaster ? raycaster->EventMask() : LayerMask{};
}

bool CameraController::SetLayerMask(LayerMask mask) {
  const auto raycaster = LatestRaycaster();
  if (!raycaster) return false;
  raycaster->SetEventMask(mask);
  return true;
}

bool CameraController::SetLayerMask(const std::vector<std::string>& layerNames) {
  return SetLayerMask(LayerMaskExtensions::NamesToMask(layerNames));
}

void CameraController::OnWake() {
  *_controller = this;
  if (!attachedCamera) attachedCamera = GetComponent<Camera>();
}

void CameraController::OnStart() {
  for (const auto& state : Owner().GetComponents<CameraStateBehaviour>()) {
    _states.Add(state->GetStateID(), state);
  }
  // Without a starting state the current one stays empty, and ChangeState can't supply one later,
  // because it returns early too.
  if (!StartingState) return Log::Error("CameraController: No starting state for camera");
  _currentState = StartingState;
  _currentState->OnEnterState();
}

void CameraController::OnFixedStep() {
  if (_currentState) _currentState->OnFixedUpdateState();
}

Ray CameraController::ScreenPointToRay(Vector2 screenPoint) const {
  return attachedCamera->ScreenPointToRay(screenPoint);
}

Ref<CameraStateBehaviour> CameraController::ChangeState(CameraState stateName) {
  if (!_currentState || _currentState->GetStateID() == stateName) return _currentState;

  const Ref<CameraStateBehaviour> next = _states.GetOr(stateName);
  if (!next) {
    Log::Error("CameraController: Can't change camera state to [{0}].",
               At(kStateNames, static_cast<int>(stateName)));
    return _currentState;
  }
  _currentState->OnExitState();
  // Stored before OnEnterState runs, so code called from there already sees the new state. If
  // entering changes the state again, the return below reports that later one.
  _currentState = next;
  next->OnEnterState();
  return _currentState;
}

void CameraController::MoveCameraTarget(Vector3 deltaMovementVector) {
  if (!_currentState) return;
  // The threshold holds back only the start event: a drag step of 0.01 still reaches the state.
  if (glm::length(deltaMovementVector) > kShortestMove) SetMoving(true);
  _currentState->MoveCameraTarget(deltaMovementVector);
}

void CameraController::UpdateTouchPosition(Vector2 touchPosition) {
  if (_currentState) _currentState->UpdateTouchPosition(touchPosition);
}

void CameraController::ZoomCameraTarget(float deltaMagnitudeDiff, Vector2 zoomCenter,
                                        std::span<const Touch> touches) {
  if (!_currentState) return;
  SetMoving(true);
  _currentState->ZoomCameraTarget(deltaMagnitudeDiff, zoomCenter, touches);
}

void CameraController::HandleEndMovment() {
  if (!_currentState) return;
  SetMoving(false);
  _currentState->HandleEndMovment();
}

void CameraController::SetMoving(bool moving) {
  // The flag takes its new value before the handlers run, and a repeated value raises nothing. A
  // touch that ends without having moved the camera therefore raises no end event.
  if (std::exchange(_cameraMoving, moving) == moving) return;
  (moving ? *moveStarted : *moveEnded)();
}

}  // namespace Tarnix::Core
