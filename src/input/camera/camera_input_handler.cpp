/*
 * Translates touch events into controller calls while the component is enabled. A move whose pinch
 * distance changed becomes a zoom; otherwise the previous and present touch points are cast onto
 * the ground collider and their difference becomes a pan. OnWake has to come first, as it finds
 * that collider and sets the pinch scale.
 */
#include "input/camera/camera_input_handler.h"

#include "engine/graphics/screen.h"
#include "engine/physics/collider.h"
#include "input/camera/camera_controller.h"
#include "input/touch/touch_input.h"

namespace Tarnix::Core {
namespace {

constexpr float kReferenceDiagonal = 2000;  // pixels

}  // namespace

REGISTER_TYPE(CameraInputHandler);

void CameraInputHandler::Describe(Fields<CameraInputHandler>& fields) {
  fields.Required("cameraController", &CameraInputHandler::_cameraController);
}

void CameraInputHandler::OnWake() {
  _groundCollider = GetComponent<Collider>();
  // Makes pinches comparable between screens: a diagonal of 1000 pixels gives 0.5, so a 10 pixel
  // pinch counts as 20.
  _screenResolutionMultipiler = glm::length(Screen::Size()) / kReferenceDiagonal;
}

void CameraInputHandler::OnEnable() {
  TouchInput::Instance();  // nothing is raised without it
  _touches += TouchInput::TouchMove().Subscribe(Bind(this, &CameraInputHandler::HandleTouchMove));
  _touches += TouchInput::TouchEnd().Subscribe(Bind(this, &CameraInputHandler::HandleTouchEnd));
  _touches += TouchInput::UnvalidatedTouchMove().Subscribe(
      Bind(this, &CameraInputHandler::HandleUnvalidatedTouchMove));
}

void CameraInputHandler::OnDisable() {
  _touches.Clear();
}

std::optional<Vector3> CameraInputHandler::Raycast(const Ray& lookAtRay) const {
  if (!_groundCollider) return std::nullopt;  // no ground is met
  const std::optional<RaycastHit> hit = _groundCollider->Raycast(lookAtRay);
  if (!hit) return std::nullopt;
  return hit->point;
}

void CameraInputHandler::HandleTouchMove(const TouchEventData& touch) {
  const float pinch = TouchUtils::GetPinchDistanceChange(0, 1) / _screenResolutionMultipiler;
  if (pinch != 0) {
    _cameraController->ZoomCameraTarget(pinch, TouchUtils::GetPinchCenter(0, 1), Input::Touches());
    return;
  }
  const auto from = Raycast(_cameraController->ScreenPointToRay(touch.LastTouchPosition()));
  const auto to = Raycast(_cameraController->ScreenPointToRay(touch.TouchPosition()));
  // Previous minus present, since the camera must move against the finger: ground x going from 3
  // to 5 moves it by -2. If either ray misses, a zero move is still sent, so the state knows that
  // the drag goes on.
  _cameraController->MoveCameraTarget(from && to ? *from - *to : Vector3(0));
}

void CameraInputHandler::HandleTouchEnd(const TouchEventData&) {
  _cameraController->HandleEndMovment();
}

void CameraInputHandler::HandleUnvalidatedTouchMove(const TouchEventData& touch) {
  _cameraController->UpdateTouchPosition(touch.TouchPosition());
}

}  // namespace Tarnix::Core
