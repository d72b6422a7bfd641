#pragma once

#include <limits>
#include <optional>

#include "base/delegate.h"
#include "base/multicast.h"
#include "base/static.h"
#include "engine/scene/scene_object.h"
#include "game_data/navigation/game_action.h"

namespace Tarnix {
class Camera;
}

namespace Tarnix::Core {
class CameraController;
}

namespace Tarnix::Actions {

/// What a camera move tells its own listeners besides itself: nothing yet.
struct GameActionEventArgs {};
/// Hears a camera move start or end; the sender is the action.
using GameActionCallback = Delegate<void(IGameAction& sender, const GameActionEventArgs& args)>;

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

  /// From now on an object that has `CenterCameraOnSelect` brings the camera over itself, through
  /// this action, each time the player selects it.
  static void CenterOnEachSelection();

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

/// Glides the main camera until the object lies under a point of the screen, given in pixels from
/// the left and the top edge. Without the scene's camera bounds, under the middle of the screen.
class GameActionCenterCameraOnTransformOnScreenPoint final : public IGameAction {
 public:
  GameActionCenterCameraOnTransformOnScreenPoint(Ref<SceneObject> transform, Vector2 screenPoint)
      : _transform(transform), _screenPoint(screenPoint.x, screenPoint.y, 0) {}

  void Execute() override;
  void Stop() override;

 private:
  Weak<SceneObject> _transform;
  Vector3 _screenPoint;
};

/// Glides the main camera to a point, or back to where it was before its last such move. Anyone
/// may listen to the moves of every such action; the four events start with no handler, as an
/// event that holds none does nothing when raised.
class GameActionZoomToPosition final : public IGameAction {
 public:
  explicit GameActionZoomToPosition(Vector3 targetPosition) : _targetPosition(targetPosition) {}

  static Multicast<void()>& CameraZoomedToPositionStarted() { return *_started; }
  static Multicast<void()>& CameraZoomedToPositionFinished() { return *_finished; }
  /// One frame after the camera is back and given to the player.
  static Multicast<void()>& CameraUndoZoomedToPositionFinished() { return *_undoFinished; }
  static Multicast<void()>& CameraUndoZoomedToPositionStarted() { return *_undoStarted; }

  void Execute() override;
  void Stop() override;
  /// Only while the camera is still in its move, from the target back to the pose before it.
  void Undo() override;

 private:
  static inline Static<Multicast<void()>> _started;
  static inline Static<Multicast<void()>> _finished;
  static inline Static<Multicast<void()>> _undoFinished;
  static inline Static<Multicast<void()>> _undoStarted;

  Vector3 _targetPosition;
};

/// Zooms towards a point and tilts the main camera to the pitch that the player's own zooming
/// would give it there, keeping the ground under the middle of the screen. Its moves are told to
/// every listener of the class, and to the action's own callbacks.
class GameActionFocusZoomToTransformAndRotate final : public IGameAction {
 public:
  /// No distance above 0 takes the default one; a duration not above 0 the camera's own.
  GameActionFocusZoomToTransformAndRotate(Vector3 transformPosition, float zoomDistance,
                                          Vector3 positionOffset, float duration) {
    Initialize(transformPosition, zoomDistance, positionOffset, duration);
  }
  /// Aims from where the main camera looks now.
  void Initialize(Vector3 transformPosition, float zoomDistance, Vector3 positionOffset,
                  float duration);

  static Multicast<void()>& CameraActionStarted() { return *_started; }
  /// One frame after the camera arrives.
  static Multicast<void()>& CameraActionFinished() { return *_finished; }
  static Multicast<void()>& CameraUndoActionStarted() { return *_undoStarted; }
  static Multicast<void()>& CameraUndoActionFinished() { return *_undoFinished; }

  void Execute() override;
  /// Gives the camera back to the player.
  void Stop() override;
  /// Only while the camera is still in its move, from the target back to the pose before it.
  void Undo() override;

  Vector3 TargetPosition() const { return _targetPosition; }
  Vector3 TargetRotation() const { return _targetRotation; }

 private:
  void Arrived();
  void CameBack();

