#pragma once

#include <optional>

#include "base/delegate.h"
#include "engine/animation/animation_curve.h"
#include "input/camera/camera_controller.h"
#include "ui/forward.h"

namespace Tarnix::Core {

class CameraInputHandler;

/// Glides the camera until a board point lies under the middle of the screen, then hands the main
/// camera back to the state it came from.
class CameraStateCenter final : public CameraStateBehaviour {
 public:
  static void Describe(Fields<CameraStateCenter>& fields);

  CameraState GetStateID() const override { return CameraState::CenterPosition; }
  void OnEnterState() override;
  void OnExitState() override;
  void OnFixedUpdateState() override {}

  /// A target above the ground is first brought down onto it along the view through the middle of
  /// the screen. A glide cut short by a reset of its tweens neither switches back nor calls back.
  void CenterBoardPosition(Vector3 targetPositionOnBoard, CameraState previousState,
                           Delegate<void()> onAnimationComplete = nullptr);

  void SetCameraInputHandler(Ref<CameraInputHandler> handler) {
    _cameraInputHandler = std::move(handler);
  }

  void OnStart() override;

 private:
  void TakeTweens();
  /// Where the ray meets the ground; the origin of the world when it misses.
  Vector3 GroundPoint(const Ray& ray) const;

  Ref<Camera> _attachedCamera;
  Ref<UI::TweenController> _cachedController;
  Ref<UI::TweenTranslationPoints> _cachedTranslations;
  Ref<CameraInputHandler> _cameraInputHandler;
  AnimationCurve _translationCurve = AnimationCurve::Linear();
  float _animationDuration = 0.3f;
  /// Where the glide under way hands the camera back to.
  std::optional<CameraState> _returnState;
};

}  // namespace Tarnix::Core
