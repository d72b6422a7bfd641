#pragma once

#include "engine/animation/animation_curve.h"
#include "engine/forward.h"
#include "input/camera/camera_controller.h"

namespace Tarnix::Core {

/// The ground that the board camera looks down on, and the area of it that the camera's line of
/// sight must meet. It sits on the ground's object, whose first box collider is that area; it adds
/// a larger, flat one of its own, `kGroundColliderBufferSize` longer each way, into which a drag
/// may run before it is stopped.
///
/// A camera's height is measured along its view: the distance from it to the ground along the way
/// it looks.
class CameraBoundaryChecker final : public Behaviour {
 public:
  static void Describe(Fields<CameraBoundaryChecker>& fields);

  void SetAttachedCamera(Ref<Camera> camera) { attachedCamera = std::move(camera); }
  /// A minimum that is not below the maximum makes the maximum one more than it.
  void SetHeightLimits(float minHeight, float maxHeight);
  float CameraMinHeight() const { return cameraMinHeight; }
  float CameraMaxHeight() const { return cameraMaxHeight; }

  /// Where the camera's ray through the screen point meets the ground's plane, behind the camera
  /// too; the ray's origin when it runs along the plane.
  Vector3 GroundPositionFromScreenPoint(Vector2 screenPoint) const;
  float CameraHeight() const;

  /// Whether the position is out of the area or too near or far from the ground; `correctedPos`
  /// is always written: the nearest position inside, at the nearest allowed height.
  bool IsOutOfBounds(Vector3 targetPosition, Vector3& correctedPos) const;
  /// Whether the line of sight from the position misses the box's area.
  bool IsOutOfHorizontalBounds(Vector3 targetPosition, const BoxCollider& groundCollider) const;
  bool IsOutOfHorizontalBoundsSmaller(Vector3 targetPosition) const;
  bool IsOutOfHorizontalBoundsLarger(Vector3 targetPosition) const;
  /// The nearest position at the same height whose line of sight meets the box's area.
  Vector3 CalculateCorrectedPosition(Vector3 targetPosition,
                                     const BoxCollider& colliderToUse) const;
  Vector3 CalculateCorrectedPositionSmaller(Vector3 targetPosition) const;
  Vector3 CalculateCorrectedPositionLarger(Vector3 targetPosition) const;
  /// Takes another box's size and centre as the area. The ground's plane stays as it was.
  void ReassignCameraBounds(const BoxCollider& newBounds);

  const Ref<BoxCollider>& SmallerArea() const { return _groundColliderSmaller; }
  const Ref<BoxCollider>& LargerArea() const { return _groundColliderLarger; }

  void OnWake() override;
  void OnStart() override;

 private:
  Vector3 Forward() const;
  /// How far along the view from the point the ground's plane lies.
  float ViewDistance(Vector3 point) const;
  /// The ground point seen from the position, in the box's own space.
  Vector3 LocalGroundPoint(Vector3 position, const BoxCollider& box, float& distance) const;
  /// The point of the box's area nearest to a local ground point, in the world.
  static Vector3 NearestInArea(Vector3 local, const BoxCollider& box);
  void SetUpLargerArea();

  // The members in their declared order.
  Ref<Camera> attachedCamera;
  float cameraMaxHeight = 0;
  float cameraMinHeight = 0;
  Ref<BoxCollider> _groundColliderSmaller;
  Ref<BoxCollider> _groundColliderLarger;
  Plane _groundPlane;
  Vector3 _groundPlaneNormal{0};

 public:
  static constexpr float kGroundColliderBufferSize = 10;
};

/// Pans and zooms the board camera inside the checker's bounds, easing towards a target, and
/// tilts it with its height: the player's usual camera.
class CameraStateFreeMotion final : public CameraStateBehaviour {
 public:
  static void Describe(Fields<CameraStateFreeMotion>& fields);

  CameraState GetStateID() const override { return CameraState::PlaneLocomotion; }
  void OnEnterState() override;
  void OnExitState() override {}
  void OnFixedUpdateState() override;
  void MoveCameraTarget(Vector3 deltaMovementVector) override;
  /// Keeps the ground under the pinch's centre where it is; positive moves back along the view.
  void ZoomCameraTarget(float deltaMagnitudeDiff, Vector2 zoomCenter,
                        std::span<const Touch> touches) override;
  void HandleEndMovment() override;

  /// The pitch for the camera's present height; the argument is not used.
  float CameraAngle(float cameraHeight = 0) const;
  Vector3 TargetPosition() const { return _cameraTargetPosition; }

  void SetBoundaryChecker(Ref<CameraBoundaryChecker> checker) {
    boundaryChecker = std::move(checker);
  }

  void OnWake() override;
  void OnStart() override;

  // The members in their declared order, the settings among them.
 private:
  Ref<Camera> attachedCamera;

 public:
  float cameraMoveSpeed = 0.3f;
  float edgeReboundSpeed = 0.9f;
  float zoomMulitplier = 1;
  float angleZoomMin = 40;
  float angleZoomMax = 80;

 private:
  Ref<CameraBoundaryChecker> boundaryChecker;
  bool _cameraExternallyMoved = false;
  Vector3 _cameraTargetPosition{0};
  Vector3 _correctedTargetPosition{0};
  float _zoomMin = 0;
  float _zoomMax = 1;

 public:
  static constexpr float SNAPPING_THRESHOLD = 0.01f;  // a squared distance
  AnimationCurve angleTranslationCurve = AnimationCurve::Linear();
};

/// A simpler pan, bounded by a trigger volume that the camera's own collider must stay in: a drag
/// past its edge is slowed, and on release the camera comes back to the edge.
class CameraStateLocomotionPlane final : public CameraStateBehaviour {
 public:
  static void Describe(Fields<CameraStateLocomotionPlane>& fields);

  CameraState GetStateID() const override { return CameraState::PlaneLocomotion; }
  void OnEnterState() override {}
  void OnExitState() override {}
  void OnFixedUpdateState() override;
  void MoveCameraTarget(Vector3 deltaMovementVector) override;
  void ZoomCameraTarget(float deltaMagnitudeDiff, Vector2 zoomCenter,
                        std::span<const Touch> touches) override;
  void HandleEndMovment() override;

  bool CameraOutOfBounds() const { return static_cast<bool>(_exitedCollider); }
  Vector3 TargetPosition() const { return _cameraTargetPosition; }

  void OnStart() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  // The members in their declared order, the settings among them.
 private:
  Ref<Camera> attachedCamera;

 public:
  float panFollowMultiplier = 1;
  float zoomMulitplier = 1;
  float edgeSlowdownModifier = 0.9f;
  float edgeReboundSpeed = 0.9f;

 private:
  Vector3 _cameraTargetPosition{0};
  Ref<Collider> _exitedCollider;
  bool _cameraExternallyMoved = false;
};

}  // namespace Tarnix::Core