  // The class's listeners and the action's own. They start with no handler: a callback or an event
  // that holds none does nothing when told, so none needs one that does nothing.
  static inline Static<Multicast<void()>> _started;
  static inline Static<Multicast<void()>> _finished;
  static inline Static<Multicast<void()>> _undoStarted;
  static inline Static<Multicast<void()>> _undoFinished;

 public:
  GameActionCallback ActionStarted;
  GameActionCallback ActionFinished;
  GameActionCallback UndoActionStarted;
  GameActionCallback UndoActionFinished;

 private:
  std::optional<Vector3> _transformPosition;
  float _zoomDistance = kDefaultZoomDistance;
  Vector3 _offset{0};
  Vector3 _targetPosition{0};
  Vector3 _targetRotation{0};
  bool _initialized = false;
  float _animationDuration = 0;

 public:
  static constexpr float kDefaultZoomDistance = 5;
};

/// Glides the main camera to a distance from an object, looking at it along the given rotation
/// (Euler angles in degrees). Its moves are told to every listener of the class; the four events
/// start with no handler, as an event that holds none does nothing when raised.
class GameActionZoomToTransformAndRotate final : public IGameAction {
 public:
  /// Without an object it does nothing.
  GameActionZoomToTransformAndRotate(const Ref<SceneObject>& transform, float zoomDistance,
                                     Vector3 targetRotation, Vector3 positionOffset) {
    if (transform) Initialize(transform->Position(), zoomDistance, targetRotation, positionOffset);
  }
  /// The distance is taken as it is.
  void Initialize(Vector3 transformPosition, float zoomDistance, Vector3 targetRotation,
                  Vector3 offset);

  static Multicast<void()>& CameraActionStarted() { return *_started; }
  /// One frame after the camera arrives.
  static Multicast<void()>& CameraActionFinished() { return *_finished; }
  static Multicast<void()>& CameraUndoActionStarted() { return *_undoStarted; }
  static Multicast<void()>& CameraUndoActionFinished() { return *_undoFinished; }

  void Execute() override;
  void Stop() override;
  void Undo() override;

  Vector3 TargetPosition() const { return _targetPosition; }

 private:
  static inline Static<Multicast<void()>> _started;
  static inline Static<Multicast<void()>> _finished;
  static inline Static<Multicast<void()>> _undoStarted;
  static inline Static<Multicast<void()>> _undoFinished;

  std::optional<Vector3> _transformPosition;
  float _zoomDistance = 0;
  Vector3 _offset{0};
  Vector3 _targetPosition{0};
  Vector3 _targetRotation{0};
  bool _initialized = false;
};

/// Glides the main camera to a distance in front of a point, along the way it looks.
class GameActionZoomToTransform final : public IGameAction {
 public:
  /// No distance above 0 takes the default one, `kDefaultZoomDistance`.
  GameActionZoomToTransform(std::optional<Vector3> transformPosition, float zoomDistance,
                            Vector3 offset) {
    Initialize(transformPosition, zoomDistance, offset);
  }
  /// Where the object stands now; without an object the action does nothing.
  GameActionZoomToTransform(const Ref<SceneObject>& transform, float zoomDistance, Vector3 offset)
      : GameActionZoomToTransform(PositionOf(transform), zoomDistance, offset) {}
  explicit GameActionZoomToTransform(const Ref<SceneObject>& transform)
      : GameActionZoomToTransform(transform, kDefaultZoomDistance, Vector3(0)) {}

  void Initialize(std::optional<Vector3> transformPosition, float zoomDistance, Vector3 offset) {
    _transformPosition = transformPosition;
    _zoomDistance = zoomDistance > std::numeric_limits<float>::denorm_min() ? zoomDistance
                                                                            : kDefaultZoomDistance;
    _offset = offset;
  }

  void Execute() override;
  void Stop() override;
  void Undo() override;

 private:
  static std::optional<Vector3> PositionOf(const Ref<SceneObject>& transform) {
    return transform ? std::optional(transform->Position()) : std::nullopt;
  }

  std::optional<Vector3> _transformPosition;
  float _zoomDistance = kDefaultZoomDistance;
  Vector3 _offset{0};
  Ref<GameActionZoomToPosition> _zoomAction;

 public:
  static constexpr float kDefaultZoomDistance = 5;
};

/// The main camera's controller, if it has one.
Ref<Core::CameraController> MainCameraController();

}  // namespace Tarnix::Actions
