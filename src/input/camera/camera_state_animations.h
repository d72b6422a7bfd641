#pragma once

#include "base/delegate.h"
#include "input/camera/camera_controller.h"

namespace Tarnix::Core {

/// Moves the camera from one pose to another over a time, and keeps the pose it had when it was
/// entered so that a move can be taken back.
// TODO(camera): the move itself. Until then the camera jumps to the end of each move at once.
class CameraStateAnimateTo final : public CameraStateBehaviour {
 public:
  static constexpr float kDefaultDuration = 1;  // seconds

  CameraState GetStateID() const override { return CameraState::AnimateToPosition; }
  void OnEnterState() override {
    _cachedPosition = Owner().Position();
    _cachedRotation = Owner().EulerAngles();
  }
  void OnExitState() override {}
  void OnFixedUpdateState() override {}

  /// Not above the smallest positive duration takes the default one.
  void AnimateTo(Vector3 toPosition, Vector3 toEulerRotation, float duration,
                 Delegate<void()> onComplete = nullptr) {
    Owner().SetPosition(toPosition);
    Owner().SetEulerAngles(toEulerRotation);
    Arrive(onComplete);
  }
  void AnimatePositionTo(Vector3 toPosition, float duration,
                         Delegate<void()> onComplete = nullptr) {
    Owner().SetPosition(toPosition);
    Arrive(onComplete);
  }
  /// Back to the pose that the camera had when the state was entered.
  void AnimateToCachedPose(Delegate<void()> onComplete = nullptr) {
    AnimateTo(_cachedPosition, _cachedRotation, kDefaultDuration, std::move(onComplete));
  }
  bool HasReachedDestination() const { return _reached; }

 private:
  void Arrive(const Delegate<void()>& onComplete) {
    _reached = true;
    if (onComplete.IsCallable()) onComplete();
  }

  Vector3 _cachedPosition{0};
  Vector3 _cachedRotation{0};
  bool _reached = true;
};

/// Runs the camera's own animator through its introduction.
// TODO(camera): the animator's run. Until then the introduction is over as soon as it starts.
class CameraStatePlayAnimation final : public CameraStateBehaviour {
 public:
  CameraState GetStateID() const override { return CameraState::PlayAnimation; }
  void OnEnterState() override {}
  void OnExitState() override {}
  void OnFixedUpdateState() override {}

  void Play() {}
  bool IsDoneAnimating() const { return true; }
};

}  // namespace Tarnix::Core
