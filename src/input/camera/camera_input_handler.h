#pragma once

#include <optional>

#include "base/subscription.h"
#include "engine/forward.h"
#include "engine/input/pointer_event.h"
#include "engine/scene/component.h"

namespace Tarnix::Core {

class CameraController;
class TouchEventData;

/// Turns touches into pans over the ground, which is its object's collider of whatever kind, and
/// into pinch zooms.
class CameraInputHandler final : public Behaviour, public IScrollHandler {
 public:
  static void Describe(Fields<CameraInputHandler>& fields);

  void SetCameraController(Ref<CameraController> controller) {
    _cameraController = std::move(controller);
  }

  /// Where the ray meets the ground.
  std::optional<Vector3> Raycast(const Ray& lookAtRay) const;

  void OnScroll(PointerEventData&) override {}
  void OnWake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void HandleTouchMove(const TouchEventData& touch);
  void HandleTouchEnd(const TouchEventData& touch);
  void HandleUnvalidatedTouchMove(const TouchEventData& touch);

  Ref<Collider> _groundCollider;
  Ref<CameraController> _cameraController;
  float _screenResolutionMultipiler = 1;
  Subscriptions _touches;
};

}  // namespace Tarnix::Core
