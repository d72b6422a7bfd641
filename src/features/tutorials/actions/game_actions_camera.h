#pragma once

#include "base/delegate.h"
#include "engine/scene/scene_object.h"
#include "features/tutorials/actions/game_action.h"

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

}  // namespace Tarnix::Actions
