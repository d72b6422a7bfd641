/*
 * Holds the hooks that camera components share, and their reactions. The centring delegate and the
 * two game mode events are statics handed out by reference, so those who raise them and those who
 * listen needn't know each other. A toggle subscribes to both events as it wakes, and either one
 * flips the same layers when the named mode is listed.
 */
#include "ui/cameras/camera_behaviours.h"

#include "base/lists.h"
#include "core/scene/game_object_extensions.h"
#include "ui/cameras/camera_utils.h"

namespace Tarnix::UI {
namespace {

using ModeToggle = ToggleCullingMaskOnGameModeEntered;

Static<Delegate<void(SceneObject&)>> centerCamera;
Static<Multicast<void(const std::string&)>> willEnterGameMode;
Static<Multicast<void(const std::string&)>> willLeaveGameMode;

}  // namespace

REGISTER_TYPE(CameraFrustum);
REGISTER_TYPE(CenterCameraOnSelect);
REGISTER_TYPE(ToggleCullingMaskOnGameModeEntered);

void CameraFrustum::OnWake() {
  _camera = Core::ComponentExtensions::GetRequiredComponent<Camera>(*this);
  // Taken at once, so that a test made before the first late frame doesn't meet the zeroed planes.
  _frustumPlanes = _camera->FrustumPlanes();
}

Delegate<void(SceneObject&)>& CenterCameraOnSelect::CenterCameraHook() {
  return *centerCamera;
}

Multicast<void(const std::string&)>& GameModeEvents::WillEnterGameModeEvent() {
  return *willEnterGameMode;
}

Multicast<void(const std::string&)>& GameModeEvents::WillLeaveGameModeEvent() {
  return *willLeaveGameMode;
}

void ModeToggle::Describe(Fields<ModeToggle>& fields) {
  fields.Required("cullingMask", &ModeToggle::cullingMask);
  fields.Required("gameModes", &ModeToggle::gameModes);
}

void ModeToggle::OnWake() {
  _camera = GetComponent<Camera>();
  _subscriptions += willEnterGameMode->Subscribe(Bind(this, &ModeToggle::HandleWillEnterGameMode));
  _subscriptions += willLeaveGameMode->Subscribe(Bind(this, &ModeToggle::HandleWillLeaveGameMode));
}

bool ModeToggle::IsGameModeConsidered(const std::string& gameModeType) const {
  return Contains(gameModes, gameModeType);
}

void ModeToggle::Flip(const std::string& gameModeType) {
  if (!_camera || !IsGameModeConsidered(gameModeType)) return;
  // Nothing records which way the layers stand, so enter and leave must come in pairs: an enter
  // without its leave keeps them flipped.
  CameraExtensions::LayerCullingToggle(_camera, cullingMask);
}

}  // namespace Tarnix::UI
