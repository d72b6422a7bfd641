#pragma once

#include "base/delegate.h"
#include "input/camera/camera_controller.h"

namespace Tarnix::Core {

/// Glides the camera until a board point lies under the middle of the screen, then hands the
/// camera back to the state it came from.
// TODO(camera): the glide. Until then it goes back to the earlier state at once, and the camera
// stays where it is.
class CameraStateCenter final : public CameraStateBehaviour {
 public:
  CameraState GetStateID() const override { return CameraState::CenterPosition; }
  void OnEnterState() override {}
  void OnExitState() override {}
  void OnFixedUpdateState() override {}

  void CenterBoardPosition(Vector3 position, CameraState returnState,
                           Delegate<void()> onComplete = nullptr) {
    if (const auto controller = Owner().GetComponent<CameraController>()) {
      controller->ChangeState(returnState);
    }
    if (onComplete.IsCallable()) onComplete();
  }
};

}  // namespace Tarnix::Core
