#pragma once

#include <limits>
#include <optional>

#include "base/delegate.h"
#include "engine/scene/scene_object.h"
#include "features/tutorials/actions/game_action.h"

namespace Tarnix {
class Camera;
}

namespace Tarnix::Core {
class CameraController;
}

namespace Tarnix::Actions {

/// Glides the main camera until the object, moved by the offset, lies under the middle of the
/// screen; the camera then goes back to what it was doing.
class GameActionCenterCameraOnTransform final : public IGameAction {
 public:
  GameActionCenterCameraOnTransform(Ref<SceneObject> transform, Vector3 offset,
                                    Delegate<void()> onAnimationComplete = nullptr)
      : _transform(transform),
        _offset(offset),
        _animationCompleteCallback(std::move(onAnimationComplete)) {}

  void Execute() override;
  /// Gives the camera back to the player.
  void Stop() override;

 private:
  Weak<SceneObject> _transform;
  Vector3 _offset;
  Delegate<void()> _animationCompleteCallback;
};

/// Glides the main camera until a world point lies under the middle of the screen, on the board's
/// plane through the origin.
class GameActionCenterCameraOnPosition final : public IGameAction {
 public:
  explicit GameActionCenterCameraOnPosition(Vector3 position) : _position(position) {}

  void Execute() override;
  void Stop() override;

 private:
  Vector3 _position;
};

/// Glides the main camera until a point, given in the UI camera's world as an offset from the
/// middle of its view, lies over the target's distance.
class GameActionCenterCameraWithUIOffset final : public IGameAction {
 public:
  GameActionCenterCameraWithUIOffset(Ref<Camera> uiCamera, Vector3 uiWorldOffset,
                                     Vector3 targetPosition)
      : _uiCamera(std::move(uiCamera)),
        _uiWorldOffset(uiWorldOffset),
        _targetPosition(targetPosition) {}

  void Execute() override;
  void Stop() override;

 private:
  Ref<Camera> _uiCamera;
  Vector3 _uiWorldOffset;
  Vector3 _targetPosition;
};

/// Runs the camera through its introduction.
class GameActionPlayCameraAnimation final : public IGameAction {
 public:
  void Execute() override;
  void Stop() override;
};

/// Glides the main camera to a point, or back to where it was before its last such move.
class GameActionZoomToPosition final : public IGameAction {
 public:
  explicit GameActionZoomToPosition(Vector3 targetPosition) : _targetPosition(targetPosition) {}

  void Execute() override;
  void Stop() override;
  /// Only while the camera is still in its move, from the target back to the pose before it.
  void Undo() override;

 private:
  Vector3 _targetPosition;
};

/// Glides the main camera to a distance in front of a point, along the way it looks.
class GameActionZoomToTransform final : public IGameAction {
 public:
  static constexpr float kDefaultZoomDistance = 5;

  /// No distance above 0 takes the default one.
  GameActionZoomToTransform(std::optional<Vector3> transformPosition, float zoomDistance,
                            Vector3 offset)
      : _transformPosition(transformPosition),
        _zoomDistance(zoomDistance > std::numeric_limits<float>::denorm_min()
                          ? zoomDistance
                          : kDefaultZoomDistance),
        _offset(offset) {}

  void Execute() override;
  void Stop() override;
  void Undo() override;

 private:
  std::optional<Vector3> _transformPosition;
  float _zoomDistance;
  Vector3 _offset;
  Ref<GameActionZoomToPosition> _zoomAction;
};

/// The main camera's controller, if it has one.
Ref<Core::CameraController> MainCameraController();

}  // namespace Tarnix::Actions
