/*
 * Steers the camera through targets: gestures set a target position and pitch, and fixed steps
 * close a share of the remaining gap. One zoom level yields both distance and pitch, so the level
 * must be worked out from the camera's height before the first pinch can continue from there.
 * During a gesture the flags hold back the inner bounds check and the glide; HandleEndMovment
 * clears them, and the next fixed step then rebounds or glides.
 */
#include "input/camera/camera_focus_zoom.h"

#include "base/numbers.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/screen.h"
#include "engine/runtime/time.h"
#include "input/camera/camera_bounds.h"

namespace Tarnix::Core {
namespace {

// Compared with kEpsilon, which as a squared length of 0.0001 means a distance of 0.01.
float LengthSquared(Vector3 v) {
  return glm::dot(v, v);
}

}  // namespace

REGISTER_TYPE(CameraStateFreeMotionFocusZoom);

void CameraStateFreeMotionFocusZoom::Describe(Fields<CameraStateFreeMotionFocusZoom>& fields) {
  using Self = CameraStateFreeMotionFocusZoom;
  fields.Optional("edgeReboundSpeed", &Self::edgeReboundSpeed);
  fields.Optional("zoomMultiplier", &Self::zoomMultiplier);
  fields.Optional("zoomMoveSpeed", &Self::zoomMoveSpeed);
  fields.Optional("cameraPanSpeed", &Self::cameraPanSpeed);
  fields.Optional("cameraInertialVelocityDecay", &Self::cameraInertialVelocityDecay);
  fields.Optional("angleZoomMin", &Self::angleZoomMin);
  fields.Optional("angleZoomMax", &Self::angleZoomMax);
  fields.Optional("zoomTargetMinDistance", &Self::zoomTargetMinDistance);
  fields.Optional("zoomTargetMaxDistance", &Self::zoomTargetMaxDistance);
  fields.Optional("rotationTranslationCurve", &Self::rotationTranslationCurve);
  fields.Optional("zoomEffectedScrollSpeed", &Self::zoomEffectedScrollSpeed);
  fields.Optional("shouldRecalculateZoomOnStateEnter", &Self::shouldRecalculateZoomOnStateEnter);
  fields.Required("boundaryChecker", &Self::boundaryChecker);
}

void CameraStateFreeMotionFocusZoom::OnWake() {
  attachedCamera = GetComponent<Camera>();
}

void CameraStateFreeMotionFocusZoom::OnStart() {
  RecalculateInitialCameraValues();
}

float CameraStateFreeMotionFocusZoom::CameraDistance() const {
  // Linear in the level: with the default 15 and 45, level 0.5 gives 30.
  return zoomTargetMinDistance + _zoomLevel * (zoomTargetMaxDistance - zoomTargetMinDistance);
}

float CameraStateFreeMotionFocusZoom::CameraAngle() const {
  // The curve shapes only the pitch, not the distance. A curve value of 0.5 between the default 35
  // and 50 gives 42.5 degrees.
  return angleZoomMin +
         rotationTranslationCurve.Evaluate(_zoomLevel) * (angleZoomMax - angleZoomMin);
}

Vector3 CameraStateFreeMotionFocusZoom::ScreenCenterGround() const {
  const Vector2 size = Screen::Size();
  const Vector2 center(static_cast<float>(static_cast<int>(size.x) / 2),
                       static_cast<float>(static_cast<int>(size.y) / 2));
  return boundaryChecker->GroundPositionFromScreenPoint(center);
}

Vector3 CameraStateFreeMotionFocusZoom::FindTargetCameraPosition(float d,
                                                                 Vector3 zoomTarget) const {
  // Pitch comes before yaw, so the tilt is about the camera's own sideways axis after turning. The
  // result points from camera to focus, hence the subtraction. At pitch 30, yaw 0 and distance 30,
  // the camera stands 15 above the focus and about 26 behind it.
  const Vector3 tilted = AngleAxis(_cameraTargetRotation, {1, 0, 0}) * Vector3(0, 0, d);
  const Vector3 turned = AngleAxis(Owner().LocalEulerAngles().y, {0, 1, 0}) * tilted;
  return zoomTarget - turned;
}

void CameraStateFreeMotionFocusZoom::RecalculateInitialCameraValues() {
  _cameraTargetPosition = Owner().Position();
  Vector3 reference = boundaryChecker->GroundPositionFromScreenPoint({0, 0});
  reference.y = 0;
  _zoomLevel = 1;
  // Set before each call of FindTargetCameraPosition, which reads the pitch from this field.
  _cameraTargetRotation = CameraAngle();
  const float y1 = FindTargetCameraPosition(zoomTargetMaxDistance, reference).y;
  _zoomLevel = 0;
  _cameraTargetRotation = CameraAngle();
  const float y0 = FindTargetCameraPosition(zoomTargetMinDistance, reference).y;
  _zoomLevel = (_cameraTargetPosition.y - y0) / (y1 - y0);
  _cameraTargetRotation = CameraAngle();
}

void CameraStateFreeMotionFocusZoom::OnEnterState() {
  if (shouldRecalculateZoomOnStateEnter) {
    RecalculateInitialCameraValues();
  } else {
    // The remembered zoom level is kept, so the pitch returns to that level while the position
    // stays where the previous state left it.
    _cameraTargetPosition = Owner().Position();
    _cameraTargetRotation = CameraAngle();
  }
  _cameraExternallyMoved = false;
  _zoomInProgress = false;
  // A stay begins at rest: the glide of a fling let go before the camera was handed elsewhere
  // would carry it off wherever the other state left it.
  _panVelocity = Vector3(0);
}

void CameraStateFreeMotionFocusZoom::Rebound() {
  SceneObject& camera = Owner();
  const Vector3 d = _correctedTargetPosition - camera.Position();
  if (LengthSquared(d) < kEpsilon) camera.SetPosition(_correctedTargetPosition + d * kEpsilon);
  camera.SetPosition(camera.Position() + d * edgeReboundSpeed);
  // The target moves along with the camera; otherwise the next ordinary step would pull it back
  // out of bounds. The glide is stopped for the same reason.
  _cameraTargetPosition = _correctedTargetPosition;
  _panVelocity = Vector3(0);
}

void CameraStateFreeMotionFocusZoom::OnFixedUpdateState() {
  SceneObject& camera = Owner();
  const float step = Time::FixedStep();
  _lastPosition = camera.Position();

  // The outer bounds hold even during a drag, the inner ones only after release. A zoom skips
  // both, because ZoomCameraTarget corrects its own focus.
  if (!_zoomInProgress && boundaryChecker->IsOutOfHorizontalBoundsLarger(_lastPosition)) {
    _correctedTargetPosition =
        boundaryChecker->CalculateCorrectedPositionLarger(_cameraTargetPosition);
    Rebound();
  } else if (!_zoomInProgress && !_cameraExternallyMoved &&
             boundaryChecker->IsOutOfHorizontalBoundsSmaller(_lastPosition)) {
    _correctedTargetPosition = boundaryChecker->CalculateCorrectedPositionSmaller(_lastPosition);
    Rebound();
  } else {
    const Vector3 d = _cameraTargetPosition - _lastPosition;
    // A pan closes a fixed share of the gap per step, by default half. A zoom's share depends on
    // the step length: 0.3 at 0.02 seconds gives 0.6.
    const float share = lastMoveWasPan ? cameraPanSpeed : zoomMoveSpeed * step * 100;
    camera.SetPosition(_lastPosition + d * share);
  }

  Vector3 angles = camera.LocalEulerAngles();
  angles.x += (_cameraTargetRotation - angles.x) * zoomMoveSpeed * step * 100;
  camera.SetLocalEulerAngles(angles);

  if (_cameraExternallyMoved) {
    // While a gesture is held, the velocity averages the latest step with the earlier value: steps
    // of 2 units from rest give 1, 1.5, 1.75. After release it shrinks by the decay factor each
    // step, and it moves the target only if the last gesture was a pan.
    _panVelocity = ((camera.Position() - _lastPosition) + _panVelocity) / 2.0f;
  } else if (LengthSquared(_panVelocity) < kEpsilon) {
    _panVelocity = Vector3(0);
  } else {
    if (lastMoveWasPan) _cameraTargetPosition += _panVelocity;
    _panVelocity *= cameraInertialVelocityDecay;
  }
}

void CameraStateFreeMotionFocusZoom::MoveCameraTarget(Vector3 d) {
  // Speeds up drags when zoomed in: with a setting of 1, level 0 doubles the movement and level 1
  // leaves it as it is.
  const Vector3 scaled = d + d * (1 - _zoomLevel) * zoomEffectedScrollSpeed;
  _zoomInProgress = false;
  _cameraTargetPosition += scaled;
  _cameraExternallyMoved = true;
  // The count stops at 0: a drag without a zoom goes on for as many calls as it likes.
  if (framesSinceLastZoom > 0) --framesSinceLastZoom;
  // After a zoom, the fifth drag call is the first to count as a pan. Until then the camera
  // follows at the zoom's share and a release doesn't glide, so a finger lifted late from a pinch
  // can't fling the camera.
  if (framesSinceLastZoom <= 0) lastMoveWasPan = true;
}

float CameraStateFreeMotionFocusZoom::CalculateZoomDelta(float screenSizePixelDiff) const {
  // The limit of 0.15 means that crossing the whole zoom range takes at least seven steps.
  return Clamp(zoomMultiplier * screenSizePixelDiff, -kMaxZoomDelta, kMaxZoomDelta);
}

float CameraStateFreeMotionFocusZoom::CalculateZoomDelta(float screenSizePixelDiff,
                                                         std::span<const Touch> touches) const {
  // A pinch needs two fingers: fewer give the step from the screen's pinch value alone.
  if (touches.size() < 2) return CalculateZoomDelta(screenSizePixelDiff);
  const auto ground = [&](Vector2 point) {
    return boundaryChecker->GroundPositionFromScreenPoint(point);
  };
  const Touch& a = touches[0];
  const Touch& b = touches[1];
  // Both finger gaps are measured on the ground through the present camera. Spreading fingers make
  // the difference negative, which zooms in. At 60 frames a second the time factor is 1, so a gap
  // shrinking from 2 to 1.9 adds 0.1 to the level.
  const float previous =
      glm::length(ground(a.position - a.deltaPosition) - ground(b.position - b.deltaPosition));
  const float current = glm::length(ground(a.position) - ground(b.position));
  return Clamp(zoomMultiplier * (previous - current) * Time::Delta() * kFramePerSecond,
               -kMaxZoomDelta, kMaxZoomDelta);
}

void CameraStateFreeMotionFocusZoom::ZoomCameraTarget(float deltaMagnitudeDiff, Vector2,
                                                      std::span<const Touch> touches) {
  const float level = Clamp01(_zoomLevel + CalculateZoomDelta(deltaMagnitudeDiff, touches));
  // Pushing past either end changes nothing, so the targets and flags stay as they were.
  if (std::abs(level - _zoomLevel) < kEpsilon) return;
  _zoomLevel = level;
  const Vector3 center = ScreenCenterGround();
  // Chosen once per pinch: the screen's middle moves over the ground as the camera does, and a
  // fresh point each step would make the focus drift.
  if (!_zoomInProgress) _zoomTarget = center;
  _cameraTargetRotation = CameraAngle();
  _cameraTargetPosition = FindTargetCameraPosition(CameraDistance(), _zoomTarget);
  if (boundaryChecker->IsOutOfHorizontalBoundsSmaller(_cameraTargetPosition)) {
    const Vector3 c = boundaryChecker->CalculateCorrectedPositionSmaller(_cameraTargetPosition);
    _correctedTargetPosition = c;
    // Slides the focus by the horizontal correction: a target x of 12 corrected to 10 moves it by
    // -2. Later steps of this pinch then work from the shifted focus.
    _zoomTarget += Vector3(c.x - _cameraTargetPosition.x, 0, c.z - _cameraTargetPosition.z);
  }
  _cameraExternallyMoved = true;
  _zoomInProgress = true;
  lastMoveWasPan = false;
  framesSinceLastZoom = kFramesBufferForZoomGlide;
}

void CameraStateFreeMotionFocusZoom::HandleEndMovment() {
  const Vector3 position = Owner().Position();
  if (boundaryChecker->IsOutOfHorizontalBoundsSmaller(position)) {
    _correctedTargetPosition = _cameraTargetPosition =
        boundaryChecker->CalculateCorrectedPositionSmaller(position);
  }
  _cameraExternallyMoved = false;
  _zoomInProgress = false;
}

float CameraStateFreeMotionFocusZoom::CalculateRotationAtPosition(Vector3 position) {
  SceneObject& camera = Owner();
  const Vector3 kept = camera.Position();
  // RecalculateInitialCameraValues reads the object's own position, so the camera is moved there
  // briefly. The target position is overwritten as well, and later fixed steps head for it.
  camera.SetPosition(position);
  RecalculateInitialCameraValues();
  camera.SetPosition(kept);
  return _cameraTargetRotation;
}

Vector3 CameraStateFreeMotionFocusZoom::GetUpdatedLookatPosition(Vector3 originalPosition,
                                                                 Vector3 newRotation) {
  SceneObject& camera = Owner();
  const Vector3 keptPosition = camera.Position();
  const Vector3 keptAngles = camera.LocalEulerAngles();
  camera.SetPosition(originalPosition);
  const Vector3 g0 = ScreenCenterGround();
  camera.SetLocalEulerAngles(newRotation);
  const Vector3 g1 = ScreenCenterGround();
  camera.SetLocalEulerAngles(keptAngles);
  camera.SetPosition(keptPosition);
  // If turning moves the ground point from z 10 to z 14, the position goes back by 4. Height is
  // left alone.
  return originalPosition - Vector3(g1.x - g0.x, 0, g1.z - g0.z);
}

}  // namespace Tarnix::Core
