/*
 * Moves the main camera by switching its controller between states: an action works out a target
 * point or pose, enters the centring, animate-to, animation or focus zoom state, and lets that
 * state do the gliding. Centring moves pass the state they came from, so that the camera can
 * return there by itself, while the zoom moves stay in the animate-to state until Stop, an undo or
 * another move takes over. Stop puts the controller back in its starting state. Undo relies on the
 * pose cached by the animate-to state, so it needs that state to be current. The end callbacks of
 * zooms first check that the move arrived before they tell listeners.
 */
#include "features/tutorials/actions/game_actions_camera.h"

#include <cmath>

#include "base/geometry.h"
#include "base/log.h"
#include "core/routines/coroutine_helper.h"
#include "engine/graphics/camera.h"
#include "engine/scene/scene.h"
#include "input/camera/camera_bounds.h"
#include "input/camera/camera_focus_zoom.h"
#include "platform/device/device_utils.h"
#include "ui/cameras/camera_behaviours.h"
#include "ui/cameras/camera_state_animations.h"
#include "ui/cameras/camera_state_center.h"

namespace Tarnix::Actions {

using Core::CameraController;
using CameraState = Core::CameraController::CameraState;

// Looked up afresh on each call, with nothing cached. The result is null both without a main
// camera and when that camera carries no controller, so callers test it before use.
Ref<CameraController> MainCameraController() {
  const Ref<Camera> camera = Camera::Main();
  return camera ? camera->Owner().GetComponent<CameraController>() : nullptr;
}

namespace {

// Does nothing when there is no controller or it has no starting state, so a Stop can call it at
// any time.
void ToStartingState() {
  const Ref<CameraController> controller = MainCameraController();
  if (controller && controller->GetStartingState()) {
    controller->ChangeState(controller->GetStartingState()->StateID());
  }
}

/// The animate-to state, while the main camera is in it.
Ref<Core::CameraStateAnimateTo> CurrentAnimateTo() {
  const Ref<CameraController> controller = MainCameraController();
  // Null in any other state, which is how an Undo called after the camera has left its move ends
  // without effect.
  return controller ? As<Core::CameraStateAnimateTo>(controller->GetCurrentState()) : nullptr;
}

/// Whether the move whose end is being told reached it. A move that another play cut short, an
/// undo that took it over or the next action's zoom, is told as ended too: it arrived nowhere, and
/// its listeners hear nothing, nor does it hand over a camera that the new move now drives.
bool TheMoveArrived() {
  // Judges the state that is current at the moment of the call. An end callback must therefore ask
  // before it changes state itself: after HandBackThen has switched to the starting state, the
  // finished move could no longer be recognised here.
  const auto state = CurrentAnimateTo();
  return state && state->HasReachedDestination();
}

}  // namespace

void GameActionCenterCameraOnTransform::Execute() {
  const Ref<SceneObject> target = _transform.Lock();
  const Ref<CameraController> controller = MainCameraController();
  if (!target || !controller) return;
  const Ref<Core::CameraStateBehaviour> current = controller->GetCurrentState();
  if (!current) return;
  // Read before the switch below, since afterwards the current state would be the centring one and
  // the camera would have nothing to return to.
  const auto returnState = current->StateID();
  if (const auto center =
          controller->ChangeState<Core::CameraStateCenter>(CameraState::CenterPosition)) {
    // The object's position is taken once, here, so the glide aims at where the object stood when
    // the action ran and does not follow it.
    center->CenterBoardPosition(target->Position() + _offset, returnState,
                                _animationCompleteCallback);
  }
}

// Goes to the controller's starting state, not to the state that Execute noted for the return.
void GameActionCenterCameraOnTransform::Stop() {
  ToStartingState();
}

// Assigns the one hook, so a later call replaces the handler instead of adding a second. The
// action made for a selection is not kept: it hands the centring state a plain position, and
// nothing calls its Stop.
void GameActionCenterCameraOnTransform::CenterOnEachSelection() {
  UI::CenterCameraOnSelect::CenterCameraHook() = Closure([](SceneObject& selected) {
    New<GameActionCenterCameraOnTransform>(&selected, Vector3(0))->Execute();
  });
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
  // Going through the screen and back replaces the position by the point of the z = 0 plane that
  // is seen at the same pixel. For a ray that starts at z = -10 with a direction whose z is 0.5,
  // the distance is 10 / 0.5 = 20, and -10 + 20 * 0.5 = 0 lies on the plane.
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
  // Viewport coordinates run from 0 to 1, so (0.5, 0.5) is the middle of the UI camera's view. The
  // two cameras have separate worlds and meet only in screen pixels: the UI point becomes a pixel,
  // and the main camera turns that pixel back into a point of its own world, at the target's
  // distance.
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
  // Raised only once the state has been entered, so a failed Execute announces nothing, and before
  // the play begins, so that listeners hear the start ahead of the end.
  CameraZoomedToPositionStarted()();
  state->PlayAnimationToPosition(controller->Owner().Position(), _targetPosition, Closure([] {
                                   // The closure captures nothing and raises a static event, so it
                                   // does not depend on this action still existing when the camera
                                   // arrives.
                                   if (TheMoveArrived()) CameraZoomedToPositionFinished()();
                                 }),
                                 0);
}

void GameActionZoomToPosition::Stop() {
  const Ref<Camera> camera = Camera::Main();
  if (!camera) {
    return Log::Warning("Failed to find main camera for GameActionZoomToPosition - will not stop!");
  }
  if (!camera->Owner().GetComponent<CameraController>()) {
    return Log::Warning("Failed to find camera for GameActionZoomToPosition - will not stop!");
  }
  // This call would do nothing by itself without a camera or controller; the checks above exist to
  // log which of them was absent.
  ToStartingState();
}

namespace {

/// After a move back: the camera goes to the player, and a frame later the listeners hear it.
void HandBackThen(Delegate<void()> finished) {
  ToStartingState();
  Core::CoroutineHelper::WaitOneFrame(std::move(finished));
}

}  // namespace

// Works during the zoom and also after it has arrived, because the end callback of Execute changes
// no state. The way back starts at the target, even if the zoom was still on its way there.
void GameActionZoomToPosition::Undo() {
  const auto state = CurrentAnimateTo();
  if (!state) return;
  CameraUndoZoomedToPositionStarted()();
  state->PlayAnimationToPosition(
      _targetPosition, state->CameraCachePosition(), Closure([] {
        if (TheMoveArrived()) {
          HandBackThen(Closure([] { CameraUndoZoomedToPositionFinished()(); }));
        }
      }),
      0);
}

void GameActionZoomToTransform::Execute() {
  const Ref<Camera> camera = Camera::Main();
  if (!_transformPosition || !camera) return;
  // Steps back from the object against the camera's present view direction. With the object at (0,
  // 0, 0), a forward of (0, 0, 1), a distance of 5 and no offset, the camera goes to (0, 0, -5).
  const Vector3 target = *_transformPosition - camera->Owner().Forward() * _zoomDistance + _offset;
  // Kept so that Stop and Undo reach the same move with the same target, even if the camera has
  // turned since. Another Execute replaces it, and before the first one both do nothing.
  _zoomAction = New<GameActionZoomToPosition>(target);
  _zoomAction->Execute();
}

void GameActionZoomToTransform::Stop() {
  if (_zoomAction) _zoomAction->Stop();
}

void GameActionZoomToTransform::Undo() {
  if (_zoomAction) _zoomAction->Undo();
}

void GameActionCenterCameraOnTransformOnScreenPoint::Execute() {
  const Ref<SceneObject> target = _transform.Lock();
  const Ref<Camera> camera = Camera::Main();
  const Ref<CameraController> controller = MainCameraController();
  if (!target || !camera || !controller) return;
  Vector3 offset(0);
  // The bounds sit on the ground they guard, not on the camera.
  if (const auto bounds = Scenes::FindComponent<Core::CameraBoundaryChecker>()) {
    const auto width = static_cast<float>(Core::DeviceUtils::ScreenWidth());
    const auto height = static_cast<float>(Core::DeviceUtils::ScreenHeight());
    // The screen's y runs up from the bottom; the point's from the top.
    offset = bounds->GroundPositionFromScreenPoint({width * 0.5f, height * 0.5f}) -
             bounds->GroundPositionFromScreenPoint({_screenPoint.x, height - _screenPoint.y});
  }
  // Centring on the object plus this offset leaves the object itself under the wanted point. On a
  // 1920 by 1080 screen with the point (480, 270), the offset is the ground under (960, 540) minus
  // the ground under (480, 810).
  CenterOn(controller, target->Position() + offset);
}

void GameActionCenterCameraOnTransformOnScreenPoint::Stop() {
  ToStartingState();
}

namespace {

float ZoomDistanceOrDefault(float zoomDistance, float defaultDistance) {
  // The limit is the smallest positive float, so 0, negative values and NaN, which fails the
  // comparison, give the default, while 0.5 stays 0.5.
  return zoomDistance > std::numeric_limits<float>::denorm_min() ? zoomDistance : defaultDistance;
}

/// A listener that fails is its own: the move still plays, and the listeners after it still hear.
void Raise(const GameActionCallback& callback, IGameAction& sender, std::string_view what) {
  if (!callback) return;
  Log::Guard(what, [&] { callback(sender, GameActionEventArgs{}); });
}

}  // namespace

void GameActionFocusZoomToTransformAndRotate::Initialize(Vector3 transformPosition,
                                                         float zoomDistance, Vector3 positionOffset,
                                                         float duration) {
  _transformPosition = transformPosition;
  _zoomDistance = ZoomDistanceOrDefault(zoomDistance, kDefaultZoomDistance);
  _offset = positionOffset;
  const Ref<Camera> camera = Camera::Main();
  const Vector3 forward = camera ? camera->Owner().Forward() : Vector3(0, 0, 1);
  // A first aim, which Execute refines. For a point at (0, 0, 10), a forward of (0, 0, 1), a given
  // distance of 0 and an offset of (0, 1, 0), the distance becomes 5 and the target (0, 1, 5).
  _targetPosition = transformPosition - forward * _zoomDistance + positionOffset;
  _animationDuration = duration;
  _initialized = true;
}

void GameActionFocusZoomToTransformAndRotate::Execute() {
  const Ref<CameraController> controller = MainCameraController();
  if (!_initialized || !controller) return;
  // Entered just to ask this state for the pitch and the position; the animate-to state replaces
  // it further down in the same call.
  const auto focusZoom =
      controller->ChangeState<Core::CameraStateFreeMotionFocusZoom>(CameraState::FocusZoom);
  if (!focusZoom) return;
  const Vector3 euler = controller->Owner().EulerAngles();
  // Only the pitch is new; the other two angles stay the camera's own. The rotation has to be
  // ready before the next line, which uses it to adjust the position. Both results overwrite the
  // fields, so Undo later starts from the adjusted pose.
  _targetRotation = {focusZoom->CalculateRotationAtPosition(_targetPosition), euler.y, euler.z};
  _targetPosition = focusZoom->GetUpdatedLookatPosition(_targetPosition, _targetRotation);
  const auto animateTo =
      controller->ChangeState<Core::CameraStateAnimateTo>(CameraState::AnimateToPosition);
  if (!animateTo) return;
  CameraActionStarted()();
  Raise(ActionStarted, *this, "the start of a focus zoom");
  animateTo->PlayAnimationToPositionAndRotation(
      controller->Owner().Position(), _targetPosition, controller->Owner().EulerAngles(),
      _targetRotation, BindWeak(this, &GameActionFocusZoomToTransformAndRotate::Arrived),
      _animationDuration);
}

void GameActionFocusZoomToTransformAndRotate::Arrived() {
  if (!TheMoveArrived()) return;
  // The arrival is checked before the wait, while the move's state is still current. The action is
  // bound weakly because its own callback is raised here; the listeners of the class hear the end
  // first.
  Core::CoroutineHelper::WaitOneFrame(BindWeak(this, [this] {
    CameraActionFinished()();
    Raise(ActionFinished, *this, "the end of a focus zoom");
  }));
}

void GameActionFocusZoomToTransformAndRotate::Stop() {
  if (_initialized) ToStartingState();
}

void GameActionFocusZoomToTransformAndRotate::Undo() {
  const auto state = CurrentAnimateTo();
  if (!_initialized || !state) return;
  CameraUndoActionStarted()();
  Raise(UndoActionStarted, *this, "the start of a focus zoom's way back");
  // The final 0 leaves the way back to the camera's own duration, whatever duration the action was
  // given for the way there.
  state->PlayAnimationToPositionAndRotation(
      _targetPosition, state->CameraCachePosition(), _targetRotation, state->CameraCacheRotation(),
      BindWeak(this, &GameActionFocusZoomToTransformAndRotate::CameBack), 0);
}

void GameActionFocusZoomToTransformAndRotate::CameBack() {
  if (!TheMoveArrived()) return;
  HandBackThen(BindWeak(this, [this] {
    CameraUndoActionFinished()();
    Raise(UndoActionFinished, *this, "the end of a focus zoom's way back");
  }));
}

void GameActionZoomToTransformAndRotate::Initialize(Vector3 transformPosition, float zoomDistance,
                                                    Vector3 targetRotation, Vector3 offset) {
  _transformPosition = transformPosition;
  _zoomDistance = zoomDistance;
  _targetRotation = targetRotation;
  _offset = offset;
  // Backs away along the requested rotation, not along the camera's present view. With a rotation
  // of (0, 0, 0), a point at (2, 3, 10), a distance of 4 and no offset, the target is (2, 3, 6). A
  // distance of 0 puts it on the point itself.
  _targetPosition =
      transformPosition - FromEuler(targetRotation) * Vector3(0, 0, 1) * zoomDistance + offset;
  _initialized = true;
}

void GameActionZoomToTransformAndRotate::Execute() {
  const Ref<CameraController> controller = MainCameraController();
  if (!_initialized || !controller) return;
  const auto animateTo =
      controller->ChangeState<Core::CameraStateAnimateTo>(CameraState::AnimateToPosition);
  if (!animateTo) return;
  CameraActionStarted()();
  // The start pose is read now, but the target dates from Initialize, so an object that has moved
  // since is not followed.
  animateTo->PlayAnimationToPositionAndRotation(
      controller->Owner().Position(), _targetPosition, controller->Owner().EulerAngles(),
      _targetRotation, Closure([] {
        if (!TheMoveArrived()) return;
        Core::CoroutineHelper::WaitOneFrame(Closure([] { CameraActionFinished()(); }));
      }),
      0);
}

void GameActionZoomToTransformAndRotate::Stop() {
  if (_initialized) ToStartingState();
}

// The pose to return to comes from the animate-to state and not from this action, which stores no
// starting pose of its own.
void GameActionZoomToTransformAndRotate::Undo() {
  const auto state = CurrentAnimateTo();
  if (!_initialized || !state) return;
  CameraUndoActionStarted()();
  state->PlayAnimationToPositionAndRotation(
      _targetPosition, state->CameraCachePosition(), _targetRotation, state->CameraCacheRotation(),
      Closure([] {
        if (TheMoveArrived()) HandBackThen(Closure([] { CameraUndoActionFinished()(); }));
      }),
      0);
}

}  // namespace Tarnix::Actions
