#pragma once

#include <string>
#include <vector>

#include "base/multicast.h"
#include "base/subscription.h"
#include "engine/graphics/camera.h"
#include "input/touch/selection_manager.h"

namespace Tarnix::UI {

/// Tests boxes against the view of the camera on its object, as that was at this frame's drawing.
class CameraFrustum final : public Behaviour {
 public:
  /// Wholly or partly.
  bool IsInsideFrustum(const Bounds& bounds) const {
    return Camera::IsInside(_frustumPlanes, bounds);
  }

  void OnWake() override;
  /// Just before the frame is drawn.
  void OnLateFrame() override {
    if (_camera) _frustumPlanes = _camera->FrustumPlanes();
  }

 private:
  Ref<Camera> _camera;
  Camera::Planes _frustumPlanes{};
};

/// Moves the main camera onto its object when that is selected.
class CenterCameraOnSelect final : public Component, public Core::ISelectionSubscriber {
 public:
  /// Start-up points it at the scripted centring of the camera.
  static Delegate<void(SceneObject&)>& CenterCameraHook();

  void OnManagedSelection() override { CenterCameraHook()(Owner()); }
  void OnManagedDeselection() override {}
  bool IsActive() const override { return Owner().IsActiveSelf(); }
};

/// The board's game modes raise these as they are entered and left; the argument is the name
/// their class is registered under. The board lies on a row above this folder, which cannot name
/// its `GameMode` or hear the events of its own: it raises these beside them.
namespace GameModeEvents {

Multicast<void(const std::string&)>& WillEnterGameModeEvent();
Multicast<void(const std::string&)>& WillLeaveGameModeEvent();

}  // namespace GameModeEvents

/// Flips some layers of the camera on its object when one of the listed game modes is entered, and
/// again when it is left.
class ToggleCullingMaskOnGameModeEntered final : public Component {
 public:
  static void Describe(Fields<ToggleCullingMaskOnGameModeEntered>& fields);

  void HandleWillEnterGameMode(const std::string& gameModeType) { Flip(gameModeType); }
  void HandleWillLeaveGameMode(const std::string& gameModeType) { Flip(gameModeType); }
  bool IsGameModeConsidered(const std::string& gameModeType) const;

  void OnWake() override;

  LayerMask cullingMask;
  std::vector<std::string> gameModes;

 private:
  void Flip(const std::string& gameModeType);

  Ref<Camera> _camera;  // the one on its object when it wakes
  Subscriptions _subscriptions;
};

}  // namespace Tarnix::UI
