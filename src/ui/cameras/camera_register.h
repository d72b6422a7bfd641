#pragma once

#include <string>

#include "engine/scene/component.h"
#include "ui/cameras/camera_utils.h"

namespace Tarnix::Core {

/// Lists the camera on its object with `CameraUtils`, from waking to destruction.
class CameraRegister final : public Component {
 public:
  static void Describe(Fields<CameraRegister>& fields);

  void OnWake() override;
  void OnDestroy() override;

 private:
  std::string _cameraName = "Default";
  UI::CameraUtils::CameraType _cameraType = UI::CameraUtils::CameraType::GameCamera;
  bool _registered = false;
};

}  // namespace Tarnix::Core
