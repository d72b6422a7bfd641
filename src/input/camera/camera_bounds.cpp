/*
 * Keeps a camera looking at a bounded piece of ground. The checker follows the view from a
 * position to the ground's plane, tests where it lands against a box, and steps back along the
 * view to get a corrected position. In both camera states gestures move only a target, which
 * `OnFixedUpdateState` then approaches. The free state asks the checker at each step, while the
 * plane state learns from trigger events whether it has left its volume. The checker finds its
 * boxes in `OnWake` and its plane in `OnStart`, so its answers mean something only after both.
 */
#include "input/camera/camera_bounds.h"

#include <cmath>

#include "core/scene/collider_extensions.h"
#include "engine/graphics/camera.h"
#include "engine/physics/collider.h"

namespace Tarnix::Core {
namespace {

// Below this the view counts as running along the ground, and `ViewDistance` does not divide by
// it.
constexpr float kParallel = 1e-6f;

// The edges belong to the area. Corrected points are put right on them and would otherwise be
// judged outside again.
bool InsideHorizontally(const Bounds& bounds, Vector3 point) {
  const Vector3 min = bounds.Min();
  const Vector3 max = bounds.Max();
  return point.x >= min.x && point.x <= max.x && point.z >= min.z && point.z <= max.z;
}

/// The point of the collider's box footprint nearest to `point`, at the point's own height.
Vector3 OnFootprint(const Collider& collider, Vector3 point) {
  Vector3 edge = MathUtils::OutOfBoundsWithFixedY(collider.Owner(), point);
  // Whatever height the helper returns is dropped, so that a correction along the ground never
  // lifts or lowers the camera.
  edge.y = point.y;
  return edge;
}

Vector3 ClampInto(const Bounds& bounds, Vector3 point) {
  return glm::clamp(point, bounds.Min(), bounds.Max());
}

}  // namespace

REGISTER_TYPE(CameraBoundaryChecker);
REGISTER_TYPE(CameraStateFreeMotion);
REGISTER_TYPE(CameraStateLocomotionPlane);

// The checker.

void CameraBoundaryChecker::Describe(Fields<CameraBoundaryChecker>& fields) {
  fields.Required("attachedCamera", &CameraBoundaryChecker::attachedCamera);
  fields.Optional("cameraMaxHeight", &CameraBoundaryChecker::cameraMaxHeight);
  fields.Optional("cameraMinHeight", &CameraBoundaryChecker::cameraMinHeight);
}

void CameraBoundaryChecker::SetHeightLimits(float minHeight, float maxHeight) {
  cameraMinHeight = minHeight;
  cameraMaxHeight = maxHeight;
  // The limits must differ, because `CameraAngle` divides by the distance between them. A minimum
  // and maximum of 5 become 5 and 6.
  if (cameraMinHeight >= cameraMaxHeight) cameraMaxHeight = cameraMinHeight + 1;
}

void CameraBoundaryChecker::OnWake() {
  // Looked up before the larger box is added, or the search could return that new box as the area.
  _groundColliderSmaller = GetComponentInChildren<BoxCollider>();
  _groundColliderLarger = Owner().AddComponent<BoxCollider>();
  SetUpLargerArea();
}

void CameraBoundaryChecker::SetUpLargerArea() {
  if (_groundColliderSmaller) {
    const Vector3 size = _groundColliderSmaller->Size();
    _groundColliderLarger->SetCenter(_groundColliderSmaller->Center());
    // The buffer is added to the whole length and the centre is shared, so each side gains half of
    // it: 40 by 30 becomes 50 by 40, which is 5 more at every edge. The height can be 0 because
    // the tests look at x and z only.
    _groundColliderLarger->SetSize(
        {size.x + kGroundColliderBufferSize, 0, size.z + kGroundColliderBufferSize});
  }
  // Repeated here for limits that came in through the described fields and never passed
  // `SetHeightLimits`.
  if (cameraMinHeight >= cameraMaxHeight) cameraMaxHeight = cameraMinHeight + 1;
}

void CameraBoundaryChecker::OnStart() {
  if (!_groundColliderSmaller) return;
  const SceneObject& ground = _groundColliderSmaller->Owner();
  // The fourth component is 0, so the ground's rotation applies to the direction but its position
  // does not.
  _groundPlaneNormal = Vector3(ground.LocalToWorld() * Vector4(0, 1, 0, 0));
  _groundPlane = Plane::Through(_groundPlaneNormal, _groundColliderSmaller->Center());
}

void CameraBoundaryChecker::ReassignCameraBounds(const BoxCollider& newBounds) {
  // Before `OnWake`, or with no box to be found, there is nothing to resize.
  if (!_groundColliderSmaller) return;
  _groundColliderSmaller->SetSize(newBounds.Size());
  _groundColliderSmaller->SetCenter(newBounds.Center());
  SetUpLargerArea();
}

Vector3 CameraBoundaryChecker::Forward() const {
  // Nearly all the queries below come through here, so `attachedCamera` has to be set before they
  // are used.
  return attachedCamera->Owner().Forward();
}

// Solves for the distance at which `point + forward * distance` lies on the plane. With the ground
// at height 0, a camera at height 10 looking down at 45 degrees has a speed of about -0.707, and
// -10 / -0.707 gives about 14.1. The result is negative when the plane lies behind, and 0 when the
// view runs along it.
float CameraBoundaryChecker::ViewDistance(Vector3 point) const {
  const Vector3 forward = Forward();
  const float speed = glm::dot(forward, _groundPlane.normal);
  if (std::abs(speed) < kParallel) return 0;
  return (-glm::dot(point, _groundPlane.normal) - _groundPlane.distance) / speed;
}

Vector3 CameraBoundaryChecker::GroundPositionFromScreenPoint(Vector2 screenPoint) const {
  // The ray of the screen point itself is used, not the camera's forward direction, so points away
  // from the middle of the screen find their own piece of ground.
  const Ray ray = attachedCamera->ScreenPointToRay(screenPoint);
  return ray.PointAt(_groundPlane.DistanceAlong(ray));
}

float CameraBoundaryChecker::CameraHeight() const {
  return ViewDistance(attachedCamera->Owner().Position());
}

Vector3 CameraBoundaryChecker::LocalGroundPoint(Vector3 position, const BoxCollider& box,
                                                float& distance) const {
  // Handed out as well, because callers step back by the same distance to turn a ground point into
  // a camera position.
  distance = ViewDistance(position);
  return box.Owner().InverseTransformPoint(position + Forward() * distance);
}

Vector3 CameraBoundaryChecker::NearestInArea(Vector3 local, const BoxCollider& box) {
  return box.Owner().TransformPoint(ClampInto(box.WorldBounds(), local));
}

bool CameraBoundaryChecker::IsOutOfHorizontalBounds(Vector3 targetPosition,
                                                    const BoxCollider& groundCollider) const {
  float distance = 0;
  const Vector3 local = LocalGroundPoint(targetPosition, groundCollider, distance);
  // Only the footprint counts: the ground point lies on the plane, give or take a rounding.
  return !InsideHorizontally(groundCollider.WorldBounds(), local);
}

bool CameraBoundaryChecker::IsOutOfHorizontalBoundsSmaller(Vector3 targetPosition) const {
  return IsOutOfHorizontalBounds(targetPosition, *_groundColliderSmaller);
}

bool CameraBoundaryChecker::IsOutOfHorizontalBoundsLarger(Vector3 targetPosition) const {
  return IsOutOfHorizontalBounds(targetPosition, *_groundColliderLarger);
}

Vector3 CameraBoundaryChecker::CalculateCorrectedPosition(Vector3 targetPosition,
                                                          const BoxCollider& colliderToUse) const {
  float distance = 0;
  const Vector3 local = LocalGroundPoint(targetPosition, colliderToUse, distance);
  if (InsideHorizontally(colliderToUse.WorldBounds(), local)) return targetPosition;
  // With the distance unchanged, the camera shifts just as far as its ground point. If it looks at
  // x = 23 and the area ends at 20, both move by -3.
  return NearestInArea(local, colliderToUse) - Forward() * distance;
}

Vector3 CameraBoundaryChecker::CalculateCorrectedPositionSmaller(Vector3 targetPosition) const {
  return CalculateCorrectedPosition(targetPosition, *_groundColliderSmaller);
}

Vector3 CameraBoundaryChecker::CalculateCorrectedPositionLarger(Vector3 targetPosition) const {
  return CalculateCorrectedPosition(targetPosition, *_groundColliderLarger);
}

bool CameraBoundaryChecker::IsOutOfBounds(Vector3 targetPosition, Vector3& correctedPos) const {
  float distance = 0;
  const Vector3 local = LocalGroundPoint(targetPosition, *_groundColliderSmaller, distance);
  bool out = false;
  // The distance is limited apart from the ground point, so one formula below corrects either
  // fault or both. With a maximum of 20, a camera 25 away that looks inside the area ends up 20
  // away, on the same line of sight.
  if (distance < cameraMinHeight) {
    distance = cameraMinHeight;
    out = true;
  } else if (distance > cameraMaxHeight) {
    distance = cameraMaxHeight;
    out = true;
  }
  if (!out && InsideHorizontally(_groundColliderSmaller->WorldBounds(), local)) {
    // The position is returned untouched, not rebuilt from its ground point, so that rounding
    // cannot make a resting camera drift.
    correctedPos = targetPosition;
    return false;
  }
  correctedPos = NearestInArea(local, *_groundColliderSmaller) - Forward() * distance;
  return true;
}

// Free motion.

void CameraStateFreeMotion::Describe(Fields<CameraStateFreeMotion>& fields) {
  fields.Optional("cameraMoveSpeed", &CameraStateFreeMotion::cameraMoveSpeed);
  fields.Optional("edgeReboundSpeed", &CameraStateFreeMotion::edgeReboundSpeed);
  fields.Optional("zoomMulitplier", &CameraStateFreeMotion::zoomMulitplier);
  fields.Optional("angleZoomMin", &CameraStateFreeMotion::angleZoomMin);
  fields.Optional("angleZoomMax", &CameraStateFreeMotion::angleZoomMax);
  fields.Required("boundaryChecker", &CameraStateFreeMotion::boundaryChecker);
  fields.Optional("angleTranslationCurve", &CameraStateFreeMotion::angleTranslationCurve);
}

void CameraStateFreeMotion::OnWake() {
  attachedCamera = GetComponent<Camera>();
}

void CameraStateFreeMotion::OnStart() {
  // Without this the camera would glide towards the world's origin until the first gesture.
  _cameraTargetPosition = Owner().Position();
  if (!boundaryChecker) return;
  // Copied once, so the checker's limits must be final before this runs. Without a checker the
  // range stays 0 to 1.
  _zoomMin = boundaryChecker->CameraMinHeight();
  _zoomMax = boundaryChecker->CameraMaxHeight();
}

void CameraStateFreeMotion::OnEnterState() {
  // The camera may have been moved while another state was active; an old target would pull it
  // back.
  _cameraTargetPosition = Owner().Position();
  _cameraExternallyMoved = false;
}

// Maps the height's place between the limits through the curve onto the pitch range. With limits
// 10 and 30, a height of 20 is 0.5; if the curve gives 0.5 for that, the pitch is 40 + 0.5 * 40 =
// 60. The height is measured along the present view, so each new pitch affects the next result.
float CameraStateFreeMotion::CameraAngle(float) const {
  const float height = boundaryChecker->CameraHeight();
  const float share = angleTranslationCurve.Evaluate((height - _zoomMin) / (_zoomMax - _zoomMin));
  return angleZoomMin + share * (angleZoomMax - angleZoomMin);
}

void CameraStateFreeMotion::OnFixedUpdateState() {
  SceneObject& camera = Owner();
  const Vector3 position = camera.Position();
  const bool out = boundaryChecker->IsOutOfBounds(position, _correctedTargetPosition);
  if (!out) {
    // Covers a fixed share of the remaining gap at each step: at 0.3, a gap of 10 shrinks to 7,
    // then to 4.9.
    camera.SetPosition(position + (_cameraTargetPosition - position) * cameraMoveSpeed);
  } else if (_cameraExternallyMoved) {
    // While a gesture lasts, the target itself is brought inside, so that dragging further does
    // not pile up distance to be undone later. The position is passed by value, which lets the
    // target be both input and output.
    boundaryChecker->IsOutOfBounds(_cameraTargetPosition, _cameraTargetPosition);
    camera.SetPosition(position + (_cameraTargetPosition - position) * cameraMoveSpeed);
  } else {
    const Vector3 d = _correctedTargetPosition - position;
    if (glm::dot(d, d) < SNAPPING_THRESHOLD) camera.SetPosition(_correctedTargetPosition);
    camera.SetPosition(camera.Position() + d * edgeReboundSpeed);
    // The old target may lie outside. Left there, it would draw the camera out again as soon as it
    // was back in bounds.
    _cameraTargetPosition = _correctedTargetPosition;
  }
  Vector3 angles = camera.LocalEulerAngles();
  // Comes after the move, because the pitch depends on the height just reached. The other two
  // angles stay as they were.
  angles.x = CameraAngle();
  camera.SetLocalEulerAngles(angles);
}

void CameraStateFreeMotion::MoveCameraTarget(Vector3 deltaMovementVector) {
  _cameraTargetPosition += deltaMovementVector;
  // Marks a gesture as under way until `HandleEndMovment`; meanwhile the camera does not rebound
  // from an edge.
  _cameraExternallyMoved = true;
}

void CameraStateFreeMotion::ZoomCameraTarget(float deltaMagnitudeDiff, Vector2 zoomCenter,
                                             std::span<const Touch>) {
  SceneObject& camera = Owner();
  const Vector3 g0 = boundaryChecker->GroundPositionFromScreenPoint(zoomCenter);
  const float height = boundaryChecker->CameraHeight();
  const Vector3 p0 = camera.Position();
  const Vector3 angles = camera.LocalEulerAngles();
  // The height cancels out, leaving a move of `-zoomMulitplier * deltaMagnitudeDiff` along the
  // view: with a multiplier of 1, a difference of 2 moves 2 back.
  const Vector3 p1 =
      p0 + camera.Forward() * ((height - zoomMulitplier * deltaMagnitudeDiff) - height);
  // The camera really is moved for a moment, as the second ray has to start from the new place. It
  // is put back below, so that the zoom is eased like a pan.
  camera.SetPosition(p1);
  const Vector3 g1 = boundaryChecker->GroundPositionFromScreenPoint(zoomCenter);
  Vector3 target;
  // If the ground under the pinch slid from x = 10 to 12, the target moves by -2 to bring it back.
  // Out of bounds, the corrected position wins and the pinch centre is not held.
  _cameraTargetPosition = boundaryChecker->IsOutOfBounds(p1, target) ? target : p1 - (g1 - g0);
  camera.SetPosition(p0);
  camera.SetLocalEulerAngles(angles);
  _cameraExternallyMoved = true;
}

void CameraStateFreeMotion::HandleEndMovment() {
  // Only a camera that is outside gets a new target; one inside glides on to where the gesture
  // left it.
  if (boundaryChecker->IsOutOfBounds(Owner().Position(), _correctedTargetPosition)) {
    _cameraTargetPosition = _correctedTargetPosition;
  }
  _cameraExternallyMoved = false;
}

// Plane locomotion.

void CameraStateLocomotionPlane::Describe(Fields<CameraStateLocomotionPlane>& fields) {
  fields.Optional("panFollowMultiplier", &CameraStateLocomotionPlane::panFollowMultiplier);
  fields.Optional("zoomMulitplier", &CameraStateLocomotionPlane::zoomMulitplier);
  fields.Optional("edgeSlowdownModifier", &CameraStateLocomotionPlane::edgeSlowdownModifier);
  fields.Optional("edgeReboundSpeed", &CameraStateLocomotionPlane::edgeReboundSpeed);
}

void CameraStateLocomotionPlane::OnStart() {
  attachedCamera = GetComponent<Camera>();
  _cameraTargetPosition = Owner().Position();
}

void CameraStateLocomotionPlane::OnFixedUpdateState() {
  SceneObject& camera = Owner();
  const Vector3 position = camera.Position();
  if (!_exitedCollider) {
    // With the default multiplier of 1 the camera reaches its target in a single step.
    camera.SetPosition(position + (_cameraTargetPosition - position) * panFollowMultiplier);
  } else if (_cameraExternallyMoved) {
    // The footprint point has the target's own height, so the overshoot below is purely horizontal
    // and a change of height by zooming is not held back.
    const Vector3 edge = OnFootprint(*_exitedCollider, _cameraTargetPosition);
    const Vector3 off = _cameraTargetPosition - edge;
    const float m = std::max(0.999f, 1 - std::pow(edgeSlowdownModifier, glm::length(off)));
    const Vector3 aim = _cameraTargetPosition - off * m;
    camera.SetPosition(position + (aim - position) * panFollowMultiplier);
  } else {
    // The target is already on the edge here, put there by `HandleEndMovment` or `OnTriggerExit`.
    camera.SetPosition(position + (_cameraTargetPosition - position) * edgeReboundSpeed);
  }
}

void CameraStateLocomotionPlane::MoveCameraTarget(Vector3 deltaMovementVector) {
  _cameraTargetPosition += deltaMovementVector;
  _cameraExternallyMoved = true;
}

void CameraStateLocomotionPlane::ZoomCameraTarget(float deltaMagnitudeDiff, Vector2,
                                                  std::span<const Touch>) {
  // Not limited here: only the trigger volume bounds this state.
  _cameraTargetPosition -= Owner().Forward() * zoomMulitplier * deltaMagnitudeDiff;
  _cameraExternallyMoved = true;
}

void CameraStateLocomotionPlane::HandleEndMovment() {
  if (_exitedCollider) {
    // Taken from where the camera is, not from the target, so it returns to the edge point nearest
    // to itself.
    _cameraTargetPosition = OnFootprint(*_exitedCollider, Owner().Position());
  }
  _cameraExternallyMoved = false;
}

void CameraStateLocomotionPlane::OnTriggerEnter(Collider&) {
  // No collider is compared, so the bounding volume must be the only trigger that the camera's
  // collider meets.
  _exitedCollider = nullptr;
}

void CameraStateLocomotionPlane::OnTriggerExit(Collider& other) {
  // Kept for its footprint, which the following steps and the end of a gesture need. While it is
  // set, the camera counts as outside.
  _exitedCollider = &other;
  // Near the edge the camera's collider goes in and out of the volume. A gesture that ended while
  // it was in left the target where the finger took it, outside, and the rebound would carry the
  // camera there: once let go, it is brought back to the edge instead.
  if (!_cameraExternallyMoved) _cameraTargetPosition = OnFootprint(other, Owner().Position());
}

}  // namespace Tarnix::Core
