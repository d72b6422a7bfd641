#pragma once

#include "engine/scene/component.h"

namespace Tarnix::UI {

/// Shows one of two objects, by the game's orientation.
class DeviceOrientationGameObjectSwitcher final : public Behaviour {
 public:
  static void Describe(Fields<DeviceOrientationGameObjectSwitcher>& fields);

  void OnDeviceOrientationChanged();

  void OnWake() override;
  void OnDestroy() override;

 private:
  Ref<SceneObject> _landscapeObject;
  Ref<SceneObject> _portraitObject;
};

}  // namespace Tarnix::UI
