#pragma once

#include "engine/animation/animation_curve.h"
#include "input/camera/camera_controller.h"

namespace Tarnix::Core {

class CameraBoundaryChecker;

/// Pans the board camera with a glide and zooms it along a fixed path: a zoom level from 0
/// (nearest) to 1 sets both its distance to a focus point on the ground and its pitch. A drag may
/// carry it into the checker's wider buffer; let go there, it rebounds into the area.
class CameraStateFreeMotionFocusZoom final : public CameraStateBehaviour {
 public:
  static void Describe(Fields<CameraStateFreeMotionFocusZoom>& fields);

  CameraState GetStateID() const override { return CameraState::FocusZoom; }
  void OnEnterState() override;
  void OnExitState() override {}
  void OnFixedUpdateState() override;
  void MoveCameraTarget(Vector3 deltaMovementVector) override;
  /// Positive zooms out. The centre is not used: the zoom centres on the ground under the middle
  /// of the screen.
  void ZoomCameraTarget(float deltaMagnitudeDiff, Vector2 zoomCenter,
                        std::span<const Touch> touches) override;
  void HandleEndMovment() override;

  /// Derives the zoom level and the pitch from where the camera is.
  void RecalculateInitialCameraValues();
  /// The camera's place at distance `d` from the focus point, at the target pitch and the camera's
  /// present yaw.
  Vector3 FindTargetCameraPosition(float d, Vector3 zoomTarget) const;
  /// The pitch that a camera at the position would take. What it works out stays in the state.
  float CalculateRotationAtPosition(Vector3 position);
  /// For a camera at the position, the position that keeps the ground under the middle of the
  /// screen there when the camera turns to the Euler angles.
  Vector3 GetUpdatedLookatPosition(Vector3 originalPosition, Vector3 newRotation);
  /// One step of the zoom level; with touches, from how far apart their ground points moved.
  float CalculateZoomDelta(float screenSizePixelDiff, std::span<const Touch> touches) const;
  float CalculateZoomDelta(float screenSizePixelDiff) const;

  float CameraDistance() const;
  float CameraAngle() const;
  float ZoomLevel() const { return _zoomLevel; }
  Vector3 TargetPosition() const { return _cameraTargetPosition; }
  float TargetRotation() const { return _cameraTargetRotation; }

  void SetBoundaryChecker(Ref<CameraBoundaryChecker> checker) {
    boundaryChecker = std::move(checker);
  }

  void OnWake() override;
  void OnStart() override;

 private:
  Vector3 ScreenCenterGround() const;
  void Rebound();

  // The fields stand in the order of the camera's design, with its settings public among them.
  Ref<Camera> attachedCamera;

 public:
  float edgeReboundSpeed = 0.9f;
  float zoomMultiplier = 1;
  float zoomMoveSpeed = 0.3f;
  float cameraPanSpeed = 0.5f;
  float cameraInertialVelocityDecay = 0.8f;
  float angleZoomMin = 35;
  float angleZoomMax = 50;
  float zoomTargetMinDistance = 15;
  float zoomTargetMaxDistance = 45;
  AnimationCurve rotationTranslationCurve = AnimationCurve::EaseInOut();
  float zoomEffectedScrollSpeed = 0;
  bool shouldRecalculateZoomOnStateEnter = false;

 private:
  Ref<CameraBoundaryChecker> boundaryChecker;
  bool _cameraExternallyMoved = false;
  bool _zoomInProgress = false;
  Vector3 _cameraTargetPosition{0};
  float _cameraTargetRotation = 0;
  Vector3 _correctedTargetPosition{0};
  float _zoomLevel = 0;
  Vector3 _zoomTarget{0};
  Vector3 _panVelocity{0};
  Vector3 _lastPosition{0};
  bool lastMoveWasPan = false;
  int framesSinceLastZoom = 0;

 public:
  static constexpr float kMaxZoomDelta = 0.15f;
  static constexpr float kEpsilon = 0.0001f;
  static constexpr int kFramesBufferForZoomGlide = 5;
  static constexpr float kFramePerSecond = 60;
};

}  // namespace Tarnix::Core
