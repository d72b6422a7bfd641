/*
 * Lists the camera under its name and type on waking and takes the entry out again on destruction.
 */
#include "ui/cameras/camera_register.h"

#include "core/scene/game_object_extensions.h"

namespace Tarnix::Core {

REGISTER_TYPE(CameraRegister);

void CameraRegister::Describe(Fields<CameraRegister>& fields) {
  fields.Optional("cameraName", &CameraRegister::_cameraName);
  fields.Optional("cameraType", &CameraRegister::_cameraType);
}

void CameraRegister::OnWake() {
  if (_cameraName.empty()) return;
  const Ref<Camera> camera = ComponentExtensions::GetRequiredComponent<Camera>(*this);
  UI::CameraUtils::RegisterCamera(_cameraName, _cameraType, camera);
  _registered = true;
}

void CameraRegister::OnDestroy() {
  // An empty name leaves the flag false: nothing was listed, so there is no entry of its own to
  // remove.
  if (_registered) UI::CameraUtils::UnregisterCamera(_cameraName, _cameraType);
}

}  // namespace Tarnix::Core
