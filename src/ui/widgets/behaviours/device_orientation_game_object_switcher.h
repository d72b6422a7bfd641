#pragma once

#include "base/subscription.h"
#include "engine/scene/component.h"

namespace Tarnix::UI {

/// Shows one of two objects, by the game's orientation.
class DeviceOrientationGameObjectSwitcher final : public Behaviour {
 public:
  static void Describe(Fields<DeviceOrientationGameObjectSwitcher>& fields);

  void OnDeviceOrientationChanged();

  void OnWake() override;

 private:
  Ref<SceneObject> _landscapeObject;
  Ref<SceneObject> _portraitObject;
  Subscription _orientationChanged;
};

}  // namespace Tarnix::UI
