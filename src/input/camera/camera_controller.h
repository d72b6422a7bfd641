#pragma once

#include <span>
#include <string>
#include <vector>

#include "base/multicast.h"
#include "base/ordered_map.h"
#include "base/static.h"
#include "engine/graphics/camera.h"
#include "engine/input/input.h"
#include "engine/input/raycaster.h"

namespace Tarnix::Core {

/// Base of one way for a camera to move. It sits beside a `CameraController`.
class CameraStateBehaviour : public Behaviour {
 public:
  enum class CameraState {
    PlaneLocomotion = 0,
    AnimateToPosition = 1,
    CenterPosition = 2,
    DragScroll = 3,
    FocusZoom = 4,
    PlayAnimation = 5,
  };

  CameraState StateID() const { return GetStateID(); }

  virtual CameraState GetStateID() const = 0;
  virtual void OnEnterState() = 0;
  virtual void OnExitState() = 0;
  virtual void OnFixedUpdateState() = 0;

  /// The world distance that keeps the ground under the finger.
  virtual void MoveCameraTarget(Vector3 deltaMovementVector) {}
  virtual void UpdateTouchPosition(Vector2 touchPosition) {}
  /// Positive zooms out.
  virtual void ZoomCameraTarget(float deltaMagnitudeDiff, Vector2 zoomCenter,
                                std::span<const Touch> touches) {}
  virtual void HandleEndMovment() {}
};

/// Keeps one of the states on its object current, and hands it the fixed steps and the gestures.
/// Until it has started it has no state, and ignores every call.
class CameraController final : public Behaviour {
 public:
  using CameraState = CameraStateBehaviour::CameraState;

  static void Describe(Fields<CameraController>& fields);

  // These two alternate. Each starts with no handler: raised to nobody, an event does nothing, so
  // neither needs the empty one that a reader might look for.
  static Multicast<void()>& OnCameraMoveStarted();
  static Multicast<void()>& OnCameraMoveEnded();

  // What pointers can hit through the controller that woke last. Without one, or without a
  // raycaster beside it: nothing, and false.
  static LayerMask GetLayerMask();
  static bool SetLayerMask(LayerMask mask);
  static bool SetLayerMask(const std::vector<std::string>& layerNames);

  const Ref<Camera>& AttachedCamera() const { return attachedCamera; }
  void SetAttachedCamera(Ref<Camera> camera) { attachedCamera = std::move(camera); }
  Ray ScreenPointToRay(Vector2 screenPoint) const;

  /// Returns the state that is current afterwards. One that the camera lacks is logged.
  Ref<CameraStateBehaviour> ChangeState(CameraState stateName);
  template <class T>
  Ref<T> ChangeState(CameraState stateName) {
    return As<T>(ChangeState(stateName));
  }
  const Ref<CameraStateBehaviour>& GetCurrentState() const { return _currentState; }
  const Ref<CameraStateBehaviour>& GetStartingState() const { return StartingState; }

  void MoveCameraTarget(Vector3 deltaMovementVector);
  void UpdateTouchPosition(Vector2 touchPosition);
  void ZoomCameraTarget(float deltaMagnitudeDiff, Vector2 zoomCenter,
                        std::span<const Touch> touches);
  void HandleEndMovment();

  void OnWake() override;
  void OnStart() override;
  void OnFixedStep() override;

 private:
  /// What picks the objects under a pointer through the controller that woke last; none without
  /// one, or when pointers don't pick through its camera.
  static Ref<PhysicsRaycaster> LatestRaycaster();
  void SetMoving(bool moving);

  // The fields in their declared order, the authored starting state among them. The two move
  // callbacks come next: as all process-wide state they are each a `Static` made on first use,
  // beside the class in camera_controller.cpp, and reached through the accessors of their names.
  Ref<Camera> attachedCamera;
  OrderedMap<CameraState, Ref<CameraStateBehaviour>> _states;
  Ref<CameraStateBehaviour> _currentState;

 public:
  Ref<CameraStateBehaviour> StartingState;

 private:
  bool _cameraMoving = false;
  /// The controller that woke last, whose object the layer operations act on.
  static Static<Ref<CameraController>> _controller;
};

}  // namespace Tarnix::Core
